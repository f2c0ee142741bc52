/*
 * Forms the message of a Win32 failure from text, code and system description.
 */
#include "WbrBase.h"

#include "TypInfo.h"

CLASSLIB_IMPLEMENT(EWbrError)
CLASSLIB_IMPLEMENT(EWbrWin32Error)
CLASSLIB_IMPLEMENT(EWbrMutexError)

EWbrWin32Error::EWbrWin32Error(const std::string& text, uint32_t code)
    : LastError(code), LastErrorMsg(SysErrorMessage(code)) {
  // Widened to 64 bits, codes from 0x80000000 up stay positive.
  Message = text + "\r\n" + Format("Win32: %s (%u)", {LastErrorMsg, static_cast<int64_t>(code)});
}

EWbrWin32Error::EWbrWin32Error(const std::string& text) : EWbrWin32Error(text, GetLastOSError()) {}
