// What is wrong with the structures of a file, in the words every printer of findings uses:
// the core's findings and their messages, the kinds of finding as code-scanning tools know
// them, the labels of the figures, the pairs of counts that must balance and the verdict they
// give.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/file_state.h"
#include "format/options.h"

namespace zarvel::format {

/// Something wrong with the structures of a file, found while it is formatted.
struct Finding {
  enum class Kind : uint8_t {
    Mismatch,       ///< `line` closes `closer`, but the innermost structure is `opener`
    NothingOpen,    ///< `line` closes `closer` while no structure is open
    NotClosed,      ///< `opener`, opened in line `openedAt`, is still open at the end, or
                    ///< (modern dialect) when the routine of line `line` starts
    MoreNotClosed,  ///< `count` structures beyond the recorded ones are still open
    TooManyRules,   ///< (modern dialect) the rules in force met their bound in line `line`:
                    ///< the rules from there on are not learned
  };
  Kind kind = Kind::Mismatch;
  StructureKind closer = StructureKind::None;
  int64_t line = 0;
  StructureKind opener = StructureKind::None;
  int64_t openedAt = 0;
  int64_t count = 0;
  std::string_view keyword;     ///< NothingOpen: the closing keyword of the line, as spelt in full
  std::string_view closerName;  ///< a project's block command that closes, as written
  std::string_view openerName;  ///< a project's block command that opened, as written

  /// Line `line` closes `closer` where `opener`, opened in line `openedAt`, is innermost; the
  /// names are those of a project's block commands, as written, when they are such.
  static Finding mismatch(StructureKind closer, int64_t line, StructureKind opener,
                          int64_t openedAt, std::string_view closerName = {},
                          std::string_view openerName = {});

  /// Line `line` closes `closer` with the keyword spelt in full as `keyword` (empty: the
  /// kind's own closers), and no structure is open.
  static Finding nothingOpen(StructureKind closer, int64_t line, std::string_view keyword,
                             std::string_view closerName = {});

  /// `opener`, opened in line `openedAt`, is still open at the end of the file (`line` 0) or
  /// when the routine of line `line` starts.
  static Finding notClosed(StructureKind opener, int64_t openedAt, int64_t line = 0,
                           std::string_view openerName = {});

  /// `count` structures beyond the recorded ones are still open at line `line` (0: the end).
  static Finding moreNotClosed(int64_t count, int64_t line = 0);

  /// The rules in force met their bound in line `line`.
  static Finding tooManyRules(int64_t line);
};

/// The closing keywords of a kind, as the mismatch message names them.
std::string_view closerText(StructureKind kind);

/// The opening keyword of a kind, as the mismatch message names it.
std::string_view openerText(StructureKind kind);

/// A kind of finding as code-scanning tools know it: a stable id, what it means, its level.
struct FindingRule {
  std::string_view id;
  std::string_view description;
  bool warning = false;  ///< a warning rather than an error
};

/// The kinds of finding; their order is that of the rules in a SARIF log.
enum RuleIndex : uint8_t {
  kRuleMismatch,
  kRuleNothingOpen,
  kRuleNotClosed,
  kRuleMoreNotClosed,
  kRuleUnbalanced,
  kRuleWouldReindent,
  kRuleTooManyRules,
  kRuleCount
};

/// The rule of each kind, by RuleIndex.
extern const std::array<FindingRule, kRuleCount> kFindingRules;

/// One finding apart from the file it is in: its line (0: none), its kind, its message; for a
/// mismatch also the line of the structure's opener and what is said there.
struct FindingText {
  int64_t line = 0;
  RuleIndex rule = kRuleMismatch;
  std::string message;
  int64_t openedAt = 0;         ///< a mismatch: the line of the structure's opener (0: none)
  std::string openedHere = {};  ///< and its note there: "DO WHILE opened here"
};

/// The message, line and kind of a core finding; a mismatch's opener names a project's block
/// command as its setting writes it.
FindingText findingText(const Finding& finding);

/// The mismatch as the classic run shows it on the console, without the indentation before
/// it: "ENDDO in line 19 doesn't match IF in line 18...".
std::string consoleMismatchText(const Finding& finding);

/// What is said of a file that would be re-indented (no finding about its structures).
FindingText wouldReindentText();

/// The label of each figure of the report, by Stat: "IFs", ..., "* DELETED".
extern const std::array<std::string_view, kStatCount> kStatLabels;

/// A pair of counts the verdict compares, whether they fail it, and the structure whose
/// findings explain them (None: no finding names a TEXT block).
struct BalancePair {
  Stat first;
  Stat second;
  bool (*differs)(const FileStats& stats);
  StructureKind kind;
};

/// The pairs of counts that must balance, in the order the verdict's finding names them.
extern const std::array<BalancePair, 8> kBalancePairs;

/// True when the keyword counts of the file do not balance: some pair of kBalancePairs differs.
bool judgeUnbalanced(const FileStats& stats);

/// The "Non-balanced" verdict of a file in `dialect`: in the classic one by the keyword counts;
/// in the modern one when a structure was left open at a routine's start or at the end, a
/// closer met nothing open, or the TEXT lines do not balance.
bool judgeFile(const FileState& state, Dialect dialect);

/// The kinds of structure a finding speaks of: bit k for StructureKind k, set for its closer
/// and its opener (never None's, which stands for the TEXT counts); every bit for
/// MoreNotClosed, which speaks of structures it does not name.
uint32_t kindsNamed(const Finding& finding);

/// The file's last finding: when its verdict says its structures do not balance, the counts
/// that differ in a way no finding of the file named (`namedKinds` gathers kindsNamed of each),
/// so that every such file has at least one finding; in the modern dialect, where every fault
/// but a TEXT block left open has a finding of its own, only the TEXT counts. Nothing when the
/// structures balance, or when no count is left to name and `anySaid` (the file has findings).
std::optional<FindingText> unbalancedText(const FileState& state, Dialect dialect,
                                          uint32_t namedKinds, bool anySaid);

}  // namespace zarvel::format
