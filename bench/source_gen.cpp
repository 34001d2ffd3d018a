// Generates xBase programs as people write them: nested IF, DO WHILE, DO CASE and FOR
// structures, statements, comment lines, TEXT blocks and blank lines, indented in several
// styles (or not at all), keywords in capitals, small letters or abbreviated.
#include "source_gen.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace zarvel::bench {
namespace {

// splitmix64: small, fast and the same everywhere.
struct Random {
  // Each draw moves this on, so the order and number of draws decide the text: one draw more or
  // less changes what follows for the same seed.
  uint64_t state;

  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must be above 0, as it is the divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int perThousand) { return below(1000) < perThousand; }
};

// The order counts: addCloser takes the next kind, wrapping after the last, to find a wrong
// closing keyword.
enum class Kind : uint8_t { If, DoWhile, DoCase, For };

// One entry of the stack Generator::open. writeStep counts `lines` up to `budget`, then
// branchOrClose either starts a new branch with fresh counts or removes the entry.
struct OpenStructure {
  Kind kind;
  int lines = 0;            ///< lines written in the present branch
  int budget = 0;           ///< lines the present branch should get
  int branches = 0;         ///< ELSEIF or CASE branches so far
  bool lastBranch = false;  ///< ELSE or OTHERWISE seen
};

template <size_t N>
using Words = std::array<std::string_view, N>;

constexpr Words<16> kVariables = {
    "nTotal", "nCount", "cCustName", "lFound", "i",     "nLineNo", "nRecord", "cSeekKey",
    "dToday", "aItems", "nSumNet",   "cLine",  "nPage", "lDone",   "nAmount", "nChoice"};
constexpr Words<8> kFields = {"cust->name", "cust->balance", "inv->amount", "inv->date",
                              "item->qty",  "item->price",   "FIELD->code", "cust->city"};
constexpr Words<10> kFunctions = {"TRIM", "UPPER", "LEN",     "STR",   "SUBSTR",
                                  "VAL",  "DTOC",  "ALLTRIM", "EMPTY", "ROUND"};
constexpr Words<18> kProse = {"compute", "the",    "totals", "for",     "each",  "customer",
                              "record",  "check",  "index",  "first",   "print", "report",
                              "page",    "header", "skip",   "deleted", "and",   "then"};
constexpr Words<6> kTables = {"customer", "invoice", "items", "stock", "ledger", "vendors"};

// The state that the writing functions share. A line is put together in `line` (`length` bytes so
// far), endLine moves it to `block` (`used` bytes so far), and flush hands the block to the sink.
// The size of `open` is the present nesting depth and so sets the indentation. `options` is a
// reference, so the caller's object must outlive the generator.
struct Generator {
  const SourceOptions& options;
  SourceSink sink;
  void* context;
  Random random;
  std::vector<OpenStructure> open;
  int64_t total = 0;
  int indentWidth = 3;  ///< of the input itself; -1 for one tab a level
  // Calls of beginLine left before the indent style is drawn again. Starting at 0 makes the first
  // call draw one, which replaces the default of indentWidth.
  int styleLeft = 0;
  size_t used = 0;
  std::array<char, 64 * 1024> block{};
  size_t length = 0;
  std::array<char, 2048> line{};
};

void flush(Generator& g) {
  if (g.used > 0) g.sink(g.context, g.block.data(), g.used);
  g.used = 0;
}

void add(Generator& g, std::string_view text) {
  // Text that does not fit is cut off. The 8 bytes held back leave room for the CR and LF that
  // endLine stores without going through here.
  size_t take = std::min(text.size(), g.line.size() - 8 - g.length);
  std::memcpy(g.line.data() + g.length, text.data(), take);
  g.length += take;
}

// Takes the digits from the low end and then adds them in reverse: 207 is stored as 7, 0, 2. The
// do loop makes 0 come out as one digit. The number must not be negative.
void addNumber(Generator& g, int number) {
  std::array<char, 16> digits;
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0)
    add(g, {&digits[--count], 1});
}

template <size_t N>
void addAny(Generator& g, const Words<N>& words) {
  add(g, words[static_cast<size_t>(g.random.below(static_cast<int>(N)))]);
}

