// The utility library's exception families: EWbrError is the base of every failure the
// library raises with a fixed text; EWbrWin32Error carries a Win32 error code and the
// system's text for it.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"

CLASSLIB_EXCEPTION(EWbrError, Exception)

class EWbrWin32Error : public EWbrError {
  CLASSLIB_CLASS(EWbrWin32Error, EWbrError)
  // Reads the calling thread's last error before anything else can change it, and forms
  // "<text>\r\nWin32: <system text> (<code>)". Windows only.
  explicit EWbrWin32Error(const std::string& text);
  EWbrWin32Error(const std::string& text, uint32_t code);
  uint32_t LastError = 0;
  std::string LastErrorMsg;
};

class EWbrMutexError : public EWbrWin32Error {
  CLASSLIB_CLASS(EWbrMutexError, EWbrWin32Error)
  using EWbrWin32Error::EWbrWin32Error;
};
