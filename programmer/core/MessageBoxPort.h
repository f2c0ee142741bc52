// The one way the programmer core shows a message box, so tests can read the
// texts instead of clicking them away.
#pragma once

#include <windows.h>

#include <string>

class TMessageBoxPort {
 public:
  virtual ~TMessageBoxPort() = default;
  virtual int Show(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type) = 0;
};

class TSystemMessageBoxes final : public TMessageBoxPort {
 public:
  int Show(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type) override;
};