// A keyword as people type it: mostly capitals, sometimes small letters or a capital first
// letter, and abbreviated to `shortest` or more characters when one is allowed.
void addKeyword(Generator& g, std::string_view keyword, size_t shortest = 0) {
  // Holds keywords of up to 16 characters; a longer one would overrun the copy below.
  std::array<char, 16> word;
  size_t size = keyword.size();
  if (shortest > 0 && g.random.chance(80)) {
    // `shortest` must be less than the keyword's length, or below would get 0. The full length is
    // not drawn here: ENDTEXT with 4 gives 4 to 6 characters, WHILE with 4 always WHIL.
    size = shortest + static_cast<size_t>(g.random.below(static_cast<int>(size - shortest)));
  }
  std::memcpy(word.data(), keyword.data(), size);
  int style = g.random.below(100);
  for (size_t i = 0; i < size; ++i) {
    // Of 100 styles, 0 to 5 make the whole word small, 6 to 8 all but its first letter, and the
    // rest leave the capitals.
    bool small = style < 6 || (style < 9 && i > 0);
    if (small && word[i] >= 'A' && word[i] <= 'Z') word[i] = static_cast<char>(word[i] + 32);
  }
  add(g, {word.data(), size});
}

// Starts a line at `depth` levels. Lines that set `length` to 0 themselves, such as blank lines
// and the content of TEXT blocks, get no indentation and do not count towards the change of style.
void beginLine(Generator& g, size_t depth) {
  g.length = 0;
  if (--g.styleLeft <= 0) {
    constexpr std::array<int, 6> kWidths = {3, 3, 4, 2, -1, 3};
    g.indentWidth = kWidths[static_cast<size_t>(g.random.below(6))];
    g.styleLeft = 300 + g.random.below(1200);
  }
  // Depth 3 at width 4 gives 12 blanks, in tab style 3 tabs. About 3 lines in 100 then draw 0 to 2
  // extra ones, so that some stand slightly off.
  size_t blanks = g.indentWidth < 0 ? depth : depth * static_cast<size_t>(g.indentWidth);
  if (g.random.chance(30)) blanks += static_cast<size_t>(g.random.below(3));
  // The limit of 200 matters for deep nesting, where 90 levels of 3 would take 270 columns.
  for (size_t i = 0; i < blanks && g.length < 200; ++i) {
    g.line[g.length++] = g.indentWidth < 0 ? '\t' : ' ';
  }
}

void endLine(Generator& g) {
  if (g.random.chance(15)) add(g, g.random.chance(500) ? "  " : "\t");
  if (g.options.crlf) g.line[g.length++] = '\r';
  g.line[g.length++] = '\n';
  // Flushing before the copy keeps lines whole, so each block given to the sink ends at a line
  // end. A line has at most 2048 bytes and therefore fits an empty block.
  if (g.used + g.length > g.block.size()) flush(g);
  std::memcpy(g.block.data() + g.used, g.line.data(), g.length);
  g.used += g.length;
  // Counts bytes still waiting in the block too, so generateSource can compare it with the wanted
  // size without flushing.
  g.total += static_cast<int64_t>(g.length);
}

void addCondition(Generator& g) {
  switch (g.random.below(6)) {
    case 0:
      addAny(g, kVariables);
      add(g, " > ");
      addNumber(g, g.random.below(100));
      break;
    case 1:
      add(g, ".NOT. EOF()");
      break;
    case 2:
      addAny(g, kFields);
      add(g, " < 0 .AND. lFound");
      break;
    case 3:
      add(g, "EMPTY(");
      addAny(g, kVariables);
      add(g, ")");
      break;
    case 4:
      addAny(g, kVariables);
      add(g, " == \"A\"");
      break;
    default:
      add(g, "nChoice = ");
      addNumber(g, g.random.below(9) + 1);
      break;
  }
}

void addLongText(Generator& g) {
  add(g, "cText := \"");
  // 40 to 139 words of at most 8 letters and a blank are 1251 bytes at most, so the closing quote
  // still fits after the deepest indentation.
  int words = 40 + g.random.below(100);
  for (int i = 0; i < words; ++i) {
    addAny(g, kProse);
    add(g, " ");
  }
  add(g, "\"");
}

