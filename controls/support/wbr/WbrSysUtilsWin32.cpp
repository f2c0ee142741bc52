/*
 * Wraps a critical section's life and its enter and leave calls in an object with COM's reference
 * methods, and unloads libraries by handle.
 */
#include "WbrSysUtils.h"

TWbrIntfCriticalSection::TWbrIntfCriticalSection() { InitializeCriticalSection(&section_); }

TWbrIntfCriticalSection::~TWbrIntfCriticalSection() { DeleteCriticalSection(&section_); }

HRESULT TWbrIntfCriticalSection::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TWbrIntfCriticalSection::AddRef() {
  EnterCriticalSection(&section_);
  return 0;
}

ULONG TWbrIntfCriticalSection::Release() {
  LeaveCriticalSection(&section_);
  return 0;
}

void UnloadLibraryHandle(HMODULE& handle) {
  if (handle) FreeLibrary(handle);
  // Cleared so that a second call finds null and frees nothing.
  handle = nullptr;
}
