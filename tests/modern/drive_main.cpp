// Formats one file through the core and writes the output file; prints the findings.
//   zarvel_drive [--classic] input output
#include <cstdio>
#include <string>

#include "modern/drive.h"
#include "test_support.h"

int main(int argc, char** argv) {
  zarvel::format::Options options;
  options.dialect = zarvel::format::Dialect::Modern;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--classic") {
    options.dialect = zarvel::format::Dialect::Classic;
    first = 2;
  }
  if (argc != first + 2) {
    std::fprintf(stderr, "usage: zarvel_drive [--classic] input output\n");
    return 2;
  }
  zarvel::test::DrivenFile driven =
      zarvel::test::driveFile(zarvel::test::readBytes(argv[first]), options);
  zarvel::test::writeBytes(argv[first + 1], driven.output);
  for (const std::string& finding : driven.findings)
    std::printf("%s\n", finding.c_str());
  std::printf("%zu lines changed\n", driven.linesChanged);
  return 0;
}
