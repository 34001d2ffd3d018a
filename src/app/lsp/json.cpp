/*
 * Reads parsed JSON without throwing and writes messages back as text. The readers take a pointer
 * that may be null and turn a missing or mistyped value into nullptr, empty text or false. Lookups
 * can therefore be nested, and only the last result needs a check.
 */
#include "app/lsp/json.h"

#include <algorithm>
#include <limits>

namespace zarvel::app::lsp {

const Json* memberOf(const Json* value, std::string_view key) {
  if (value == nullptr || !value->is_object()) return nullptr;
  auto found = value->find(key);
  return found == value->end() ? nullptr : &*found;
}

std::string_view textOf(const Json* value) {
  if (value == nullptr || !value->is_string()) return {};
  return value->get_ref<const std::string&>();
}

bool integerOf(const Json* value, int64_t& out) {
  if (value == nullptr) return false;
  // Tested first because is_number_integer also holds for unsigned numbers; one above the int64_t
  // maximum becomes that maximum instead of wrapping negative.
  if (value->is_number_unsigned()) {
    auto number = value->get<uint64_t>();
    out = number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
              ? std::numeric_limits<int64_t>::max()
              : static_cast<int64_t>(number);
    return true;
  }
  if (!value->is_number_integer()) return false;
  out = value->get<int64_t>();
  return true;
}

bool positionOf(const Json* value, Position& out) {
  // On false, `out.line` may already be overwritten.
  if (!integerOf(memberOf(value, "line"), out.line) ||
      !integerOf(memberOf(value, "character"), out.character)) {
    return false;
  }
  // Far past any document either way, and room to count on from there.
  constexpr int64_t kFar = int64_t{1} << 40;
  // Lets rangeFormatting add 1 to a line without overflow.
  out.line = std::clamp(out.line, -kFar, kFar);
  out.character = std::clamp(out.character, -kFar, kFar);
  return true;
}

namespace {

// A position as JSON.
Json jsonOf(Position position) {
  return {{"line", position.line}, {"character", position.character}};
}

}  // namespace

Json rangeOf(Position start, Position end) {
  return {{"start", jsonOf(start)}, {"end", jsonOf(end)}};
}

std::string bodyOf(const Json& message) {
  // Compact output matters to answerWithText, which cuts a closing `null}` off it.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zarvel::app::lsp
