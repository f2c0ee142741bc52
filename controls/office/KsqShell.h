// The shell as the office controls reach it: one seam that opens a web or mail address,
// which tests replace, and the one routine that decides what an anchor click does.
#pragma once

#include <string>

#include "System.h"

CLASSLIB_EVENT(TAnchorClick, void(TObject* Sender, const std::string& Anchor));

class TKsqShell {
 public:
  virtual ~TKsqShell() = default;
  // Opens the address with the verb "open", shown normally.
  virtual void Open(const std::string& address) = 0;
};

// The shell in use: the system's unless a test set another.
TKsqShell& KsqShell();
// Replaces the shell (null: the system's again).
void SetKsqShell(TKsqShell* shell);

// A web, file-transfer or mail address goes to the shell; any other anchor raises
// onAnchorClick(sender, anchor).
void OpenAnchor(TObject* sender, const std::string& anchor, const TAnchorClick& onAnchorClick);
