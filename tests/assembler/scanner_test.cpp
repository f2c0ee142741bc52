// The scanner: token dumps over tables of inputs for each mode and number form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "lex.h"
#include "parser.tab.h"
#include "symbol.h"
#include "voltax_support.h"

namespace {

// The test relies on the mnemonic tokens having consecutive codes from ACALL to XRL. A token
// numbered inside that range is dumped with an opcode, so adding one there changes the expected
// dumps.
bool is_mnemonic(int token) { return token >= ACALL && token <= XRL; }

// Turns one token into the text the tables compare: the token's name, then the member of value
// that belongs to this kind of token, such as NUMBER:255, SYMBOL:LOOP or MOV#31. Kinds without a
// value give the bare name. value must still hold what yylex stored for this very token, as
// another kind would read the wrong member.
std::string describe(int token, YYSTYPE& value) {
  std::string name = token_name(token);
  switch (token) {
    case NUMBER:
    case REG:
    case AREG: return name + ":" + std::to_string(value.num);
    case STRING: {
      // The caller of yylex owns a STRING's text, so it is taken over here and freed on return.
      // Describing the same token twice would free it twice.
      std::unique_ptr<std::string> text(value.str);
      return name + ":" + *text;
    }
    case SYMBOL:
    case SYMB_A:
    case SYMB_R: return name + ":" + value.sym->name;
    default:
      if (is_mnemonic(token)) return name + "#" + std::to_string(value.opc);
      return name;
  }
}

// Where the parser starts a pass: its location before the first token.
SourceLocation start_location() { return {1, 1, 1, 1}; }

struct Scan {
  std::string tokens;
  std::string err;
};

// Text as the main source t.asm of pass 1, with a console of its own; scanning starts
// once the test has set up the context.
class ScanRun {
 public:
  // Writes text by its size rather than as a C string, so NUL bytes reach the file, then rewinds
  // so that the scanner reads from the first byte.
  explicit ScanRun(const std::string& text) : source_(voltax_test::scratch_file()) {
    fwrite(text.data(), 1, text.size(), source_);
    rewind(source_);
    ctx.env.console = console.streams();
    ctx.source.file = "t.asm";
  }
  // A copy would hold the same FILE pointer, and both destructors would close it.
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;
  // The scanner is finished while its source is still open, and the file is closed after that.
  // This also runs when ScannerAbort leaves a test early.
  ~ScanRun() {
    scan_finish(ctx);
    fclose(source_);
  }
  // Kept apart from the constructor so that a caller can still change ctx, as scan does when it
  // predefines symbols.
  void start() { scan_start(ctx, source_); }
  // Lets a test ask how far the file has been read.
  FILE* source() const { return source_; }

 private:
  FILE* source_;

