// --help, the options of the manual page and the bash completion tell of the same options and
// the same values: each is read from its own text, so an option is added by listing it in all
// three.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// The options one text tells of, "--name=" for those with a value, and the values it lists
// for an option (from "--name=a|b|c").
struct Told {
  std::set<std::string> options;
  std::map<std::string, std::string> values;
};

// Reads the options of an option column ("-j, --jobs=N", "--dialect=classic|modern").
void readColumn(Told& told, const std::string& column) {
  static const std::regex kOption(
      "(-{1,2}[A-Za-z][A-Za-z-]*)(=([a-z][a-z0-9]*(\\|[a-z][a-z0-9]*)+)?)?");
  for (std::sregex_iterator at(column.begin(), column.end(), kOption), end; at != end; ++at) {
    const std::smatch& found = *at;
    std::string name = found[1].str() + (found[2].matched ? "=" : "");
    told.options.insert(name);
    if (found[3].matched) told.values[name] = found[3].str();
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// --help: every line whose first word is an option; its column ends at two blanks.
Told toldByHelp() {
  std::string work = makeTempFolder();
  std::string help = runShell(work, "$ZARVEL --help").out;
  removeFolder(work);
  Told told;
  for (const std::string& line : linesOf(help)) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || start == 0 || line[start] != '-') continue;
    size_t end = line.find("  ", start);
    readColumn(told, line.substr(start, end == std::string::npos ? end : end - start));
  }
  return told;
}

// The tags of the .TP paragraphs (and the .TQ tags after them) of a part of the manual page, its
// font requests, quotes, "\-" and "\fX" undone.
Told toldByTags(const std::string& part) {
  std::vector<std::string> lines = linesOf(part);
  Told told;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP" && lines[i] != ".TQ") continue;
    std::string tag = std::regex_replace(lines[i + 1], std::regex("^\\.[BI]+ "), "");
    tag = std::regex_replace(tag, std::regex("\\\\f[BIRP]|\""), "");
    tag = std::regex_replace(tag, std::regex("\\\\-"), "-");
    tag = std::regex_replace(tag, std::regex(" \\| "), "|");
    tag = std::regex_replace(tag, std::regex("= "), "=");
    readColumn(told, tag);
  }
  return told;
}

// The manual page: the options of its OPTIONS section, the values listed anywhere in it.
Told toldByManual() {
  std::string page = readFile(std::string(ZARVEL_SOURCE_DIR) + "/doc/zarvel.1");
  size_t start = page.find("\n.SH OPTIONS\n");
  size_t end = page.find("\n.SH ", start + 1);
  Told told = toldByTags(page.substr(start, end - start));
  told.values = toldByTags(page).values;
  return told;
}

// The bash completion: the words it offers for "-", and the values it offers after each
// "--name=".
Told toldByCompletion() {
  std::string script = readFile(std::string(ZARVEL_SOURCE_DIR) + "/doc/zarvel.bash-completion");
  Told told;
  static const std::regex kValues(
      "(--[a-z-]+=)\\*\\)\\s*COMPREPLY=\\(\\$\\(compgen -W \"([^\"]*)\"");
  for (std::sregex_iterator at(script.begin(), script.end(), kValues), end; at != end; ++at) {
    told.values[(*at)[1].str()] = std::regex_replace((*at)[2].str(), std::regex(" "), "|");
  }
  std::smatch words;
  static const std::regex kWords("-\\*\\)\\s*COMPREPLY=\\(\\$\\(compgen -W \"([^\"]*)\"");
  EXPECT_TRUE(std::regex_search(script, words, kWords));
  std::istringstream in(words[1].str());
  for (std::string word; in >> word;) {
    if (word != "--") told.options.insert(word);
  }
  // Values that are numbers are no lists of words to compare.
  for (auto at = told.values.begin(); at != told.values.end();) {
    bool number = at->second.front() >= '0' && at->second.front() <= '9';
    at = number ? told.values.erase(at) : std::next(at);
  }
  return told;
}

TEST(Docs, HelpManualAndCompletionTellOfTheSameOptions) {
  Told help = toldByHelp();
  Told manual = toldByManual();
  Told completion = toldByCompletion();
  // The reading of each text finds the options of every kind: modes, the server, house-style
  // settings, the project's commands, short forms and those for CI.
  for (const char* option :
       {"--check", "-i", "--lsp", "--show-style", "--style=", "--case-labels=", "--directives=",
        "--tab-width=", "--block-commands=", "--verbatim-commands=", "-I", "--include-dir=", "-j",
        "--jobs=", "--findings-format=", "--lines=", "--exclude="}) {
    EXPECT_EQ(help.options.count(option), 1u) << option;
  }
  EXPECT_EQ(help.options, manual.options);
  EXPECT_EQ(help.options, completion.options);
  EXPECT_EQ(help.values, manual.values);
  EXPECT_EQ(help.values, completion.values);
}

// Each option of --help sits in the section of its kind: the modes, the options of every run,
// the house style.
TEST(Docs, HelpListsEachOptionInItsSection) {
  std::string work = makeTempFolder();
  std::string help = runShell(work, "$ZARVEL --help").out;
  removeFolder(work);
  // The first word of the heading above the option's line.
  auto sectionOf = [&](const std::string& option) {
    size_t at = help.find("  " + option);
    size_t header = help.rfind("\n\n", at);
    if (at == std::string::npos || header == std::string::npos) return std::string();
    return help.substr(header + 2, help.find_first_of(" :", header + 2) - header - 2);
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"    --check", "Modes"},      {"-i, --in-place", "Modes"},  {"    --lsp", "Options"},
      {"-h, --help", "Options"},     {"-V, --version", "Options"}, {"    --style=", "House"},
      {"    --show-style", "House"},
  };
  for (const auto& [option, section] : cases) {
    EXPECT_EQ(sectionOf(option), section) << option;
  }
}

// Every long option of --help, its last letter left out, is an unknown option that names it:
// the options the program suggests are those it tells of.
TEST(Docs, AMistypedOptionNamesTheOneItIsNear) {
  std::string work = makeTempFolder();
  for (const std::string& option : toldByHelp().options) {
    if (!option.starts_with("--")) continue;
    std::string name = option.ends_with('=') ? option.substr(0, option.size() - 1) : option;
    std::string typed = name.substr(0, name.size() - 1);
    SCOPED_TRACE(typed);
    ShellResult run = runShell(work, "$ZARVEL " + typed + " a.prg");
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zarvel: unknown option '" + typed + "'; did you mean '" + name +
                           "'?\nTry 'zarvel --help'.\n");
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
