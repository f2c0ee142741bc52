/*
 * Wraps a kernel handle that the base class waits on and closes, while the mutex class creates and
 * releases it.
 */
#include "WbrSynch.h"

#include <array>
#include <utility>

CLASSLIB_IMPLEMENT(TWbrDispatcherObject)
CLASSLIB_IMPLEMENT(TWbrMutex)

namespace {
// clang-format off
constexpr std::array<std::pair<DWORD, TWbrWaitResult>, 4> kWaitResults = {{
    {WAIT_OBJECT_0,       TWbrWaitResult::wrSignaled},
    {WAIT_ABANDONED,      TWbrWaitResult::wrAbandoned},
    {WAIT_IO_COMPLETION,  TWbrWaitResult::wrIoCompletion},
    {WAIT_TIMEOUT,        TWbrWaitResult::wrTimeout},
}};
// clang-format on
}  // namespace

TWbrDispatcherObject::~TWbrDispatcherObject() {
  // Null when the mutex constructor threw, as the finished base is still destroyed then.
  if (handle_) CloseHandle(handle_);
}

TWbrWaitResult TWbrDispatcherObject::WaitTimed(DWORD milliseconds) {
  DWORD result = WaitForSingleObject(handle_, milliseconds);
  // A result outside the table, such as WAIT_FAILED, becomes wrError.
  for (auto [code, meaning] : kWaitResults)
    if (code == result) return meaning;
  return TWbrWaitResult::wrError;
}

TWbrMutex::TWbrMutex(SECURITY_ATTRIBUTES* security, bool initialOwner, const std::string& name) {
  name_ = name;
  handle_ = CreateMutexA(security, initialOwner, name.empty() ? nullptr : name.c_str());
  if (!handle_) throw EWbrMutexError("Failed to create mutex");
  // Read right after the creation, before another system call can replace the code; an existing
  // mutex is still a success.
  existed_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

bool TWbrMutex::ReleaseMutexObject() { return ReleaseMutex(handle_); }
