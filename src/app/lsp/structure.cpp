// The structure of a document: its folds, its routines and classes, and the keywords of one
// structure.
#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/lsp/requests.h"

namespace zarvel::app::lsp {

void foldingRange(Server& server, const Json& id, const Json& params) {
  if (OpenDocument* open = documentFor(server, id, params)) answer(server, id, foldsOf(*open));
}

void documentSymbol(Server& server, const Json& id, const Json& params) {
  if (OpenDocument* open = documentFor(server, id, params)) {
    answer(server, id, symbolsOf(*open, server.encoding));
  }
}

void documentHighlight(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  size_t offset = offsetOf(open->document, position, server.encoding);
  answer(server, id, highlightsOf(*open, offset, server.encoding));
}

}  // namespace zarvel::app::lsp
