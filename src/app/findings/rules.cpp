/*
 * Defines the table that gives each kind of finding its stable id, description and level.
 */
#include "app/findings/rules.h"

namespace zarvel::app {

// Rows match RuleIndex by position alone: a row left out still compiles, shifts those after it and
// leaves the last entry empty.
const std::array<FindingRule, kRuleCount> kFindingRules = {{
    {"mismatched-closer", "A closing keyword does not match the innermost open structure", false},
    {"closer-without-opener", "A closing keyword meets no open structure", false},
    {"not-closed", "A control structure is not closed", false},
    {"more-not-closed", "More control structures than those named are not closed", false},
    {"non-balanced", "The counts of openers and closers do not balance", false},
    {"would-reindent", "The file would be re-indented", true},
    {"too-many-rules", "More preprocessor rules are in force than are learned", false},
}};

}  // namespace zarvel::app
