// Conditional assembly: misplaced and mismatched directives, forward references
// in ELSEIF tests, and blocks left open at the end of a source.
#include <gtest/gtest.h>

#include "voltax_support.h"

namespace {

using voltax_test::Assembly;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// An empty include text means no extra file is passed at all. Any other text goes along as c.inc,
// the name a source has to use in $include to reach it.
Assembly assemble_cond(const std::string& text, const std::string& include = "") {
  if (include.empty()) return voltax_test::assemble_in("cond", text);
  return voltax_test::assemble_in("cond", text, {}, {{"c.inc", include}});
}

struct CondCase {
  const char* source;
  const char* err;
  const char* hex;  // code bytes of the data record, none when no code
};

// gtest finds this overload by argument-dependent lookup and shows the source of a failing case in
// place of the raw bytes of the struct.
void PrintTo(const CondCase& c, std::ostream* os) { *os << c.source; }

class CondErrors : public ::testing::TestWithParam<CondCase> {};

// inc a is 04, dec a is 14: the bytes show which branches were assembled.
TEST_P(CondErrors, AreReportedAndTheStackStaysAsItWas) {
  const CondCase& c = GetParam();
  Assembly a = assemble_cond(c.source);
  EXPECT_EQ(a.run.err, c.err);
  // The object text may hold several records; cutting at the first carriage return keeps the first
  // one.
  std::string hex = a.hex.substr(0, a.hex.find('\r'));
  // Nine characters (colon, count, address, type) come before the data and two checksum characters
  // after it. ":0100000014EB" has 13 characters and yields "14", while the end record
  // ":00000001FF" has 11 and yields the empty string.
  EXPECT_EQ(hex.size() >= 13 ? hex.substr(9, hex.size() - 11) : "", c.hex) << a.hex;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondErrors,
    ::testing::Values(
        // Both passes read a misplaced closing line; the first reports it.
        CondCase{" ENDIF\n inc a\n end\n", "ERROR #0  t.asm(1): ENDIF with no IF.\n", "04"},
        CondCase{" ELSE\n inc a\n end\n", "ERROR #43 t.asm(1): ELSE with no IF.\n", "04"},
        CondCase{" ELSEIF 1\n inc a\n end\n", "ERROR #43 t.asm(1): ELSEIF with no IF.\n", "04"},
        CondCase{" IF 1\n inc a\n #ENDIF\n dec a\n ENDIF\n end\n", "ERROR #0  t.asm(3): Wrong conditional type.\n",
                 "0414"},
        CondCase{" IF 1\n .ELSE\n inc a\n ENDIF\n end\n", "ERROR #43 t.asm(2): Wrong conditional type.\n", "04"},
        CondCase{" IF 0\n #ELSE\n inc a\n ENDIF\n dec a\n end\n", "ERROR #43 t.asm(2): Wrong conditional type.\n",
                 "14"},
        CondCase{" IF 0\n #ELIF 1\n inc a\n ENDIF\n end\n", "ERROR #43 t.asm(2): No matching #IF.\n", ""},
        CondCase{" #IF 0\n ELSEIF 1\n inc a\n #ENDIF\n end\n", "ERROR #43 t.asm(2): No matching IF.\n", ""},
        CondCase{" IF 0\n ELSEIF LATER\n inc a\n ENDIF\nLATER EQU 1\n end\n",
                 "ERROR #10 t.asm(2): expression must be known on pass 1.\n", "04"},
        CondCase{" IF 0\n IF 1\n inc a\n ELSE\n inc a\n ENDIF\n ELSE\n dec a\n ENDIF\n end\n", "", "14"},
        CondCase{" IF 1\n inc a\n end\n", "ERROR #44 t.asm(3): Missing ENDIF.\n", "04"}));

TEST(Conditionals, SkippingLeftByAnIncludedFileGoesOnInTheIncludingOne) {
  Assembly a = assemble_cond("$include(c.inc)\n inc a\n ENDIF\n dec a\n end\n", " IF 0\n");
  EXPECT_EQ(a.run.err, "ERROR #44 c.inc(1): Missing ENDIF.\nERROR #0  t.asm(3): ENDIF with no IF.\n");
  EXPECT_NE(a.listing.find("   Errors:   2\n"), std::string::npos) << a.listing;
  EXPECT_EQ(a.hex, ":0100000014EB\r\n:00000001FF\r\n");
}

// Both tests must hold to give the bytes 04 and 14: MC is known although it is a macro, and NONE
// is not known.
TEST(Conditionals, SymbolTestsSeeMacrosAsDefined) {
  Assembly a = assemble_cond("MC MACRO\n ENDM\n IFDEF MC\n inc a\n ENDIF\n IFNDEF NONE\n dec a\n ENDIF\n end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, ":020000000414E6\r\n:00000001FF\r\n");
}

}  // namespace