 public:
  // Declared before ctx, so it is destroyed after it: ctx.env.console refers to the streams this
  // object hands out.
  voltax_test::Console console;
  AsmContext ctx;
};

// The text without the line that holds part.
std::string without_line(const std::string& text, const std::string& part) {
  // Drops the first matching line together with its line feed. With "ab\ncd\nef\n" and "d", the
  // match is at 4, the line begins at 3 and ends at 5, and "ab\nef\n" is left. A match on the
  // first line begins at 0, and one on a last line without a line feed cuts to the end of the
  // text.
  const size_t at = text.find(part);
  if (at == std::string::npos) return text;
  const size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  const size_t end = text.find('\n', at);
  return text.substr(0, begin) + (end == std::string::npos ? "" : text.substr(end + 1));
}

// Scans text as a main source in pass 1 and dumps its tokens (the end token excluded);
// `symbols` are predefined (name, type, value).
Scan scan(const std::string& text, const std::vector<std::tuple<const char*, uint8_t, int32_t>>& symbols = {}) {
  ScanRun run(text);
  // The symbols must be in the table before scanning, because their types decide which token a
  // name gives and whether macro arguments follow it.
  for (const auto& [name, type, value] : symbols) predef_symb(run.ctx.symbols, name, type, value);
  run.start();
  std::string tokens;
  YYSTYPE value;
  SourceLocation location = start_location();
  // yylex returns 0 at the end of the input. The location is handed back in on every call, since
  // the scanner moves it on from where the previous token left it.
  for (int token; (token = yylex(&value, &location, run.ctx)) != 0;) {
    if (!tokens.empty()) tokens += ' ';
    tokens += describe(token, value);
  }
  // The texts hold no END, which their end says: not the scanner's tokens.
  return {tokens, without_line(run.console.err(), "Missing END directive")};
}

// One input with its expected dump and messages. The fields are C strings and end at the first
// NUL, so sources holding NUL bytes are tested apart with std::string. A case that gives no err
// demands that the scanner reports nothing.
struct TokenCase {
  const char* source;
  const char* tokens;
  const char* err = "";
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its source text
// instead of by the bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.source; }

class Tokens : public ::testing::TestWithParam<TokenCase> {};

// Tokens and messages are both compared whole, so an extra message fails a case even when its
// tokens are right.
TEST_P(Tokens, AreDumpedAsExpected) {
  const TokenCase& c = GetParam();
  Scan result = scan(c.source);
  EXPECT_EQ(result.tokens, c.tokens);
  EXPECT_EQ(result.err, c.err);
}

// Names come back in upper case, and a last line without a line feed still gives EOL. A directive
// after # at the start of a line matches without a word boundary, so #IFLAG is C_IF and LAG, while
// in an operand # IFLAG is a plain symbol. Plain keywords take the longest match: database is one
// symbol. An unsupported directive swallows its line up to EOL, whereas an unrecognized character
// is reported and skipped, and scanning goes on behind it.
INSTANTIATE_TEST_SUITE_P(
    Statements, Tokens,
    ::testing::Values(
        TokenCase{"mov a,#0FFh\n", "MOV#31 A ',' '#' NUMBER:255 EOL"},
        TokenCase{"MOV A,#0ffH", "MOV#31 A ',' '#' NUMBER:255 EOL"}, TokenCase{"NOP\r\nNOP\n", "NOP#35 EOL NOP#35 EOL"},
        TokenCase{"data database\n", "DATA SYMBOL:DATABASE EOL"},
        TokenCase{"loop: djnz r7,loop ; count\n", "SYMBOL:LOOP ':' DJNZ#14 REG:7 ',' SYMBOL:LOOP EOL"},
        TokenCase{"mov ar3,@r1 // C comment\n", "MOV#31 AREG:3 ',' '@' REG:1 EOL"},
        TokenCase{"jmp @a+dptr\n", "JMP#22 '@' A '+' DPTR EOL"},
        TokenCase{"break\nclr m\nmul ab\nmovc a,@a+pc\nsetb c\n",
                  "BRK#6 EOL CLR#9 M EOL MUL#34 AB EOL MOVC#32 A ',' '@' A '+' PC EOL SETB#45 C EOL"},
        TokenCase{"#IFLAG\n", "C_IF SYMBOL:LAG EOL"}, TokenCase{"mov a,# IFLAG\n", "MOV#31 A ',' '#' SYMBOL:IFLAG EOL"},
        TokenCase{"#define X 1\n.define Y\n#undef Z\n",
                  "C_DEFINE SYMBOL:X NUMBER:1 EOL D_DEFINE SYMBOL:Y EOL C_UNDEF SYMBOL:Z EOL"},
        TokenCase{".flag F, 1\n.byte 1\n.word 2\n", "FLAG SYMBOL:F ',' NUMBER:1 EOL DB NUMBER:1 EOL DW NUMBER:2 EOL"},
        TokenCase{".equ x,1\n", "'.' EQU SYMBOL:X ',' NUMBER:1 EOL"},
        TokenCase{"if ifn ifdef ifndef elseif elseifn elseifdef elseifndef else endif\n",
                  "IF IFN IFDEF IFNDEF ELSEIF ELSEIFN ELSEIFDEF ELSEIFNDEF ELSE ENDIF EOL"},
        TokenCase{"#if #ifdef #ifndef #elif #else #endif .if .else .endif\n",
                  "C_IF C_IFDEF C_IFNDEF C_ELIF C_ELSE C_ENDIF D_IF D_ELSE D_ENDIF EOL"},
        TokenCase{"#error \"x\"\n#warning 1\n#message y\n#pragma z\n",
                  "C_ERR NUMBER:120 EOL C_WARN NUMBER:1 EOL C_MESG SYMBOL:Y EOL C_PRAGMA SYMBOL:Z EOL"},
        TokenCase{"equ set bit code data edata idata fdata xdata sfr\n",
                  "EQU SET BIT CODE DATA EDATA IDATA FDATA XDATA SFR EOL"},
        TokenCase{"bseg cseg dseg eseg fseg iseg xseg at org ds dbit\n",
                  "BSEG CSEG DSEG ESEG FSEG ISEG XSEG AT ORG DS DBIT EOL"},
        TokenCase{"endm endmacro exitm local rept using name end\n", "ENDM ENDM EXITM LOCAL REPT USING NAME END EOL"},
        TokenCase{"public x, y\nnop\n", "EOL NOP#35 EOL", "ERROR #23 t.asm(1): Unsupported directive.\n"},
        TokenCase{"x | y || z\n", "SYMBOL:X '|' SYMBOL:Y OR SYMBOL:Z EOL"},
        TokenCase{"1 == 2 != 3 <> 4 <= 5 >= 6 < 7 > 8 = 9\n",
                  "NUMBER:1 EQ NUMBER:2 NE NUMBER:3 NE NUMBER:4 LE NUMBER:5 GE NUMBER:6 '<' NUMBER:7 '>' NUMBER:8 '=' "
                  "NUMBER:9 EOL"},
        TokenCase{"eq ne lt gt le ge and or xor mod not high low shl shr && << >>\n",
                  "EQ NE LT GT LE GE AND OR XOR MOD NOT HIGH LOW SHL SHR AND SHL SHR EOL"},
        TokenCase{"! # $ % & * + - ^ ~ , . / : @\n", "'!' '#' '$' '%' '&' '*' '+' '-' '^' '~' ',' '.' '/' ':' '@' EOL"},
        TokenCase{"(1)\n", "'(' NUMBER:1 ')' EOL"},
        TokenCase{"(1\n", "'(' NUMBER:1 EOL", "ERROR #12 t.asm(1): Unbalanced parantheses (missing closed).\n"},
        TokenCase{"1)\n", "NUMBER:1 EOL", "ERROR #12 t.asm(1): Unbalanced parantheses (missing open).\n"},
        TokenCase{"a ` b\n", "A SYMBOL:B EOL", "ERROR #1  t.asm(1): Unrecognized input.\n"},
        TokenCase{"x 'abc\n", "SYMBOL:X SYMBOL:ABC EOL", "ERROR #1  t.asm(1): Unrecognized input.\n"},
        TokenCase{"?a_1 _x\n", "SYMBOL:?A_1 SYMBOL:_X EOL"}, TokenCase{"\n\n", "EOL EOL"}, TokenCase{"", ""}));

// A final h wins over a 0b prefix: 0bh is 11 and 0b10h is B10h, or 2832. A leading 0 means octal
// as long as the digits allow it, so 010 is 8 but 019 is 19. Values wrap to 32 signed bits:
// 0ffffffffh is -1, 100000000h is 0 and 4294967297 is 1. A digit outside the radix costs one error
// per number and gives 0, so the parser still gets a NUMBER.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Tokens,
    ::testing::Values(
        TokenCase{"0b 0bh 0b10h 010 019 17q\n", "NUMBER:0 NUMBER:11 NUMBER:2832 NUMBER:8 NUMBER:19 NUMBER:15 EOL"},
        TokenCase{
            "0x1F 0X1f 0b101 101b 1b 377o 0377 089 12d 12\n",
            "NUMBER:31 NUMBER:31 NUMBER:5 NUMBER:5 NUMBER:1 NUMBER:255 NUMBER:255 NUMBER:89 NUMBER:12 NUMBER:12 EOL"},
        TokenCase{"0 00 7fh 0ffffffffh 100000000h 4294967297\n",
                  "NUMBER:0 NUMBER:0 NUMBER:127 NUMBER:-1 NUMBER:0 NUMBER:1 EOL"},
        TokenCase{"2b\n", "NUMBER:0 EOL", "ERROR #4  t.asm(1): Illegal digit for radix.\n"},
        TokenCase{"1e 12ab 8o 0x\n", "NUMBER:0 NUMBER:0 NUMBER:0 NUMBER:0 EOL",
                  "ERROR #4  t.asm(1): Illegal digit for radix.\nERROR #4  t.asm(1): Illegal digit for radix.\n"
                  "ERROR #4  t.asm(1): Illegal digit for radix.\nERROR #4  t.asm(1): Illegal digit for radix.\n"}));

// One or two characters make a number, the first one in the high byte: 'AB' is 65 * 256 + 66 =
// 16706. Bytes from 80h up count as negative, so 'A\x80' is 16640 - 128 = 16512. Escapes work
// between double quotes; between single quotes '\n' is two characters, 92 * 256 + 110 = 23662.
// After db, 'A' and 'ab' stay strings and mov is a symbol, until EOL restores the normal mode.
INSTANTIATE_TEST_SUITE_P(
    Literals, Tokens,
    ::testing::Values(
        TokenCase{"'A' 'AB' \"AB\" \"ABC\"\n", "NUMBER:65 NUMBER:16706 NUMBER:16706 STRING:\"ABC\" EOL"},
        TokenCase{"'''' 'it''s' ''\n", "NUMBER:39 STRING:'it's' STRING:'' EOL"},
        TokenCase{"\"\\n\" '\\n' \"\\\"\"\n", "NUMBER:10 NUMBER:23662 NUMBER:34 EOL"},
        TokenCase{"'\x80' 'A\x80'\n", "NUMBER:-128 NUMBER:16512 EOL"},
        TokenCase{"\"a\\tb\\\\c\"\n", "STRING:\"a\tb\\c\" EOL"},
        TokenCase{"'a\\', 'b'\n", "STRING:'a\\', ' SYMBOL:B EOL", "ERROR #1  t.asm(1): Unrecognized input.\n"},
        TokenCase{"\"x\\qy\"\n", "STRING:\"xqy\" EOL", "WARNING: t.asm (1), Invalid escape character: \\q.\n"},
        TokenCase{"db 'A', \"\", '''', 'ab'\n", "DB STRING:'A' ',' STRING:\"\" ',' NUMBER:39 ',' STRING:'ab' EOL"},
        TokenCase{"db mov, a\nmov\n", "DB SYMBOL:MOV ',' SYMBOL:A EOL MOV#31 EOL"},
        TokenCase{"db 1+2 ; x\n", "DB NUMBER:1 '+' NUMBER:2 EOL"}));

// A control is known by its full name or its short form, not by other prefixes: DA is P_DATE, but
// DAT is G_JUNK, which the scanner passes on without a message. Text in parentheses keeps its case
// and blanks and may come in several STRING tokens, split at inner parentheses; the double blank
// in the dump is the one that ends "My " plus the separator. A $ inside a statement is an ordinary
// operator.
INSTANTIATE_TEST_SUITE_P(
    Controls, Tokens,
    ::testing::Values(
        TokenCase{"$LIST NOSYMBOLS XREF\n", "G_LIST P_NOSYMBOLS P_XREF EOL"},
        TokenCase{"$TITLE(My (big) title) NOLIST\n",
                  "G_TITLE '(' STRING:My  STRING:(big STRING:) title ')' G_NOLIST EOL"},
        TokenCase{"$OBJECT NOLIST\n", "P_OBJECT STRING: NOLIST EOL"}, TokenCase{"$DA\n$DAT\n", "P_DATE EOL G_JUNK EOL"},
        TokenCase{"$ \tnolist ; off\n", "G_NOLIST EOL"},
        TokenCase{"$mod51 nomod51 mod52 nobuiltin notabs\n", "P_MOD51 P_NOMOD51 P_MOD52 P_NOBUILTIN P_NOTABS EOL"},
        TokenCase{"$ge nogen go li noli sa rs ej\n",
                  "G_GEN G_NOGEN G_GENONLY G_LIST G_NOLIST G_SAVE G_RESTORE G_EJECT EOL"},
        TokenCase{"$sb nosb xr noxr pi nopi oj(a) nooj\n",
                  "P_SYMBOLS P_NOSYMBOLS P_XREF P_NOXREF P_PAGING P_NOPAGING P_OBJECT '(' STRING:a ')' P_NOOBJECT EOL"},
        TokenCase{
            "$pl(60) pw(80) pr(x.lst) nopr\n",
            "P_PAGELENGTH '(' STRING:60 ')' P_PAGEWIDTH '(' STRING:80 ')' P_PRINT '(' STRING:x.lst ')' P_NOPRINT EOL"},
        TokenCase{"$error(bad; thing)\n", "G_ERROR '(' STRING:bad EOL",
                  "ERROR #12 t.asm(1): Unbalanced parantheses (missing closed).\n"},
        TokenCase{"$list )\n", "G_LIST EOL", "ERROR #37 t.asm(1): Unexpected input in control.\n"},
        TokenCase{"$title(a))\n", "G_TITLE '(' STRING:a ')' EOL", "ERROR #37 t.asm(1): Unexpected input in control.\n"},
        TokenCase{"$list bogus\n", "G_LIST G_JUNK EOL"},
        TokenCase{"mov a,$\njmp $+3\n", "MOV#31 A ',' '$' EOL JMP#22 '$' '+' NUMBER:3 EOL"}));

// Inside < > a semicolon is text, and blanks alone count as nothing, so "< >" and "<>" give the
// same tokens. Macro parameters keep their case while the macro's name is folded. A malformed
// include reports error 50 and leaves a bare EOL; a missing file or an empty name also gives FATAL
// after it.
INSTANTIATE_TEST_SUITE_P(
    OtherModes, Tokens,
    ::testing::Values(
        TokenCase{"ifb < >\nifb <>\n", "IFB '<' '>' EOL IFB '<' '>' EOL"},
        TokenCase{"ifnb <x; y> ; c\n", "IFNB '<' STRING:x; y '>' EOL"},
        TokenCase{"elseifb <x\n", "ELSEIFB '<' STRING:x EOL", "ERROR #33 t.asm(1): Unterminated string, expected >.\n"},
        TokenCase{"mymac macro a, B ; params\n", "SYMBOL:MYMAC MACRO STRING:a ',' STRING:B EOL"},
        TokenCase{"$include foo.inc\n", "EOL", "ERROR #50 t.asm(1): Expected one of [ ( < \" ] .\n"},
        TokenCase{"#include <foo.inc\n", "EOL", "ERROR #50 t.asm(1): Include string not terminated, expected >.\n"},
        TokenCase{".include \"foo.inc\n", "EOL", "ERROR #50 t.asm(1): Include string not terminated, expected \".\n"},
        TokenCase{"$ic(foo.inc\n", "EOL", "ERROR #50 t.asm(1): Include string not terminated, expected ).\n"},
        // An include that fails ends its line, then the pass.
        TokenCase{"#include <>\n", "EOL FATAL", "ERROR #0  t.asm(1): Missing include file.\n"},
        TokenCase{"#include \"no/such.inc\"\n", "EOL FATAL",
                  "ERROR #0  t.asm(1): Cound not find include file no/such.inc!.\n"}));

TEST(Scanner, MacroCallArgumentsAndExpressions) {
  // MAC1 must be known as a macro for its arguments to be split. Blanks separate strings, quotes
  // stay in the text, and the outer < > are removed, so <x,y>> leaves x,y>. The ! makes the comma
  // after it text, & comes as a token of its own, and % switches to expression tokens, so 1+2
  // arrives as numbers. The nop on the next line shows that the mode ends with the line.
  Scan result = scan("mac1 a b, \"q, r\" , <x,y>>, !,z&w, %1+2, ;c\nnop\n", {{"MAC1", ST_MACRO, 1}});
  EXPECT_EQ(result.tokens,
            "SYMBOL:MAC1 STRING:a STRING:b ',' STRING:\"q, r\" ',' STRING:x,y> ',' STRING:, STRING:z '&' STRING:w ',' "
            "'%' NUMBER:1 '+' NUMBER:2 ',' EOL NOP#35 EOL");
}

TEST(Scanner, RegisterAndAccumulatorAliasesComeBackAsTheirOwnTokens) {
  // The symbol's type picks the token, so the parser can tell an alias of a register from an
  // ordinary name. An undefined name stays SYMBOL.
  EXPECT_EQ(scan("accu counter other\n", {{"ACCU", ST_A, 0}, {"COUNTER", ST_REG, 5}}).tokens,
            "SYMB_A:ACCU SYMB_R:COUNTER SYMBOL:OTHER EOL");
}

TEST(Scanner, KeepsEveryLineWithItsLineFeedAndCountsLines) {
  FILE* source = voltax_test::scratch_file();
  fputs("first\r\n\tsecond\nlast", source);
  rewind(source);
  AsmContext ctx;
  scan_start(ctx, source);
  std::vector<std::string> lines;
  std::vector<int> numbers;
  YYSTYPE value;
  SourceLocation location = start_location();
  for (int token; (token = yylex(&value, &location, ctx)) != 0;) {
    if (token != EOL) continue;
    // At EOL the value refers to the whole source line. It is copied here because the loop goes on
    // scanning. The carriage return is kept, and the last line has the line feed it was given.
    lines.push_back(*value.line);
    numbers.push_back(location.first_line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first\r\n", "\tsecond\n", "last\n"}));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  // Counting starts at 1 and each of the three line ends adds one, including the end supplied for
  // the last line.
  EXPECT_EQ(ctx.source.line, 4);
  EXPECT_EQ(ctx.source.global_line, 4);
  scan_finish(ctx);
  fclose(source);
}

TEST(Scanner, ColumnsFollowBlanksTabsAndControls) {
  FILE* source = voltax_test::scratch_file();
  fputs("ab\tcd  e\n\t$ list\n", source);
  rewind(source);
  AsmContext ctx;
  scan_start(ctx, source);
  // The first column is inclusive and the last exclusive, so ab is {1, 3}. Tab stops are 8 columns
  // apart: the tab after ab, at column 3, leads to 9. An EOL starts where its line ends and has
  // last column 1, hence {14, 1}. On the second line the tab leads to 9, $ and a blank take 9 and
  // 10, and list is {11, 15}.
  std::vector<std::pair<int, int>> columns;
  YYSTYPE value;
  SourceLocation location = start_location();
  for (int token; (token = yylex(&value, &location, ctx)) != 0;)
    columns.emplace_back(location.first_column, location.last_column);
  // ab at 1, the tab moves to 9, cd at 9, e at 13; the newline resets to 1;
  // the control's column points at its name.
  EXPECT_EQ(columns, (std::vector<std::pair<int, int>>{{1, 3}, {9, 11}, {13, 14}, {14, 1}, {11, 15}, {15, 1}}));
  scan_finish(ctx);
  fclose(source);
}

TEST(Scanner, LinesUpToTheBufferLimitAreScanned) {
  // The longest line that fits with its own line feed: kReadBufferSize - 2 characters, or
  // kReadBufferSize - 1 with the line feed.
  std::string line(kReadBufferSize - 2, 'x');
  Scan result = scan(line + "\n");
  EXPECT_EQ(result.tokens, "SYMBOL:" + std::string(kReadBufferSize - 2, 'X') + " EOL");
}

TEST(Scanner, ALineThatDoesNotFitTheBufferEndsTheRun) {
  std::string line(kReadBufferSize - 1, 'x');
  // One character more than the previous test. The exception passes through scan, whose ScanRun
  // still closes the file while the stack unwinds.
  EXPECT_THROW(scan(line + "\n"), ScannerAbort);
}

// A last line without a line feed may be one character longer: the line feed it is
// given does not count.
TEST(Scanner, ALastLineWithoutLineFeedFitsWithoutTheOneItIsGiven) {
  std::string line(kReadBufferSize - 1, 'x');
  EXPECT_EQ(scan(line).tokens, "SYMBOL:" + std::string(kReadBufferSize - 1, 'X') + " EOL");
  EXPECT_THROW(scan(line + "x"), ScannerAbort);
}

// A carriage return before the line feed is one of the line's characters.
TEST(Scanner, ACarriageReturnCountsTowardTheLimit) {
  // With the carriage return this makes kReadBufferSize - 2 characters, exactly the limit, so the
  // one x added below is too much.
  const std::string line(kReadBufferSize - 3, 'x');
  EXPECT_EQ(scan(line + "\r\n").tokens, "SYMBOL:" + std::string(kReadBufferSize - 3, 'X') + " EOL");
  EXPECT_THROW(scan(line + "x\r\n"), ScannerAbort);
}

// A line too long for the read buffer ends the run as soon as the scanner has read that
// much of it, whatever its bytes: what follows is never read (an endless source ends).
TEST(Scanner, ALineTooLongStopsTheReadingWhateverItsBytes) {
  // These bytes fall under different rules of the scanner: a name, a blank, a comment, or nothing
  // it recognizes. The limit has to hold in each of them, also where the text would be skipped
  // rather than returned.
  for (const char byte : {'x', '\0', kNulStandIn, '\r', ' ', ';'}) {
    ScanRun run("nop\n" + std::string(100000, byte) + "\nnop\n");
    run.start();
    YYSTYPE value;
    SourceLocation location = start_location();
    std::string message;
    // If nothing is thrown, message stays empty and the comparison below fails.
    try {
      while (yylex(&value, &location, run.ctx) != 0) {
      }
    } catch (const ScannerAbort& abort) {
      message = abort.what();
    }
    // The long line is the second one, after nop. The 16382 is spelled out here, so it has to be
    // changed along with kReadBufferSize.
    EXPECT_EQ(message, "t.asm(2): Line too long: a line may hold up to 16382 characters") << static_cast<int>(byte);
    // The source is more than 100000 bytes long. A position within two buffer sizes shows that the
    // scanner stopped early instead of reading the line to its end and then complaining.
    EXPECT_LE(ftell(run.source()), 2 * kReadBufferSize) << static_cast<int>(byte);
  }
}

// NUL bytes are characters like any other: a literal, an argument or a control text
// holds them where the source did, beside the bytes the scanner reads in their place.
TEST(Scanner, NulBytesComeBackInEveryMode) {
  using namespace std::string_literals;
  // The s suffix keeps the length of a literal that holds NUL bytes; without it the string would
  // end at the first one. A digit from 0 to 7 directly after \0 would become part of the octal
  // escape, so new cases need care there. In the first case '\0A' is 0 * 256 + 65 = 65.
  const struct {
    std::string source;
    std::string tokens;
  } cases[] = {
      {"'\0' '\0A' '\0\x01' '\x01'\n"s, "NUMBER:0 NUMBER:65 NUMBER:1 NUMBER:1 EOL"},
      {"db \"a\0b\x01\", '\0'\n"s, "DB STRING:\"a\0b\x01\" ',' STRING:'\0' EOL"s},
      {"$title(a\0b) list\n"s, "G_TITLE '(' STRING:a\0b ')' G_LIST EOL"s},
      {"ifb <\0>\n"s, "IFB '<' STRING:\0 '>' EOL"s},
      {"mac1 a\0b, <\0\x01>\n"s, "SYMBOL:MAC1 STRING:a\0b ',' STRING:\0\x01 EOL"s},
      {"nop ; \0\0\nnop\n"s, "NOP#35 EOL NOP#35 EOL"},
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.source, {{"MAC1", ST_MACRO, 1}}).tokens, c.tokens) << c.source;
}

// The scanner's work over a source in pass 1, and over a macro body played from its
// first line when one is given.
int64_t scanning_work(const std::string& text, const std::string& body) {
  ScanRun run(text);
  run.start();
  if (!body.empty()) {
    // The macro body is put on after scanning has started, so its text is read ahead of the
    // source.
    EXPECT_TRUE(switch_macro(run.ctx, "M", body, 0, 1));
  }
  YYSTYPE value;
  SourceLocation location = start_location();
  for (int token; (token = yylex(&value, &location, run.ctx)) != 0;)
    if (token == STRING) delete value.str;
  // The counter lives in the context, so it is read before run is destroyed.
  return run.ctx.scanner.work;
}

// Reading a run of NUL bytes is work in proportion to its length, as for any other byte,
// in every place one can stand: 4 times the bytes take about 4 times the work, where a
// scanner that matched a token again from its start at each NUL took 16 times.
TEST(Scanner, NulBytesAreReadInWorkInProportionToThem) {
  using namespace std::string_literals;
  // The texts are functions of the number of NUL bytes, so that one case can be built at two sizes
  // with the same shape. The lambdas capture nothing and therefore convert to these plain
  // pointers.
  struct WorkCase {
    const char* what;
    std::string (*source)(std::size_t nuls);
    std::string (*body)(std::size_t nuls);
  };
  const auto none = [](std::size_t) { return ""s; };
  const WorkCase cases[] = {
      {"a comment", [](std::size_t n) { return "nop ;" + std::string(n, '\0') + "\nnop\n"; }, none},
      {"a string", [](std::size_t n) { return "db \"" + std::string(n, '\0') + "\"\n"; }, none},
      {"bytes no rule takes", [](std::size_t n) { return std::string(n, '\0') + "\n"; }, none},
      {"lines of them", [](std::size_t n) { return std::string(n / 8, '\0') + "\n" + std::string(n / 8 * 7, '\0'); },
       none},
      {"a macro body", [](std::size_t) { return "nop\n"s; },
       [](std::size_t n) { return ";" + std::string(n, '\0') + "\n"; }},
  };
  // Four times this is 8000 bytes, which still fits on one line; beyond the line limit the scanner
  // would throw instead of measuring.
  constexpr std::size_t kBytes = 2000;
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t work = scanning_work(c.source(kBytes), c.body(kBytes));
    const int64_t four_times = scanning_work(c.source(4 * kBytes), c.body(4 * kBytes));
    // At least one unit of work per byte, which shows that the counter really sees the NUL bytes.
    // Without this, a counter that missed them would pass the next check.
    EXPECT_GE(work, int64_t{kBytes});
    // The factor 5 leaves some room above the 4 of proportional work and is far below the 16 of
    // quadratic work.
    EXPECT_LT(four_times, 5 * work) << work;
  }
}

TEST(DoAscii, ResolvesEscapesOnlyBetweenDoubleQuotes) {
  // The results keep their enclosing quotes. Between single quotes a backslash is an ordinary
  // character and a doubled quote becomes one, but '' alone is the empty string and stays as it
  // is. The \0 case gives its length of 5, because a std::string made from the bare literal would
  // stop at the NUL.
  struct {
    const char* text;
    char quote;
    std::string result;
  } const cases[] = {
      {"\"\\a\\b\\f\\n\\r\\t\\v\\\\\\'\"", '"', std::string("\"\a\b\f\n\r\t\v\\'\"")},
      {"\"a\\0b\"", '"', std::string("\"a\0b\"", 5)},
      {"'a\\nb'", '\'', "'a\\nb'"},
      {"'it''s'", '\'', "'it's'"},
      {"''", '\'', "''"},
      {"\"\"", '"', "\"\""},
  };
  AsmContext ctx;
  for (const auto& c : cases) EXPECT_EQ(do_ascii(ctx, c.text, c.quote), c.result) << c.text;
}

}  // namespace
