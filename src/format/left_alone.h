// Regions left alone: the lines between a comment line "zarvel: off" and the next one
// "zarvel: on" are copied byte for byte, while their structures still count.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/file_state.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::format {

/// What a line says to the regions left alone.
enum class RegionMarker : uint8_t { None, Off, On };

/// The marker the line is (its newline, if any, at its end): a comment after *, //, && or NOTE,
/// or a /* */ comment alone on the line, whose text, blanks around it and after its colon
/// aside, is "zarvel: off" or "zarvel: on", in any case.
RegionMarker regionMarkerOf(std::string_view line);

/// Reads the line, before it is formatted, for the regions left alone when the options read
/// markers; `comments` says that the line stands where a comment line is one (outside the
/// regions copied whole, and no continuation line). A marker there opens or ends the region in
/// `state`. Gives true when the line is to be copied whole: it lies inside a region and is not
/// the marker that ends it.
bool enterLine(FileState& state, const Options& options, std::string_view line, bool comments);

/// True when a comment line that would be left out is kept: with markers read, it lies in a
/// region left alone or is a marker, which leaving comments out never takes away. Called
/// after enterLine.
bool keepsComment(const FileState& state, const Options& options, std::string_view line);

/// Makes the result that of a line copied whole: no prefix, its leading blanks kept, never
/// left out, and left where it is when held lines are placed again.
void copyWhole(LineResult& result);

}  // namespace zarvel::format
