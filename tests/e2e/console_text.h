// The console text the program writes, built from its parts, for the end-to-end tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zarvel::test {

inline const std::string kBanner = "ZARVEL 3.8 (8086)\r\r\n\r\n";
inline const std::string kUsage = "Usage: ZARVEL [filespec1 ... filespecN]\r\r\n\r\n";
inline const std::string kRuler =
    "\r\n\r   0%   25   50   75   100%\r\n\r   "
    "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\r\n\r   ";
inline const std::string kInputOpen = "\r\nCouldn't open input file";
inline const std::string kOutputOpen = "\r\nCouldn't open output file";
inline const std::string kOutputWrite = "\r\nError writing output file";
inline const std::string kInputRead = "\r\nError reading input file";
inline const std::string kListRead = "\r\nError reading .CLP file";
inline const std::string kAborted = "\rZARVEL aborted by user";

/// `count` cells of the progress bar.
std::string cells(int64_t count);

/// The line that names the two files of a pass, and the ruler of its bar.
std::string namesLine(const std::string& input, const std::string& output);

/// The figures of one file by label; the ones not named are 0.
using Figures = std::map<std::string, int64_t>;

/// The report: the warnings, then the seven rows of cells "   %-11s%5d", then a line end.
std::string report(const Figures& figures, bool unbalanced = false, bool mismatched = false);

/// The console of one file that goes through without a message during the pass.
std::string plainFile(const std::string& input, const std::string& output, const std::string& tail);

/// Every line feed as CR LF, as output files are written.
std::string crlf(const std::string& text);

}  // namespace zarvel::test
