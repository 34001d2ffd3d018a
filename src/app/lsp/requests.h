// The answers about one open document: its diagnostics, the edits that format it, and its
// structure (folds, symbols, the keywords of one structure).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/lsp/json.h"
#include "app/lsp/open_document.h"

namespace zarvel::app::lsp {

/// The text of line `index` of the core's lines up to its end (its LF included), or up to a
/// Ctrl-Z.
std::string_view lineText(const OpenDocument& open, size_t index);

/// The diagnostics of the document: one per finding, on the first word of its line (the last
/// line for a finding of the whole file); a mismatch points at its opener's line too.
Json diagnosticsOf(const OpenDocument& open, std::string_view uri, Encoding encoding);

/// The edits that place the lines beginning in [from, to) of the text as the core placed them:
/// one per line that changes, on its leading blanks only, as the JSON text of an array of text
/// edits (written here: they hold nothing but numbers and blanks, and for a large document
/// they are most of the answer). With `wholeStatements`, a line that continues a statement
/// begun before `from` is left as it is.
std::string editsOf(const OpenDocument& open, size_t from, size_t to, bool wholeStatements,
                    Encoding encoding);

/// The folding ranges, in lines: structures (to the line before their closer), routines,
/// classes, TEXT blocks, block comments and embedded C.
Json foldsOf(const OpenDocument& open);

/// The document's symbols: routines, and classes with the methods they declare.
Json symbolsOf(const OpenDocument& open, Encoding encoding);

/// The keywords of the structure whose keyword holds the byte `offset`; empty when none does.
Json highlightsOf(const OpenDocument& open, size_t offset, Encoding encoding);

}  // namespace zarvel::app::lsp
