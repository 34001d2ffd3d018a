// The properties the fuzz targets check on every input, kept apart from the libFuzzer entry
// points so that the unit tests can replay the seed corpus and the regression cases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/options.h"

namespace zarvel::fuzz {

/// Makes the scratch folder in which the checks keep their files. Call once before them.
void startChecks();

/// Removes the scratch folder.
void stopChecks();

/// The line pieces a text file of these bytes is read in: everything from the first Ctrl-Z
/// on is gone, CR LF arrives as one newline, and a piece ends after its newline or once it
/// holds `capacity` characters.
std::vector<std::string> linePieces(std::string_view bytes, size_t capacity);

/// The output file the program writes for an input file of these bytes with these options.
std::string formatBytes(std::string_view bytes, const format::Options& options);

/// Runs the file pass over the bytes as an input file, under every combination of the two
/// options, then the classic pass and the modes under every line end option, and returns a
/// description of the first property that does not hold, or "".
std::string checkFilePass(std::string_view bytes);

/// Formats the bytes' lines through the core in the modern dialect, twice, and returns a
/// description of the first property that does not hold, or "": only leading blanks and tabs
/// change, and the second pass changes nothing.
std::string checkModern(std::string_view bytes);

/// Formats the bytes' lines through the core in both dialects with the markers of regions left
/// alone read and not, and returns a description of the first property that does not hold, or
/// "": reading them leaves a line as it went in or as it comes out without them; in the classic
/// dialect the lines that a model of the markers and TEXT blocks puts in a region come out as
/// they went in, the others as without the markers.
std::string checkRegions(std::string_view bytes);

/// Reads the style of the bytes' lines (as a text file gives them, whole) under a few sets of given
/// settings, formats them with it through the core and returns a description of the first property
/// that does not hold, or "": the output shows the same settings, and a second pass changes
/// nothing.
std::string checkInferred(std::string_view bytes);

/// Reads the bytes as a list file and returns a description of the first property that does
/// not hold, or "".
std::string checkListFile(std::string_view bytes);

/// Feeds the bytes to a language server as what its client sends, in pieces of 1 to 64 bytes,
/// and returns a description of the first property that does not hold, or "": every answer is
/// a whole frame of valid JSON.
std::string checkLspServer(std::string_view bytes);

}  // namespace zarvel::fuzz
