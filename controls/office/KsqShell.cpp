/*
 * Sends web and mail anchors to a replaceable shell and the others to the caller's event.
 * OpenAnchor looks up the current shell at each click, so a replacement works at once.
 */
#include "KsqShell.h"

#include <windows.h>
#include <shellapi.h>

#include "KsqOfficeBasics.h"

namespace {

class TSystemShell : public TKsqShell {
 public:
  void Open(const std::string& address) override {
    ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

TSystemShell systemShell;
TKsqShell* currentShell = &systemShell;

}  // namespace

TKsqShell& KsqShell() { return *currentShell; }

// Only the pointer is kept, so a replacement must live until it is replaced in turn.
void SetKsqShell(TKsqShell* shell) { currentShell = shell ? shell : &systemShell; }

void OpenAnchor(TObject* sender, const std::string& anchor, const TAnchorClick& onAnchorClick) {
  if (IsShellAnchor(anchor)) KsqShell().Open(anchor);
  else onAnchorClick(sender, anchor);
}
