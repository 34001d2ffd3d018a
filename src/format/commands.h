// The project's own commands in the modern dialect: blocks copied whole, structures of its own,
// and the preprocessor rules (#command, #xcommand, #translate, #xtranslate) that define them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel::format {

/// What a line that a rule matches does.
enum class RuleEffect : uint8_t {
  OpensText,   ///< opens a block copied whole, as TEXT does
  ClosesText,  ///< closes such a block, as ENDTEXT does
  OneLine,     ///< is one statement, whatever keywords it begins with
  Block,       ///< opens or closes a structure of the project, where a closer is in force
};

/// A piece of a rule's match pattern, as fitsPattern reads it.
struct PatternPiece {
  enum class Kind : uint8_t {
    Word,        ///< a literal name, upper-cased
    Punct,       ///< a literal mark: "," "(" ":=" ...
    Expression,  ///< <x>, <(x)>: one expression
    List,        ///< <x,...>: expressions separated by commas
    Choice,      ///< <x: A, B>: one of the upper-cased names in `text`, separated by commas
    Name,        ///< <!x!>: one name
    Rest,        ///< <*x*>: whatever follows
    Open,        ///< [ : an optional clause begins; `partner` is the place of its ]
    Close,       ///< ]
  };
  Kind kind = Kind::Word;
  std::string text;
  uint32_t partner = 0;
};

/// A rule learned from a preprocessor line: its literal words, upper-cased, the first one
/// first, and what a line it matches does.
struct CommandRule {
  std::vector<std::string> words;
  bool abbreviates = false;  ///< #command, #translate: four letters of a word are enough
  RuleEffect effect = RuleEffect::OneLine;
  // Block rules: the words before the pattern's first marker or clause (its lead), as written
  // with single blanks between them, the pattern itself, the word W of the END W or ENDW that
  // the rule is, and the words W whose END W or ENDW would make the rule an opener (through its
  // second word only, `qualified`, where the rule of W alone opens too).
  std::string lead;
  std::shared_ptr<const std::vector<PatternPiece>> pattern;
  std::string closes;
  std::vector<std::string> opens;
  bool qualified = false;
  bool defines = false;  ///< the lead begins with DEFINE: a word of it ending in W opens W too
  uint32_t origin = 0;  ///< the header whose lines hold the rule (any number but 0), or 0: the file
};

/// A word W of a block rule, with the header (origin) that holds the rule.
struct BlockWord {
  std::string word;
  uint32_t origin = 0;
  bool defines = false;  ///< openers: the rule's lead begins with DEFINE

  bool operator==(const BlockWord&) const = default;
};

/// A structure of the project: the words that open and close it (one or two each), as written
/// in the setting, and upper-cased for matching.
struct BlockCommand {
  std::string open;
  std::string close;
  std::vector<std::string> openWords;
  std::vector<std::string> closeWords;

  bool operator==(const BlockCommand&) const = default;
};

/// The rules in force at a point of a file, in the order they were met: at most kRuleCountRoom
/// rules whose words hold at most kRuleBytesRoom bytes (each word counted with one byte more).
struct RuleSet {
  std::vector<CommandRule> rules;
  size_t bytes = 0;                ///< the bytes of their words, as counted for the bound
  bool full = false;               ///< a rule was left out because the bound was met
  std::vector<BlockWord> closers;  ///< the words W of the closer rules, END W or ENDW
  std::vector<BlockWord> singles;  ///< the words W of the rules that open with W alone
  std::vector<BlockWord> openers;  ///< the words W that rules other than qualified ones open
  std::vector<uint32_t> acting;    ///< the places of the rules that may act: all but the block
                                   ///< rules with no other end in force (see actingRules)
  bool stale = false;              ///< block words were added since `acting` was made
};

/// Most rules in force at once.
constexpr size_t kRuleCountRoom = 4096;

/// Most bytes of the words of the rules in force at once.
constexpr size_t kRuleBytesRoom = 1024 * 1024;

/// Most headers whose rules one file (or one header) takes.
constexpr size_t kHeaderTaken = 1024;

/// Adds the rule to the set, unless that would take the set beyond its bound: then the rule is
/// left out and the set is full. False when it was left out.
bool addRule(RuleSet& set, const CommandRule& rule);

/// True when the rule opens a structure of the project at the point of `set`: a closer of one
/// of the words it may open is in force from the rule's own header (and for a qualified opener,
/// the opener of W alone), so that a library's other commands of the word stay statements.
bool opensBlock(const RuleSet& set, const CommandRule& rule);

/// The places of the rules of `set` that may act on a line, in their order: every rule but a
/// block rule that neither opens nor closes with the rules in force; made again only where
/// block words were added since.
const std::vector<uint32_t>& actingRules(RuleSet& set);

/// True when the block rule may open the word W: one of its words is W, or for a DEFINE rule
/// ends in W (DEFINE MAINMENU opens what END MENU closes).
bool opensWord(const CommandRule& rule, std::string_view word);

/// True when the closer rule closes a structure of the project at the point of `set`: a rule of
/// its own header opens its word, unqualified.
bool closesBlock(const RuleSet& set, const CommandRule& rule);

/// The word W that a closer of the setting, END W or ENDW, closes; the words joined by blanks
/// where it is neither.
std::string closedWord(const std::vector<std::string>& closeWords);

/// Adds to `rules` the rules of the header an #include line names (angled: written <name>),
/// and of the headers it includes, each header once per file; nothing when it is not found.
struct HeaderRules {
  void (*include)(void* context, std::string_view name, bool angled, RuleSet& rules) = nullptr;
  void* context = nullptr;
};

/// The project's commands, settled before a file and alive while it is formatted.
struct ProjectCommands {
  std::vector<std::string> verbatim;  ///< upper-cased words that open a block copied whole
  std::vector<BlockCommand> blocks;
  HeaderRules headers;
};

/// The upper-cased words of a setting's item: names separated by blanks; empty when the item
/// holds anything else.
std::vector<std::string> itemWords(std::string_view item);

/// Reads a preprocessor rule, the text behind its # with its continuation lines joined (each
/// line's end replaced by a blank), into `rule`; false when it is no rule, or one whose result
/// does nothing to the layout. `wholeStructure` tells whether a result's statements open and
/// close a structure.
bool parseRule(std::string_view directive, bool (*wholeStructure)(std::string_view result),
               CommandRule& rule);

/// True when the words of text[begin, end), strings skipped, match the rule: the first word is
/// the rule's first word, and the rule's other words follow in order.
bool matchesRule(const CommandRule& rule, std::string_view text, size_t begin, size_t end);

/// True when text[begin, end) fits the rule's whole pattern: its literal words and marks in
/// their places, an expression for each marker, the optional clauses in any order, and nothing
/// left over; where `goesOn` (the statement continues in the next line) the text may stop
/// anywhere the pattern goes on, but not where it ends, as the next line brings more.
bool fitsPattern(const CommandRule& rule, std::string_view text, size_t begin, size_t end,
                 bool goesOn);

/// True when the names of text[begin, end) begin with the `count` words (compared in
/// capitals), each whole.
bool beginsWithWords(std::string_view text, size_t begin, size_t end, const std::string* words,
                     size_t count);

}  // namespace zarvel::format
