// Formatting: the edits of the leading blanks that place the lines of a document, of a range
// of it, or of the line Enter finished.
#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/lsp/requests.h"

namespace zarvel::app::lsp {

void formatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  if (open == nullptr) return;
  answerWithText(server, id, editsOf(*open, 0, open->document.text.size(), false, server.encoding));
}

void rangeFormatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  if (open == nullptr) return;
  const Json* range = memberOf(&params, "range");
  Position start;
  Position end;
  if (!positionOf(memberOf(range, "start"), start) || !positionOf(memberOf(range, "end"), end)) {
    refuse(server, id, kInvalidParams, "the request needs a range");
    return;
  }
  const Document& document = open->document;
  // The range's lines: its end is exclusive, so an end at character 0 leaves that line out.
  size_t from = offsetOf(document, {start.line, 0}, server.encoding);
  Position stop = end.character > 0 ? Position{end.line + 1, 0} : Position{end.line, 0};
  if (end.line < 0) stop = {0, 0};
  size_t to = offsetOf(document, stop, server.encoding);
  answerWithText(server, id, editsOf(*open, from, to, true, server.encoding));
}

void onTypeFormatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  std::string_view typed = textOf(memberOf(&params, "ch"));
  if ((typed != "\n" && typed != "\r") || position.line < 1) {
    answer(server, id, Json::array());
    return;
  }
  const Document& document = open->document;
  size_t from = offsetOf(document, {position.line - 1, 0}, server.encoding);
  size_t to = offsetOf(document, {position.line, 0}, server.encoding);
  answerWithText(server, id, editsOf(*open, from, to, false, server.encoding));
}

}  // namespace zarvel::app::lsp
