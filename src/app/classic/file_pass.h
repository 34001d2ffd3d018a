// The pass over one input file: names, opening, the progress bar, the line loop, the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/pipeline/file_list.h"
#include "app/pipeline/held_lines.h"
#include "app/pipeline/progress.h"
#include "app/pipeline/run_files.h"
#include "app/pipeline/status.h"
#include "format/line.h"
#include "format/line_facts.h"
#include "format/options.h"
#include "system/textfile.h"

namespace zarvel::app {

/// The two files of a pass, kept for every file of the run so that their blocks are reused,
/// and the files of the run that no output may overwrite (see runFilesOf).
struct PassFiles {
  system::TextFile input;
  system::OutputFile output;
  RunFiles runFiles;
  bool lineFeedEnds = false;     ///< output lines end in LF alone instead of CR LF
  bool keepLineEnds = false;     ///< each output takes the line end of its input's first line
  bool lineEndToSettle = false;  ///< keeping them, the first line's end is still to be seen
  int64_t jobs = 1;              ///< threads a large input may be formatted on
  format::LineFacts longLine;    ///< the facts of the line too long to hold, while it is formatted
  HeldLines<> held;              ///< the lines the core holds back, until it says where they go
};

/// Processes one input file: completes the names (".PRG", derived output name when `chosen`
/// is empty, ".OUT"), opens both files, shows the names and the bar, formats every line, closes
/// and reports. The output replaces an existing file of its name only once it is complete; on
/// every other way out that file stays as it was. An output that is one of the run's files is
/// refused before anything is created. Gives the code that ends the run (1, 2, 3, 6 or the
/// input's read error), or kExitOk.
ExitCode processFile(PassFiles& files, std::string_view inputName, std::string_view chosen,
                     const format::Options& options);

/// Processes every name of the list in order, each into its derived output name; stops at the
/// first file that ends the run and gives its code.
ExitCode runList(PassFiles& files, const FileList& list, const format::Options& options);

}  // namespace zarvel::app
