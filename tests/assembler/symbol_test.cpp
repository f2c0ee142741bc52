// The symbol table: hashing, case, move to front, name order, the predefined
// names and the two listings as golden text.
#include <gtest/gtest.h>

#include <cstring>

#include "hash.h"
#include "symbol.h"
#include "voltax_support.h"

namespace {

// Checks the symbol table and the listings printed from it by calling the table's functions
// directly, with no source being assembled. GoogleTest builds a new fixture for every test, so
// each one starts with its own context, and no symbol or page count carries over. The tests fill
// the table through lookup_symb, which enters a name it does not find, and then set the symbol's
// fields through the returned pointer. The listing tests print into a scratch file and compare the
// text that comes back, so a change of one column in a listing shows up here.
class SymbolTable : public ::testing::Test {
 protected:
  // Title and width both end up in the page header: the paging tests expect "T" centred in a line
  // of exactly 72 characters.
  void SetUp() override {
    ctx_.info.list_title = "T";
    ctx_.info.page_width = 72;
  }
  // The `::` is needed because the member hides the free function of the same name; without it the
  // call would look for a member taking two arguments.
  Symbol* lookup_symb(const char* name) { return ::lookup_symb(ctx_.symbols, name); }
  void predef_symb(const char* name, uint8_t type, int32_t value) { ::predef_symb(ctx_.symbols, name, type, value); }
  // Writes the fields directly, so a test can give a symbol any type, value and line. Defining a
  // name again changes the same symbol.
  Symbol* define(const char* name, uint8_t type, int32_t value, int32_t line) {
    Symbol* symbol = lookup_symb(name);
    symbol->type = type;
    symbol->value = value;
    symbol->line = line;
    symbol->def_mode = DEF_FIXED;
    return symbol;
  }
  // Runs a listing into a file and returns its text.
  template <typename Print>
  std::string listing(Print print) {
    FILE* file = voltax_test::scratch_file();
    ctx_.listing.stream = file;
    print(file);
    // The context must not go on pointing at the stream once that has been handed over for
    // reading.
    ctx_.listing.stream = nullptr;
    return voltax_test::read_stream(file);
  }
  AsmContext ctx_;
  // An alias for the context's own page counter. The tests that expect page headers pass its
  // address, so the number they check and the one in the context are the same.
  int& page_n = ctx_.listing.page;
};

TEST(Hash, IsLookup3WithTheTableSeed) {
  EXPECT_EQ(hashlittle("", 0, 0), 0xdeadbeefu);
  // An empty key returns the initial state unmixed, 0xdeadbeef + length + seed. Here that is
  // 0xdeadbeef twice, cut to 32 bits: 0xbd5b7dde.
  EXPECT_EQ(hashlittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
  EXPECT_EQ(hashlittle("Four score and seven years ago", 30, 0), 0x17770551u);
  EXPECT_EQ(hashlittle("Four score and seven years ago", 30, 1), 0xcd628161u);
  // The mask keeps the low 13 bits, so bucket numbers run from 0 to 8191.
  EXPECT_EQ(hash("LOOP"), hashlittle("LOOP", 4, 0x12345678) & 0x1FFF);
}

TEST_F(SymbolTable, NamesMeetWhateverTheirCase) {
  Symbol* lower = lookup_symb("counter");
  // The hash has to ignore case as well as the comparison: two spellings in different buckets
  // would never be compared.
  EXPECT_EQ(hash("counter"), hash("COUNTER"));
  EXPECT_EQ(lookup_symb("COUNTER"), lower);
  EXPECT_EQ(lookup_symb("Counter"), lower);
  // The spelling of the first lookup stays; later ones do not rewrite it.
  EXPECT_STREQ(lower->name, "counter");
  EXPECT_TRUE(same_name("abc_?1", "ABC_?1"));
  EXPECT_FALSE(same_name("ab", "abc"));
}

TEST_F(SymbolTable, NewNamesAreUndefinedAndAFoundOneMovesToTheFront) {
  // Two names of one bucket.
  std::string first = "S0";
  std::string second;
  // Starts at 1 so that S0 cannot be found as its own partner. Only hashes are computed here, so
  // the candidates that are passed over never enter the table.
  for (int i = 1; second.empty(); ++i) {
    std::string candidate = "S" + std::to_string(i);
    if (hash(candidate.c_str()) == hash(first.c_str())) second = candidate;
  }
  Symbol* a = lookup_symb(first.c_str());
  Symbol* b = lookup_symb(second.c_str());
  EXPECT_EQ(a->type, ST_UNDEF);
  EXPECT_EQ(a->value, 0);
  EXPECT_EQ(a->line, 0);
  EXPECT_EQ(a->def_mode, DEF_NONE);
  // A new symbol goes to the head of its bucket, so b now stands before a. The lookup of a below
  // must turn that order round.
  EXPECT_EQ(ctx_.symbols.buckets[hash(first.c_str())], b);
  EXPECT_EQ(lookup_symb(first.c_str()), a);
  EXPECT_EQ(ctx_.symbols.buckets[hash(first.c_str())], a);
  EXPECT_EQ(a->chain, b);
}

TEST_F(SymbolTable, PredefinitionOverwritesAndKeepsTheLine) {
  define("P0", ST_CODE, 5, 17);
  predef_symb("P0", ST_DATA, 0x80);
  Symbol* symbol = lookup_symb("P0");
  EXPECT_EQ(symbol->type, ST_DATA);
  EXPECT_EQ(symbol->value, 0x80);
  EXPECT_EQ(symbol->line, 17);
  EXPECT_EQ(symbol->predefined, 1);
  EXPECT_EQ(symbol->def_mode, DEF_FIXED);
}

TEST_F(SymbolTable, PredefinedRegistersAndBits) {
  define_mod51(ctx_);
  EXPECT_EQ(lookup_symb("P0")->value, 0x80);
  EXPECT_EQ(lookup_symb("B")->type, ST_DATA);
  EXPECT_EQ(lookup_symb("CY")->value, 0xD7);
  EXPECT_EQ(lookup_symb("CY")->type, ST_BIT);
  // This lookup itself enters T2CON as undefined, so define_mod52 must also fill in a symbol that
  // already exists.
  EXPECT_EQ(lookup_symb("T2CON")->type, ST_UNDEF);
  define_mod52(ctx_);
  EXPECT_EQ(lookup_symb("T2CON")->value, 0xC8);
  // Bit 7 of the bit-addressable register at 0xC8: 0xC8 + 7 = 0xCF. CY above is likewise 0xD0 + 7.
  EXPECT_EQ(lookup_symb("TF2")->value, 0xCF);
  EXPECT_EQ(lookup_symb("TF2")->type, ST_BIT);
}

TEST_F(SymbolTable, MacrosAreUndefinedBetweenThePasses) {
  define("M1", ST_MACRO, 3, 1);
  define("C1", ST_CODE, 3, 1);
  reset_symMacros(ctx_.symbols);
  EXPECT_EQ(lookup_symb("M1")->type, ST_UNDEF);
  EXPECT_EQ(lookup_symb("C1")->type, ST_CODE);
}

TEST_F(SymbolTable, NameOrderIsByteWise) {
  for (const char* name : {"beta", "ALPHA", "??X", "Zed", "ALPH", "_u"}) lookup_symb(name);
  std::vector<std::string> names;
  for (Symbol* symbol = order_table(ctx_.symbols); symbol; symbol = symbol->sorted_next) names.push_back(symbol->name);
  // The order follows the ASCII codes: '?' (3F), capitals (41 to 5A), '_' (5F), small letters (61
  // on). A name comes before a longer one that it begins.
  EXPECT_EQ(names, (std::vector<std::string>{"??X", "ALPH", "ALPHA", "Zed", "_u", "beta"}));
  lookup_symb("AAA");
  EXPECT_EQ(order_table(ctx_.symbols)->name, std::string("??X"));  // built once
}

TEST_F(SymbolTable, SymbolListingGolden) {
  define("START", ST_CODE, 0x1234, 12);
  // Register 13 is listed as R5, its number within a bank of eight: 13 - 8 = 5.
  define("COUNT", ST_REG, 13, 3);
  define("ACCU", ST_A, 0, 4);
  // A bit address is listed with two digits, so only the low byte of 0x1FF appears, as FF.
  define("FLAGS", ST_BIT, 0x1FF, 5);
  define("BUFFER", ST_FDATA, 0x10, 6);
  define("MAC1", ST_MACRO, 40, 0);
  define("A_NAME_OF_EXACTLY_THIRTY_TWO_CH", ST_NUMBER, 1, 7);
  // One character longer than the name above, 32 against 31. The listing cuts names at 31, so both
  // rows show the same name and only value and line tell them apart.
  define("A_NAME_OF_EXACTLY_THIRTY_TWO_CHX", ST_NUMBER, 2, 8);
  lookup_symb("USED");
  predef_symb("P0", ST_DATA, 0x80);
  int page = 1;
  std::string text = listing([&](FILE* f) { print_symbols(ctx_, f, 1, 64, &page, 0); });
  EXPECT_EQ(text,
            "              L I S T   O F   S Y M B O L S\n"
            "              =============================\n\n\n"
            "SYMBOL                           TYPE     VALUE     LINE\n"
            "--------------------------------------------------------\n"
            "ACCU                             REGISTER    A         4\n"
            "A_NAME_OF_EXACTLY_THIRTY_TWO_CH  NUMBER   0001         7\n"
            "A_NAME_OF_EXACTLY_THIRTY_TWO_CH  NUMBER   0002         8\n"
            "BUFFER                           EDATA    0010         6\n"
            "COUNT                            REGISTER   R5         3\n"
            "FLAGS                            BIT        FF         5\n"
            "MAC1                             MACRO                 0\n"
            "P0                               DATA       80\n"
            "START                            CODE     1234        12\n"
            "USED                             UNDEF                 0\n");
  // With 0 as the third argument the predefined symbols are left out.
  text = listing([&](FILE* f) { print_symbols(ctx_, f, 0, 64, &page, 0); });
  EXPECT_EQ(text.find("P0"), std::string::npos);
  EXPECT_EQ(page, 1);
}

TEST_F(SymbolTable, SymbolListingPagesWithHeaders) {
  // A fitting title is centred; the header line is as wide as the page.
  const std::string kHeaderLine = "VOLTAX V1.2 " + std::string(26, ' ') + "T" + std::string(26, ' ') + " PAGE 2";
  ASSERT_EQ(kHeaderLine.size(), 72u);
  // The string passed here is gone after the statement, while the listing prints the name later,
  // so the test relies on the table holding its own copy.
  for (int i = 0; i < 4; ++i) define(("N" + std::to_string(i)).c_str(), ST_NUMBER, i, i + 1);
  page_n = 1;
  // The headings and three symbols fill the first page. N3 moves to page 2, which repeats the
  // column headings but not the large title.
  std::string text = listing([&](FILE* f) { print_symbols(ctx_, f, 1, 12, &page_n, 1); });
  EXPECT_EQ(page_n, 2);
  EXPECT_EQ(text,
            "              L I S T   O F   S Y M B O L S\n"
            "              =============================\n\n\n"
            "SYMBOL                           TYPE     VALUE     LINE\n"
            "--------------------------------------------------------\n"
            "N0                               NUMBER   0000         1\n"
            "N1                               NUMBER   0001         2\n"
            "N2                               NUMBER   0002         3\n"
            "\f\n" +
                kHeaderLine +
                "\n\n\n\n"
                "SYMBOL                           TYPE     VALUE     LINE\n"
                "--------------------------------------------------------\n"
                "N3                               NUMBER   0003         4\n");
}

TEST_F(SymbolTable, CrossReferenceGolden) {
  Symbol* loop = define("LOOP", ST_CODE, 0x20, 4);
  for (int line : {7, 7, 7, 9, 12}) add_ref(loop, line);
  lookup_symb("NEVER");
  predef_symb("ACC", ST_DATA, 0xE0);
  add_ref(lookup_symb("ACC"), 5);
  int page = 1;
  // The fixed columns take 56 characters and each reference 6. Two references reach 68 of the 72
  // columns and a third would need 74, so the five are spread over three lines.
  std::string text = listing([&](FILE* f) { print_xref(ctx_, f, 1, 64, 72, &page, 1); });
  EXPECT_EQ(text,
            "              C R O S S - R E F E R E N C E - L I S T I N G\n"
            "              =============================================\n\n\n"
            "SYMBOL                           TYPE     VALUE  DEFINED   REFERENCED\n"
            "---------------------------------------------------------------------\n"
            "ACC                              DATA       E0               5\n"
            "LOOP                             CODE     0020         4     7     7\n" +
                std::string(56, ' ') + "     7     9\n" + std::string(56, ' ') + "    12\n" +
                "NEVER                            undef                 0\n");
  // With the last argument 0 the width does not break the line: all five references follow each
  // other, up to column 86.
  text = listing([&](FILE* f) { print_xref(ctx_, f, 0, 64, 72, &page, 0); });
  EXPECT_NE(text.find("LOOP                             CODE     0020         4     7     7     7     9    12\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("ACC"), std::string::npos);
}

TEST_F(SymbolTable, CrossReferenceKeepsPagingAfterAContinuedLine) {
  // Page length 12: the line of C starts with the page full and needs a second
  // line; the page breaks there, and the following pages still break.
  define("A", ST_NUMBER, 1, 1);
  define("B", ST_NUMBER, 2, 2);
  Symbol* c = define("C", ST_NUMBER, 3, 3);
  for (int line : {7, 8, 9}) add_ref(c, line);
  for (int i = 1; i <= 6; ++i) define(("D" + std::to_string(i)).c_str(), ST_NUMBER, i, 10 + i);
  page_n = 1;
  std::string text = listing([&](FILE* f) { print_xref(ctx_, f, 0, 12, 72, &page_n, 1); });
  // D6 fills page 2, so page 3 is begun, with its headings, although no symbol is left to print.
  EXPECT_EQ(page_n, 3);
  const std::string head =
      "SYMBOL                           TYPE     VALUE  DEFINED   REFERENCED\n"
      "---------------------------------------------------------------------\n";
  auto page = [](int n) {
    return "\f\nVOLTAX V1.2 " + std::string(26, ' ') + "T" + std::string(26, ' ') + " PAGE " + std::to_string(n) +
           "\n\n\n\n";
  };
  // Gives the 56 fixed columns of a row without a line end, so that references can be appended to
  // it.
  auto line = [](const char* name, int value, int defined) {
    char text[80];
    snprintf(text, sizeof text, "%-32s NUMBER   %04X     %5d", name, value, defined);
    return std::string(text);
  };
  // The comparison starts at the row of A, found by the line end before it, and skips the
  // headings. The 56 blanks that indent the continued line of C are written before the page break,
  // so the 9 opens its line on page 2 without them.
  EXPECT_EQ(text.substr(text.find("\nA ") + 1),
            line("A", 1, 1) + "\n" + line("B", 2, 2) + "\n" + line("C", 3, 3) + "     7     8\n" +
                std::string(56, ' ') + page(2) + head + "     9\n" + line("D1", 1, 11) + "\n" + line("D2", 2, 12) +
                "\n" + line("D3", 3, 13) + "\n" + line("D4", 4, 14) + "\n" + line("D5", 5, 15) + "\n" +
                line("D6", 6, 16) + "\n" + page(3) + head);
}

}  // namespace
