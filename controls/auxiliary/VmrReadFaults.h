// How the library's readers of files and outside bytes fail, the same in each of its source
// files that reads; nobody outside the library needs it.
#pragma once

#include "Classes.h"
#include "SysUtils.h"

namespace vmr_detail {

// Bytes that end early or contradict themselves: the platform's read error.
[[noreturn]] inline void ReadFault() { throw EReadError(SysConst::SReadError); }

// The message for a file that does not open; its "%s" is kept as the platform's text has it.
constexpr const char* kCannotOpenFile = "Cannot open file %s";

}  // namespace vmr_detail

using vmr_detail::kCannotOpenFile;
using vmr_detail::ReadFault;
