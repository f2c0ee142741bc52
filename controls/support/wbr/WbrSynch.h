// A named mutex shared by processes (the value stores serialise their file work with one),
// with waits that report what ended them instead of raising.
#pragma once

#include <windows.h>

#include <string>

#include "WbrBase.h"

enum class TWbrWaitResult : uint8_t { wrAbandoned, wrError, wrIoCompletion, wrSignaled, wrTimeout };

class TWbrDispatcherObject : public TObject {
  CLASSLIB_CLASS(TWbrDispatcherObject, TObject)
  ~TWbrDispatcherObject() override;
  // The named object existed before this one opened it.
  bool Existed() const { return existed_; }
  HANDLE Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  TWbrWaitResult WaitTimed(DWORD milliseconds);
  TWbrWaitResult WaitUnlimited() { return WaitTimed(INFINITE); }

 protected:
  TWbrDispatcherObject() = default;
  bool existed_ = false;
  HANDLE handle_ = nullptr;
  std::string name_;
};

class TWbrMutex : public TWbrDispatcherObject {
  CLASSLIB_CLASS(TWbrMutex, TWbrDispatcherObject)
  // Creates or opens the mutex; EWbrMutexError "Failed to create mutex" when that fails.
  TWbrMutex(SECURITY_ATTRIBUTES* security, bool initialOwner, const std::string& name);
  bool ReleaseMutexObject();
};