void writeStatement(Generator& g) {
  beginLine(g, g.open.size());
  // The option is tested first, so without oddities no number is drawn here.
  if (g.options.oddities && g.random.chance(2)) {
    addLongText(g);
    endLine(g);
    return;
  }
  switch (g.random.below(16)) {
    case 0:
      addAny(g, kVariables);
      add(g, " := ");
      addAny(g, kVariables);
      add(g, " + ");
      addNumber(g, g.random.below(1000));
      break;
    case 1:
      add(g, "? \"Total for the customer: \" + TRIM(");
      addAny(g, kFields);
      add(g, ")");
      break;
    case 2:
      add(g, "REPLACE ");
      addAny(g, kFields);
      add(g, " WITH ");
      addAny(g, kVariables);
      break;
    case 3:
      add(g, "@ ");
      addNumber(g, g.random.below(25));
      add(g, ", ");
      addNumber(g, g.random.below(80));
      add(g, " SAY \"Customer name:\" GET ");
      addAny(g, kVariables);
      break;
    case 4:
      add(g, g.random.chance(300) ? "SKIP && next record" : "SKIP");
      break;
    case 5:
      add(g, "USE ");
      addAny(g, kTables);
      add(g, " INDEX ");
      addAny(g, kTables);
      break;
    case 6:
      add(g, "SELECT ");
      addNumber(g, g.random.below(9) + 1);
      break;
    case 7:
      add(g, "STORE 0 TO ");
      addAny(g, kVariables);
      break;
    case 8:
      addAny(g, kVariables);
      add(g, "++");
      break;
    case 9:
      // Like FORMAT further down, this begins with the letters of an opening keyword but opens
      // nothing, so g.open stays as it is.
      add(g, "DO ");
      addAny(g, kTables);
      add(g, "_upd WITH ");
      addAny(g, kVariables);
      break;
    case 10:
      add(g, "SEEK cSeekKey + DTOS(dToday)");
      break;
    case 11:
      add(g, "APPEND BLANK");
      if (g.random.chance(500)) add(g, "  && new record");
      break;
    case 12:
      addAny(g, kVariables);
      add(g, " = ");
      addAny(g, kFunctions);
      add(g, "(");
      addAny(g, kVariables);
      add(g, ")");
      break;
    case 13:
      add(g, g.random.chance(500) ? "FORMAT := 2" : "RETURN nTotal");
      break;
    // These tabs come after the indentation from beginLine, so a line indented with blanks mixes
    // both.
    case 14:
      add(g, "\tnSum\t+= ");
      addAny(g, kFields);
      break;
    default:
      add(g, "LOCAL ");
      addAny(g, kVariables);
      add(g, " := SPACE(");
      addNumber(g, g.random.below(80));
      add(g, ")");
      break;
  }
  endLine(g);
}

void addProse(Generator& g, int least) {
  int words = least + g.random.below(5);
  for (int i = 0; i < words; ++i) {
    if (i > 0) add(g, " ");
    addAny(g, kProse);
  }
}

void writeComment(Generator& g) {
  beginLine(g, g.open.size());
  switch (g.random.below(6)) {
    case 0:
    case 1:
      add(g, "* ");
      addProse(g, 2);
      break;
    case 2:
      add(g, "** ------------------------");
      break;
    case 3:
      add(g, "&& ");
      addProse(g, 1);
      break;
    case 4:
      addKeyword(g, "NOTE");
      add(g, " ");
      addProse(g, 2);
      break;
    default:
      add(g, g.random.chance(300) ? "*" : "*!* nOld := 0");
      break;
  }
  endLine(g);
}

void writeBlank(Generator& g) {
  g.length = 0;
  if (g.random.chance(150)) add(g, g.random.chance(500) ? "   " : "\t ");
  endLine(g);
}

// The block is complete when this returns and never enters g.open. Its content may begin with IF
// or *, which is plain text there and needs no closing.
void writeTextBlock(Generator& g) {
  beginLine(g, g.open.size());
  addKeyword(g, "TEXT");
  if (g.random.chance(300)) add(g, " TO PRINTER");
  endLine(g);
  int lines = 2 + g.random.below(7);
  for (int i = 0; i < lines; ++i) {
    g.length = 0;
    // Takes the first 0 to 9 characters of the literal, which has 10 blanks.
    add(g, std::string_view("          ", static_cast<size_t>(g.random.below(10))));
    if (g.random.chance(150)) add(g, g.random.chance(500) ? "IF this is shown " : "* ");
    addProse(g, 3);
    endLine(g);
  }
  beginLine(g, g.open.size());
  addKeyword(g, "ENDTEXT", 4);
  endLine(g);
}

