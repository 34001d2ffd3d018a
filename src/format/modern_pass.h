// The parts of formatting one line in the modern dialect, shared by the files that make it up:
// the pass over the line and what each part offers the others. Only those files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/file_state.h"
#include "format/layout.h"
#include "format/line.h"
#include "format/modern_scan.h"
#include "format/options.h"

namespace zarvel::format::modern_pass {

/// The kinds of structure, by a short name.
using K = StructureKind;

/// What a line is to the lines held back before it: code shows where they belong; a comment
/// line moves with them; a line that continues a held RETURN moves as far as the RETURN; any
/// other line (blank, preprocessor, copied whole) stays as placed.
enum class Role : uint8_t { Code, Comment, Follows, Fixed };

/// The file, its findings and the line being formatted.
struct Pass {
  FileState& state;
  const FindingSink& sink;
  const Layout& layout;
  std::string_view line;
  std::string_view keyword;    ///< the keyword of the statement being recognised, in full
  Role role = Role::Fixed;     ///< what the line is to held lines
  bool startsRoutine = false;  ///< the line starts a routine or a class
  bool returns = false;        ///< the line's first statement is a RETURN
  bool branching = false;      ///< a branch line is closing one branch to open the next
  bool closing = false;        ///< the statement being recognised closes or branches a structure
  bool keywordLine = false;    ///< the line's first statement closes or branches a structure
  int64_t column = 0;          ///< the column the line's content starts at, as written
  KeywordMark mark{};          ///< where that statement's first word and declared name stand
};

/// The innermost structure, as a closing line found it.
struct Closed {
  K kind = K::None;  ///< None when nothing recorded was open
  bool fits = false;
};

/// How the statements of a line, from `start` on, ended.
struct Scanned {
  int64_t level = 0;       ///< the level of the line's first statement
  bool continues = false;  ///< the last statement goes on in the next line
  bool startsText = false;
  bool closesBlock = false;  ///< the first statement begins with the } of an open code block
  bool opensBlock = false;   ///< the last statement ends with the head of a code block
  bool closes = false;       ///< the first statement closes or branches a structure
  size_t comment = std::string_view::npos;  ///< where an end-of-line // or && comment begins
};

// The open structures (modern_structures.cpp).

/// Tells the sink of a finding.
void report(const FindingSink& sink, const Finding& finding);

/// Tells the sink of the keyword of the statement being recognised.
void markKeyword(Pass& pass, KeywordMark::Role role, K kind, int64_t depth);

/// The structures open in the file.
OpenStructures& structures(Pass& pass);

/// Opens a structure at the current level (`command`: the project's block command of a User
/// structure, the place of its setting, or after the settings' commands the place of the rule
/// in the rules in force); gives the level of the opening line.
int64_t openStructure(Pass& pass, K kind, uint32_t command = 0);

/// Closes the innermost structure for a line that closes `nominal` (or `also`; End closes any;
/// User the project's block command `command`, which closes the opener's word): reports a mismatch
/// or a closer with nothing open, and brings the level back to that of the structure's opening
/// line.
Closed closeStructure(Pass& pass, K nominal, K also = K::None, uint32_t command = 0);

/// True when a structure that the project's block command `closer` closes is open, at any
/// depth kept (a rule learned from a header closes only what one of its openers opened).
bool closedCommandOpen(Pass& pass, uint32_t closer);

/// A line that closes `nominal` (or `also`): closes the innermost structure and counts the
/// closer; gives the level the line stands at.
int64_t closeLine(Pass& pass, K nominal, K also = K::None);

/// ELSE, CASE, RECOVER, CATCH and the like: close the branch before, open the next one of the
/// same structure. The branch lines of DO CASE and SWITCH stand one level inside them.
int64_t branchLine(Pass& pass, K nominal, K also, Stat counter);

/// A line that opens a structure of `kind`: counts and opens it; gives the level the line
/// stands at.
int64_t openLine(Pass& pass, K kind);

/// Reports every structure still open above depth `floor`, innermost first; `line` is the line
/// that starts a new routine, 0 at the end of the file.
void reportOpen(FileState& state, const FindingSink& sink, int64_t line, int64_t floor);

/// The level of the body of the innermost namespace, 0 outside them.
int64_t baseLevel(const OpenStructures& open);

/// A routine or a class starts with nothing open but the namespaces around it, at the level of
/// their body (0 outside them); its line stands there. The mark of a routine that is a method
/// says Class; its depth is that of the namespaces kept.
int64_t startRoutine(Pass& pass, bool routine, K method = K::None);

/// NAMESPACE, WITH NAMESPACE and DYNAMIC, RUNTIME, OPTIONAL or IMPLEMENTS NAMESPACE open a
/// container of routines, which they do not close.
int64_t openNamespace(Pass& pass);

// Statements (modern_statements.cpp).

/// Recognises one statement; `first` when it begins its line. Gives the level it stands at.
int64_t statement(Pass& pass, const Span& span, bool first, bool& startsText);

/// Goes through the statements of the line from `start`; recognises them when `recognise`, all
/// but the first when the line continues a statement.
Scanned scanStatements(Pass& pass, size_t start, bool recognise, bool continued);

// Placing a line (modern.cpp).

/// The number of blanks the line begins with.
size_t leadingBlanks(std::string_view line);

/// True when `text` stands in the line at `at`.
bool startsWith(std::string_view line, size_t at, std::string_view text);

/// True when the line holds nothing from `start` on but its newline.
bool isBlankFrom(std::string_view line, size_t start);

/// A line stands at the level, in spaces or in tabs; a blank line comes out empty, without a
/// prefix, unless blank lines are kept as written.
void placeAt(const Options& options, std::string_view line, size_t start, int64_t level,
             LineResult& result);

/// The column that the byte `at` of the line stands at, tabs going to the next multiple of the
/// tab width.
int64_t columnOf(const Options& options, std::string_view line, size_t at);

/// Places a line outside the regions copied whole; gives the level sampled for it.
int64_t placeLine(Pass& pass, const Options& options, LineResult& result);

// Continuation lines (modern_continuation.cpp).

/// Places a line that continues a statement as far from the statement's first line as it was.
void placeContinued(const ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result);

/// A line that continues a held RETURN: its place for when the RETURN goes to the routine's
/// column, moved as far as the RETURN's first line moves from its level to there.
void placeAtRoutine(ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result);

/// Notes where the first line of a statement that goes on in the next line stood and moved to.
void startContinuation(ModernState& modern, const Options& options, std::string_view line,
                       size_t start, const LineResult& placed, bool directive);

// Extended code blocks (modern_blocks.cpp).

/// The depth of the structures open where the innermost code block began, which closers inside
/// it do not close; 0 outside blocks.
int64_t blockFloor(const OpenStructures& open);

/// The place of the innermost code block recorded in OpenStructures::block, or -1 for none.
int64_t innermostBlock(const OpenStructures& open);

/// Opens a code block whose head ends the line placed as `placed`, its first word at `start`;
/// `continued` when the line goes on with a statement begun before it, whose lines after the
/// block's } move as its first line did.
void openBlock(Pass& pass, const Options& options, size_t start, const LineResult& placed,
               bool continued);

/// A statement that begins with } closes the innermost code block: the structures opened in it
/// and still open are reported, and the level and the statement it belongs to come back.
void closeBlock(Pass& pass);

/// A comment or preprocessor line stands at the level; inside a code block, as its statements.
void placeAtLevel(Pass& pass, const Options& options, size_t start, int64_t level,
                  LineResult& result);

/// A line of statements stands at the level of its first one; inside the code block at `index`
/// (-1 for none) it stands relative to the block's opening line and its first statement,
/// the } that `closes` it relative to the opening line.
void placeStatementLine(Pass& pass, const Options& options, size_t start, int64_t level,
                        int64_t index, bool closes, LineResult& result);

// The preprocessor and its rules (modern_preprocessor.cpp).

/// True when the line holds, from `start` on, the pragma `which`: #pragma ENDDUMP, ...
bool isPragma(std::string_view line, size_t start, std::string_view which);

/// Starts a TEXT block, counting it.
void startTextBlock(FileState& state);

/// Adds a line of a preprocessor rule, from `from`, to its text: a line that goes on loses its
/// continuing semicolon. Once the rule is whole, it is learned when it does something to the
/// layout and the rules in force have room for it.
void addRuleLine(ModernState& modern, std::string_view line, size_t from, bool continues);

/// A preprocessor line stands as written, at column 0 or at the code's level.
void placeDirective(Pass& pass, const Options& options, size_t start, LineResult& result);

/// A preprocessor line is not recognised; it may go on in the next lines.
void directiveLine(Pass& pass, const Options& options, size_t start, LineResult& result);

/// True when a rule of the file or its headers closes a block copied whole with the line from
/// `start`.
bool closesTextByRule(const ModernState& modern, std::string_view line, size_t start);

/// Code that is never compiled is copied as written, up to the #elif, #else or #endif that
/// ends its branch; the #if lines inside it are counted so that their #endif is passed over.
int64_t skippedLine(Pass& pass, const Options& options, LineResult& result);

// Regions copied whole and inline C (modern_regions.cpp).

/// Position of the { that opens the C code of HB_INLINE( ... ) { on the line, or npos.
size_t inlineCodeStart(std::string_view line, size_t start);

/// True when the statements of the line, from `start` on, end with a call HB_INLINE( ... ):
/// nothing but blanks, comments and a semicolon that continues the line follows it. The C code
/// of the call may then begin with the { that begins the next line.
bool endsWithInlineCall(std::string_view line, size_t start);

/// True when the line, whose first word begins at `start`, begins with {.
bool opensInlineCode(std::string_view line, size_t start);

/// The line after a call HB_INLINE( ... ) that begins with the { of its C code, its first word at
/// `start`: it is copied whole, as are the lines after it up to the } that closes that {, and
/// it ends the statement of the call.
void inlineCodeLine(Pass& pass, size_t start, LineResult& result);

/// Follows the C code of HB_INLINE from `from` to the end of the line or to the } that closes
/// its first {: strings, character constants and comments are passed over.
void followInlineCode(ModernState& modern, std::string_view line, size_t from);

/// Lines of a TEXT block, of embedded C and of a block comment are copied whole, up to the line
/// that ends the region. A TEXT block, opened by TEXT or by a text pragma, ends at ENDTEXT or at
/// #pragma __endtext.
void regionLine(Pass& pass, const Options& options, size_t start, LineResult& result);

/// A line that begins with /* and holds nothing but comments is copied whole.
bool isCommentOnly(std::string_view line, size_t start);

// Lines held back (modern_held.cpp).

/// Comment lines (and a routine's last RETURN) go to the routine's column when the next code line
/// starts a routine or a class: they are held back, with every line after them, until it shows.
void holdBack(Pass& pass, const Options& options, LineResult& result);

}  // namespace zarvel::format::modern_pass
