// The platform's common dialogs and message dialogs. The file dialogs call the system's
// through one seam (TOpenDialog::ExecuteHandler) and the message dialogs go through the
// message-box seam of Forms.h, so tests reach every path without a user.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"

class TCommonDialog : public TComponent {
  CLASSLIB_CLASS(TCommonDialog, TComponent)
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() = 0;
  int HelpContext = 0;
  TNotifyEvent OnShow, OnClose;
};

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
CLASSLIB_ENUM(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
              "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
              "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
              "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
              "ofDontAddToRecent", "ofForceShowHidden")
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
  CLASSLIB_CLASS(TOpenDialog, TCommonDialog)
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  static void Publish(TPublisher<TOpenDialog>& p);
  bool Execute() override;

  std::string FileName;
  std::string Filter;  // "Text files (*.txt)|*.txt|All files|*.*"
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  std::string Title;
  TOpenOptions Options = {ofHideReadOnly, ofEnableSizing};
  // The chosen files (several with ofAllowMultiSelect).
  TStrings* Files() const { return files_.get(); }

  // The filled system record, as given to GetOpenFileNameA / GetSaveFileNameA.
  OPENFILENAMEA BuildRecord(std::string& filterBuffer, std::vector<char>& fileBuffer);
  // The seam: runs the system dialog (or a test's stand-in) on the record; true for OK.
  static std::function<bool(TOpenDialog* dialog, OPENFILENAMEA& record)> ExecuteHandler;

 protected:
  virtual bool RunSystemDialog(OPENFILENAMEA& record);
  bool DoExecute();

 private:
  void ReadResult(const OPENFILENAMEA& record, const std::vector<char>& fileBuffer);
  std::unique_ptr<TStrings> files_;
};

class TSaveDialog : public TOpenDialog {
  CLASSLIB_CLASS(TSaveDialog, TOpenDialog)
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

 protected:
  bool RunSystemDialog(OPENFILENAMEA& record) override;
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
CLASSLIB_ENUM(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
CLASSLIB_ENUM(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll", "mbNoToAll",
              "mbYesToAll", "mbHelp")
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// A message box captioned by the type ("Warning", "Error", "Information", "Confirm", the
// application's title for mtCustom) with its icon; the answer as a modal result. The
// buttons must be one of the system's sets (OK; OK Cancel; Yes No; Yes No Cancel; Abort
// Retry Ignore; Retry Cancel), else EInvalidOperation.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const std::string& msg);
