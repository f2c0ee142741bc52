// Placeholder translation: the scan, the program's values from its version resource (the
// test program carries one), the form among the owners, and, through a program without a
// version resource, the fallbacks and their one message box per value.
#include <gtest/gtest.h>

#include "CapturedBoxes.h"
#include "Forms.h"
#include "child_process.h"
#include "storage_test_support.h"

namespace {
// The form and resource tests share this fixture, and gtest builds a new one for every test, so
// the delimiters and time format that one test sets on the translator do not reach the next.
class TranslateString : public ::testing::Test {
 protected:
  void SetUp() override { InitApplication(); }
  test_support::TCapturedBoxes boxes;
  TZqTranslateString translator{nullptr};
};

TEST_F(TranslateString, Scan) {
  // The handler knows only the upper-case name, so "%x%" and "% x %" reach it because the scan
  // trims and upper-cases the name first.
  translator.OnProcessCommand = [](TObject*, const std::string& command, std::string& result, bool& known) {
    if (command == "X") result = "<x>", known = true;
  };
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"%x%", "<x>"},
      {"a%x%b%x%c", "a<x>b<x>c"},
      {"50% off", "50% off"},
      {"%unknown%x%", "unknown<x>"},  // the unknown name's right "%" opens the next one
      {"%unknown%", "unknown%"},
      {"% x %.ini", "<x>.ini"},
      {"%%", "%"},
      {"%x", "%x"},
  };
  // In "%unknown%x%" the unknown name loses its left "%" and stays as text. Its right "%" is
  // scanned again, pairs with the last one around "x", and gives "unknown<x>".
  for (const Case& c : cases) EXPECT_EQ(translator.ExpandPlaceholders(c.text), c.expected) << c.text;
  translator.LeftDelimiter = "[[";
  translator.RightDelimiter = "]]";
  EXPECT_EQ(translator.ExpandPlaceholders("a[[x]]b[[ X ]]"), "a<x>b<x>") << "delimiters taken whole";
  // The unknown "y" loses only its left delimiter, and the unclosed "[[x" at the end stays as it
  // is.
  EXPECT_EQ(translator.ExpandPlaceholders("a[[y]]]]c[[x"), "ay]]]]c[[x");
}

TEST_F(TranslateString, ProgramValuesFromTheVersionResource) {
  std::string exe = ModuleFileName(nullptr);
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"%APPL_NAME%", "Quillon Programmer"},
      {"%company_name%", "Korvalis"},
      {"%FILEVERSION%", "2.10.0.7"},
      {"%PRODUCTVERSION%", ""},
      {"%EXENAME%", exe},
      {"%FILENAME%.ini", "support_storage_test.ini"},
      {"%FULLDIREXE%", storage_test::ProgramFolder()},
      {"%SCREENSIZE%", Format("%dx%d", {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})},
      {"%DESKTOPSIZE%", Format("%dx%d", {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)})},
      {"%FORMNAME%|%FORMCAPTION%", "|"},
  };
  for (const Case& c : cases) EXPECT_EQ(translator.ExpandPlaceholders(c.text), c.expected) << c.text;
  // No box may appear here, even though the product version is empty: an empty value in the
  // resource is an answer and brings no fallback.
  EXPECT_TRUE(boxes.Shown.empty());
  std::string date = translator.ExpandPlaceholders("%DATE%");
  EXPECT_EQ(date, FormatDateTime("dd_mm_yyyy", Now()));
  EXPECT_EQ(date.size(), 10u);
  // These characters would break a file name or split a path, so the default date format must
  // produce none of them.
  EXPECT_EQ(date.find_first_of("/\\: "), std::string::npos);
  translator.TimeFormat = "hh";
  EXPECT_EQ(translator.ExpandPlaceholders("%TIME%").size(), 2u);
}

TEST_F(TranslateString, FormAmongTheOwners) {
  auto* form = new TForm(nullptr);
  form->SetName("Form_KV210");
  form->SetCaption("KV210 options");
  // The form owns the holder and the holder owns the translator, so the search has to climb two
  // owners. Deleting the form frees both.
  auto* holder = new TComponent(form);
  auto* owned = new TZqTranslateString(holder);
  EXPECT_EQ(owned->ExpandPlaceholders("%FORMNAME%: % formcaption %"), "Form_KV210: KV210 options");
  TComponent loose(nullptr);
  TZqTranslateString unformed(&loose);
  EXPECT_EQ(unformed.ExpandPlaceholders("[%FORMNAME%%FORMCAPTION%]"), "[]") << "the search ends at the last owner";
  delete form;
}

TEST_F(TranslateString, FallbacksWithoutVersionInformation) {
  // The version resource belongs to the running executable, so the fallbacks need a separate
  // program. The quotes keep a folder with spaces in one piece.
  std::string out =
      test_support::RunForOutput("\"" + storage_test::ProgramFolder() + "\\storage_translate_probe.exe\"");
  std::erase(out, '\r');  // the console's line ends and the box's
  // Six placeholders give four boxes: name, company and the two versions. The repeated name and
  // company add none.
  EXPECT_EQ(out,
            "MyZQXKApplication|MyCompany|0.0.0.0|0.0.0.0|MyZQXKApplication|MyCompany\n"
            "4 boxes\n"
            "The Default Root Value \"APPL_NAME\" has been replaced with \"MyZQXKApplication\".\n"
            "Please change the value in the FileVersionInfo Project Properties.\n");
}
}  // namespace
