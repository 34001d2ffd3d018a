// The kinds of finding, as code-scanning tools know them, and one finding's text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::app {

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

/// One finding apart from the file it is in: its line (0: none), its kind, its message.
struct FindingText {
  int64_t line = 0;
  RuleIndex rule = kRuleMismatch;
  std::string message;
};

}  // namespace zarvel::app
