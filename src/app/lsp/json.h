// JSON values of the protocol: reading members without throwing, and writing bodies.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/lsp/documents.h"

namespace zarvel::app::lsp {

using Json = nlohmann::json;

/// The member `key` of an object; nullptr when `value` is no object or has no such member.
const Json* memberOf(const Json* value, std::string_view key);

/// The text of a string value; empty when it is none.
std::string_view textOf(const Json* value);

/// The value of an integer number into `out`; false when it is none.
bool integerOf(const Json* value, int64_t& out);

/// A position {line, character}, its numbers held within 2^40 either way; false when it is none.
bool positionOf(const Json* value, Position& out);

/// A range as JSON.
Json rangeOf(Position start, Position end);

/// The body of a message, invalid UTF-8 written as replacement characters.
std::string bodyOf(const Json& message);

}  // namespace zarvel::app::lsp
