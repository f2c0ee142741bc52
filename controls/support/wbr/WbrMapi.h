// Simple MAPI: the installed mail clients and MAPI profiles found in the registry (read only),
// and the library of the system ("mapi32.dll", from the system folder only) or of a chosen
// client, loaded at run time with its twelve Simple MAPI functions bound by name.
//
//   TWbrSimpleMapi mapi;
//   mapi.SetConnectMode(0);        // the system's library when MAPI says so, else the default client's
//   mapi.LoadClient();
//   mapi.SendMail()(0, window, &message, MAPI_DIALOG, 0);
#pragma once

#include <windows.h>

#include <mapi.h>

#include <string>
#include <vector>

#include "WbrBase.h"

class EWbrMapiError : public EWbrError {
  CLASSLIB_CLASS(EWbrMapiError, EWbrError)
  explicit EWbrMapiError(const std::string& message, uint32_t code = 0) : EWbrError(message), ErrorCode(code) {}
  uint32_t ErrorCode;
};

// "User abort", "General MAPI failure" ... for the Simple MAPI result codes; empty for 0, 7
// and codes above 26.
std::string MapiResultText(uint32_t code);
// The code when it is 0, or 1 with userAbortOk; else EWbrMapiError "MAPI Error: (%d) "%s"".
uint32_t CheckMapiResult(uint32_t code, bool userAbortOk);

struct TMailClientEntry {
  std::string ClientTitle;
  std::string LibraryPath;  // DLLPathEx, else DLLPath, environment variables expanded
  std::string KeyName;
  bool Usable = false;  // loads and exports all twelve functions
};

class TWbrSimpleMapi : public TObject {
  CLASSLIB_CLASS(TWbrSimpleMapi, TObject)
  // Scans the registry.
  TWbrSimpleMapi();
  ~TWbrSimpleMapi() override;

  void ScanMailClients();
  uint8_t ConnectMode() const { return connectMode_; }
  // 0 automatic, 1 the system's library, 2 the chosen client's; a change unloads the library.
  void SetConnectMode(uint8_t mode);
  bool UsesSystemLibrary() const;
  // The system folder's "mapi32.dll", or the chosen client's library; EWbrMapiError "There is
  // no MAPI-enabled client on the machine" when a client's is needed and none is chosen.
  std::string ClientLibraryPath() const;
  bool IsClientLoaded() const { return library_ != nullptr; }
  // Loads and binds the library: the system's error when it does not load; EWbrMapiError
  // "Function "%s" is not exported by client" (and unloaded again) for a missing function.
  void LoadClient();
  void UnloadClient();

  bool HasMailClient = false;
  bool ExtendedMapiPresent = false;
  bool SimpleMapiPresent = false;
  std::string MapiVersionText;
  std::vector<TMailClientEntry> ClientList;
  int DefaultClient = -1;
  int ChosenClient = -1;
  std::string DefaultProfile;
  std::vector<std::string> ProfileNames;
  TNotifyEvent OnBeforeClientUnload;

  // The twelve functions in binding order; null while no library is loaded.
  enum TFunction {
    fnAddress,
    fnDeleteMail,
    fnDetails,
    fnFindNext,
    fnFreeBuffer,
    fnLogoff,
    fnLogon,
    fnReadMail,
    fnResolveName,
    fnSaveMail,
    fnSendDocuments,
    fnSendMail
  };
  FARPROC Function(TFunction f) const { return functions_[f]; }
  LPMAPISENDMAIL SendMail() const { return Typed<LPMAPISENDMAIL>(fnSendMail); }
  LPMAPILOGOFF Logoff() const { return Typed<LPMAPILOGOFF>(fnLogoff); }
  // The names GetProcAddress binds, in that order.
  static const char* const FunctionNames[12];

 private:
  // GetProcAddress's untyped pointer as the function's own type (through void(*)(), the cast
  // that says so).
  template <class F>
  F Typed(TFunction f) const {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(functions_[f]));
  }

  uint8_t connectMode_ = 0;
  HMODULE library_ = nullptr;
  FARPROC functions_[12] = {};
};
