// A program without a version resource: prints what its translator makes of the version
// placeholders (twice each for name and company) and the message boxes it was shown.
#include <cstdio>
#include <string>
#include <vector>

#include "CapturedBoxes.h"
#include "Forms.h"
#include "ZqTranslateString.h"

int main() {
  InitApplication();
  test_support::TCapturedBoxes captured;
  TZqTranslateString translator(nullptr);
  std::string text = translator.ExpandPlaceholders(
      "%APPL_NAME%|%COMPANY_NAME%|%FILEVERSION%|%PRODUCTVERSION%|%APPL_NAME%|%COMPANY_NAME%");
  const std::vector<std::string> boxes = captured.Texts();
  std::printf("%s\n%d boxes\n%s\n", text.c_str(), static_cast<int>(boxes.size()),
              boxes.empty() ? "" : boxes[0].c_str());
  return 0;
}