// A multi-line code block at the present depth: its body one level in (now and then under
// the {| or at the opening line's column), statements, an IF and at times a block inside it,
// and the } that closes it at the opening line's column or at the body's.
void writeCodeBlock(Generator& g, size_t depth, int nesting) {
  // `nesting` starts at 0 and blocks inside are written only below 2, so at most three stand in
  // one another. Neither the blocks nor their IFs enter g.open: each is closed here, and `depth`
  // is passed along instead.
  beginLine(g, depth);
  bool call = g.random.chance(500);
  add(g, call ? "AEval( aItems, {| x, n |" : "bAction := {| x |");
  endLine(g);
  size_t body = g.random.chance(100) ? depth : depth + 1;
  int lines = 1 + g.random.below(5);
  for (int i = 0; i < lines; ++i) {
    if (nesting < 2 && g.random.chance(150)) {
      writeCodeBlock(g, body, nesting + 1);
    } else if (g.random.chance(250)) {
      beginLine(g, body);
      add(g, "IF x > 0");
      endLine(g);
      beginLine(g, body + 1);
      add(g, "? x");
      endLine(g);
      beginLine(g, body);
      add(g, "ENDIF");
      endLine(g);
    } else {
      beginLine(g, body);
      add(g, g.random.chance(300) ? "RETURN x" : "nTotal += x");
      endLine(g);
    }
  }
  beginLine(g, g.random.chance(200) ? body : depth);
  // `call` is kept from the opening line because AEval( also needs its parenthesis closed.
  add(g, call ? "} )" : "}");
  endLine(g);
}

// The line that opens `kind`; a DO CASE brings its first CASE with it.
void openStructure(Generator& g, Kind kind) {
  // Written before the push below, so the opening line stands at the outer depth and what follows
  // it one level deeper.
  beginLine(g, g.open.size());
  switch (kind) {
    case Kind::If:
      addKeyword(g, "IF");
      add(g, " ");
      addCondition(g);
      break;
    case Kind::DoWhile:
      addKeyword(g, "DO");
      add(g, " ");
      addKeyword(g, "WHILE", 4);
      add(g, " ");
      addCondition(g);
      break;
    case Kind::DoCase:
      addKeyword(g, "DO");
      add(g, " ");
      addKeyword(g, "CASE");
      break;
    case Kind::For:
      addKeyword(g, "FOR");
      add(g, g.random.chance(500) ? " i = 1 TO " : " j := nStart TO ");
      addNumber(g, g.random.below(200) + 1);
      break;
  }
  endLine(g);
  // The first branch gets a budget of 2 to 17 steps.
  g.open.push_back({kind, 0, 2 + g.random.below(16), 0, false});
  if (kind == Kind::DoCase) {
    // The structure is already on the stack, so size() - 1 puts CASE in the column of its DO CASE.
    // This first CASE is not counted in `branches`.
    beginLine(g, g.open.size() - 1);
    addKeyword(g, "CASE");
    add(g, " ");
    addCondition(g);
    endLine(g);
  }
}

void openRandomStructure(Generator& g) {
  int pick = g.random.below(100);
  Kind kind = pick < 45   ? Kind::If
              : pick < 65 ? Kind::For
              : pick < 85 ? Kind::DoWhile
                          : Kind::DoCase;
  openStructure(g, kind);
}

// The closing keyword of an IF, FOR or DO WHILE; now and then, with oddities, a wrong one.
void addCloser(Generator& g, Kind kind) {
  if (g.options.oddities && g.random.chance(1))
    kind = static_cast<Kind>((static_cast<int>(kind) + 1) % 4);
  switch (kind) {
    case Kind::If:
      addKeyword(g, "ENDIF", 4);
      break;
    case Kind::DoWhile:
      addKeyword(g, "ENDDO", 4);
      break;
    case Kind::For:
      addKeyword(g, "NEXT");
      if (g.random.chance(300)) add(g, " i");
      break;
    case Kind::DoCase:
      addKeyword(g, "ENDCASE", 4);
      break;
  }
}

