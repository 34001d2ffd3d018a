// Findings gathered into one SARIF 2.1.0 log, the form code-scanning tools read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/findings.h"

namespace zarvel::app {

/// One result of the log: the finding and the file it is in.
struct SarifResult {
  std::string name;  ///< the file as the run named it
  format::FindingText finding;
};

/// The results of a run, in the order they were found.
struct SarifLog {
  std::vector<SarifResult> results;
};

/// Adds the finding of the named file to the log.
void addSarifResult(SarifLog& log, std::string_view name, const format::FindingText& finding);

/*
** artifactUri: the name as a URI reference: a leading "./" dropped, and every byte but letters,
** digits, "-._~/" percent-encoded. A relative name stays relative (to %SRCROOT%); an absolute
** one becomes a file: URI. With `windowsNames` '\' is taken as '/' and a name that begins with
** a drive ("C:/", "C:\") is absolute, its ':' kept; else both are characters of a name
** like any other, encoded as such.
*/
/// The URI of a named file in the log; `relative` tells whether it is relative to %SRCROOT%.
std::string artifactUri(std::string_view name, bool windowsNames, bool& relative);

/// The log as SARIF 2.1.0 JSON, with a line end: the tool, its rules, the results; a mismatch
/// has its opener's line as a related location, with the finding's openedHere ("DO WHILE
/// opened here").
std::string sarifText(const SarifLog& log);

}  // namespace zarvel::app
