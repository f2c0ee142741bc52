// The send-log window: the user says who they are and what happened, and Send builds the
// packed driver log (Unit_SysLog) and hands a message with it to the mail client through
// Simple MAPI, whose own dialog shows it before it goes. Read from its stored description
// (Unit_SendLog.dfm).
#pragma once

#include <cstdint>
#include <string>

#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "StdCtrls.h"
#include "ZqMail.h"

// The maker's support mailbox for driver logs.
inline constexpr char DriverLogRecipient[] = "driverlogs@korvalis.com";
inline constexpr char DriverLogSubject[] = "Korvalis, Hardware Department, QPLINK.SYS Device Driver Error Log.";
inline constexpr char CannotCreateLogText[] = "Can't Create Log File in System Temporary Folder!";

class TForm_SendLog : public TForm {
  CLASSLIB_CLASS(TForm_SendLog, TForm)
  // Make it with TCustomForm::Create<TForm_SendLog>; the driver-messages window's Send button
  // shows it modeless.
  explicit TForm_SendLog(TComponent* Owner);
  ~TForm_SendLog() override;
  static void Publish(TPublisher<TForm_SendLog>& p);

  // The message text from the fields, every label there even for empty fields.
  std::string BodyText() const;

  void FormActivate(TObject* Sender);
  void ZqXPButton_CancelClick(TObject* Sender);
  // Closes the window only once the client took the message; a failure (the client's
  // cancel included) is raised with the mail component's text and the window stays.
  void ZqXPButton_SendClick(TObject* Sender);
  void ZqMailError(TZqMail* Sender, std::uint32_t ErrorCode);

  TLabel* Label_Name = nullptr;
  TEdit* Edit_Name = nullptr;
  TLabel* Label_LastName = nullptr;
  TEdit* Edit_LastName = nullptr;
  TLabel* Label_EMail = nullptr;
  TEdit* Edit_EMail = nullptr;
  TLabel* Label_Company = nullptr;
  TEdit* Edit_Company = nullptr;
  TLabel* Label_Invoice = nullptr;
  TEdit* Edit_Invoice = nullptr;
  TLabel* Label_Description = nullptr;
  TMemo* Memo_Description = nullptr;
  TKsqGlowButton* ZqXPButton_Cancel = nullptr;
  TKsqGlowButton* ZqXPButton_Send = nullptr;
  TZqMail* ZqMail = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;
};

extern TForm_SendLog* Form_SendLog;