// Starts another branch of the innermost structure, or closes it when `closing` is set or it
// has had its branches.
void branchOrClose(Generator& g, bool closing) {
  // g.open must not be empty. The reference stays valid because nothing is pushed before its last
  // use.
  OpenStructure& top = g.open.back();
  // At most four branches follow the first, each with a chance of 40 in 100, and none after ELSE
  // or OTHERWISE.
  bool more = !closing && !top.lastBranch && top.branches < 4 && g.random.chance(400);
  size_t depth = g.open.size() - 1;
  beginLine(g, depth);
  if (more && top.kind == Kind::If) {
    bool last = g.random.chance(600);
    addKeyword(g, last ? "ELSE" : "ELSEIF");
    if (!last) {
      add(g, " ");
      addCondition(g);
    }
    top.lastBranch = last;
  } else if (more && top.kind == Kind::DoCase) {
    bool last = g.random.chance(300);
    if (last) {
      addKeyword(g, "OTHERWISE", 4);
    } else {
      addKeyword(g, "CASE");
      add(g, " ");
      addCondition(g);
    }
    top.lastBranch = last;
  } else {
    // FOR and DO WHILE have no branches but may arrive with `more` set. Without this reset their
    // closing keyword would be written and the entry left on the stack.
    more = false;
    addCloser(g, top.kind);
  }
  endLine(g);
  if (more) {
    ++top.branches;
    top.lines = 0;
    top.budget = 1 + g.random.below(8);
  } else {
    g.open.pop_back();
  }
}

// With oddities: a closing keyword with nothing open, then an IF that brings the level back.
void writeStrayCloser(Generator& g) {
  beginLine(g, 0);
  constexpr Words<4> kStray = {"ENDIF", "ELSE", "CASE", "OTHERWISE"};
  addAny(g, kStray);
  endLine(g);
  beginLine(g, 0);
  add(g, "IF .T.");
  endLine(g);
  // `lastBranch` is set, so this IF gets no ELSE and goes straight to its closing keyword after 3
  // steps.
  g.open.push_back({Kind::If, 0, 3, 0, true});
}

// With oddities: structures nested far deeper than any indentation can show.
void writeDeepNest(Generator& g) {
  // Only what is opened here is closed again. From level 2 that makes 88 opening lines, 88
  // statements and 88 closing lines, whatever maxDepth says.
  size_t floor = g.open.size();
  while (g.open.size() < 90) {
    openStructure(g, g.random.chance(500) ? Kind::If : Kind::For);
    writeStatement(g);
  }
  while (g.open.size() > floor)
    branchOrClose(g, true);
}

// Writes one step, which may be several lines: a whole TEXT block, code block or deep nest uses up
// just one unit of the budget.
void writeStep(Generator& g, size_t maxDepth) {
  if (!g.open.empty() && g.open.back().lines >= g.open.back().budget) {
    branchOrClose(g, false);
    return;
  }
  // Must come before a structure is opened, since back() would then be the new one and the
  // enclosing branch would not be charged.
  if (!g.open.empty()) ++g.open.back().lines;
  int pick = g.random.below(1000);
  // At maxDepth these picks fall through to the comment case, so comments rise from 75 to 210 in
  // 1000 steps. In the same way, picks of switched-off options end up as statements.
  if (pick < 135 && g.open.size() < maxDepth) {
    openRandomStructure(g);
  } else if (pick < 210) {
    writeComment(g);
  } else if (pick < 290) {
    writeBlank(g);
  } else if (pick < 295) {
    writeTextBlock(g);
  } else if (g.options.codeBlocks && pick < 310) {
    writeCodeBlock(g, g.open.size(), 0);
  } else if (g.options.oddities && pick == 999 && g.random.chance(200)) {
    if (g.open.empty()) {
      writeStrayCloser(g);
    } else {
      writeDeepNest(g);
    }
  } else {
    writeStatement(g);
  }
}

}  // namespace

int64_t generateSource(const SourceOptions& options, SourceSink sink, void* context) {
  // The braces fill the members in order up to `open`; the buffers and counters keep their
  // defaults.
  Generator g{options, sink, context, {options.seed}, {}};
  size_t maxDepth = 6;
  while (g.total < options.bytes) {
    // A new limit is drawn only with nothing open, so it holds for a whole outermost structure.
    // The first pass already replaces the 6.
    if (g.open.empty()) maxDepth = g.random.chance(100) ? 9 : 5;
    writeStep(g, maxDepth);
  }
  // Each call removes exactly one entry, so the loop ends. The closing lines come on top of the
  // wanted size, which is why the result can exceed it.
  while (!g.open.empty())
    branchOrClose(g, true);
  // Hands over the last, partly filled block. With a size of 0 nothing was written, so the sink is
  // not called and 0 is returned.
  flush(g);
  return g.total;
}

}  // namespace zarvel::bench
