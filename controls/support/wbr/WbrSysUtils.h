// GUID texts, a lock held by holding an interface reference, and unloading an optional
// library.
#pragma once

#include <string>

#include "System.h"

// "{5c1e83a0-91b7-4f2d-8e64-3a9d0b7c21f5}": lower-case digits between braces.
std::string GuidToText(const TGUID& guid);

#ifdef _WIN32
#include <windows.h>
#include <unknwn.h>

// The basic interface of the system's object model, whose add-reference enters a critical
// section and release leaves it (both answer 0): holding a reference holds the lock. The
// object's life is its owner's, not the references'.
class TWbrIntfCriticalSection : public IUnknown {
 public:
  TWbrIntfCriticalSection();
  TWbrIntfCriticalSection(const TWbrIntfCriticalSection&) = delete;
  TWbrIntfCriticalSection& operator=(const TWbrIntfCriticalSection&) = delete;
  virtual ~TWbrIntfCriticalSection();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 private:
  CRITICAL_SECTION section_;
};

// Frees the library when the handle is set, and clears the handle.
void UnloadLibraryHandle(HMODULE& handle);
#endif
