// The one routine that decides what an anchor click does: the shell for web, file-transfer
// and mail addresses, the control's event for anything else.
#include "OfficeTestSupport.h"

namespace {

TEST(OfficeAnchors, TheShellOpensOnlyAddressesTheEventGetsTheRest) {
  RecordingShell shell;
  SetKsqShell(&shell);
  std::vector<std::string> events;
  TObject sender;
  TAnchorClick onClick = [&](TObject* s, const std::string& a) {
    EXPECT_EQ(s, &sender);
    events.push_back(a);
  };
  for (const char* anchor : {"http://example.org", "MailTo:a@b.c", "file://C:/x.exe", "run://tool", "help"})
    OpenAnchor(&sender, anchor, onClick);
  OpenAnchor(&sender, "unbound", nullptr);  // no event bound: nothing happens
  SetKsqShell(nullptr);
  EXPECT_EQ(shell.Opened, (std::vector<std::string>{"http://example.org", "MailTo:a@b.c"}));
  EXPECT_EQ(events, (std::vector<std::string>{"file://C:/x.exe", "run://tool", "help"}));
  EXPECT_NE(&KsqShell(), &shell);
}

}  // namespace
