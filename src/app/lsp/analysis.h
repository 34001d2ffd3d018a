// What the formatting core says about a whole document: where each line goes, the findings,
// the keywords of its structures and the regions copied whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/findings.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::app::lsp {

/// One line as the core placed it (a line ends at LF only, as the modes read it).
struct PlacedLine {
  size_t start = 0;         ///< its first byte in the text, behind a byte order mark
  size_t contentStart = 0;  ///< the core's contentStart: what lies before it is replaced
  size_t tabs = 0;          ///< by this many tabs
  size_t prefix = 0;        ///< and this many spaces
  size_t statement = 0;     ///< the line that begins the statement this line belongs to
};

/// A region copied whole, from its first line to its last (indexes of lines).
struct Region {
  enum class Kind : uint8_t { Text, Comment, Dump };
  Kind kind = Kind::Text;
  size_t first = 0;
  size_t last = 0;
};

/// What a fix of one of the core's findings needs to know of it.
struct FindingFacts {
  format::Finding::Kind kind = format::Finding::Kind::Mismatch;
  int64_t line = 0;      ///< the core's: a closer's line; for a structure left open, the line
                         ///< whose routine found it open (0: the end)
  int64_t openedAt = 0;  ///< a structure left open: its opener's line
  format::StructureKind opener = format::StructureKind::None;  ///< the open structure
  std::string openerName;  ///< and its opener when it is a project's block command
  std::string closerName;  ///< the line's closer when it is a project's block command; with
                           ///< nothing open, else its keyword as spelt in full
  size_t closerColumn = std::string::npos;  ///< a mismatch: where its closer's word stands
};

/// The whole of what the core said about a document.
struct Analysis {
  std::vector<PlacedLine> lines;              ///< up to a Ctrl-Z; what follows it stays as it is
  std::vector<format::FindingText> findings;  ///< as the modes print them, in their order
  std::vector<FindingFacts> facts;  ///< of each of the findings the core found (all but the
                                    ///< counts' line)
  std::vector<format::KeywordMark> marks;
  std::vector<Region> regions;
  size_t markBehindBlanks = 0;  ///< the blanks before a byte order mark in the first line, which
                                ///< the mark goes ahead of
};

/*
** analyse: formats the text as the modes read a file: lines through their LF, the CR before it
** dropped (every CR before it where the first line ends in LF alone), up to a Ctrl-Z; a byte
** order mark at the start or behind the first line's blanks is no part of that line. Gives
** the placement of every line (those the core holds back placed as it releases them), the
** findings the modes print (in their order, the last one for the file's counts), the keyword
** marks and the regions copied whole.
*/
/// What the core says about the text with the options.
Analysis analyse(std::string_view text, const format::Options& options);

}  // namespace zarvel::app::lsp
