/*
 * Collects the sender's details and a description, then mails them with the packed driver log. The
 * published names bind the stored window description to the fields and handlers here. A click on
 * Send builds the archive, fills the mail component and submits; a mail error comes back through
 * ZqMailError, whose exception skips the closing of the window.
 */
#include "Unit_SendLog.h"

#include "MessageBoxes.h"
#include "Unit_SysLog.h"

CLASSLIB_IMPLEMENT(TForm_SendLog)

TForm_SendLog* Form_SendLog = nullptr;

namespace {
const bool registeredSendLog =
    (RegisterClasses({TKsqGlowButton::StaticClass(), TZqMail::StaticClass(), TKsqFormStyler::StaticClass()}), true);
}  // namespace

TForm_SendLog::TForm_SendLog(TComponent* Owner) : TForm(Owner) { Form_SendLog = this; }

TForm_SendLog::~TForm_SendLog() {
  // A newer window may have taken over the global pointer, so only the window it still names
  // clears it.
  if (Form_SendLog == this) Form_SendLog = nullptr;
}

void TForm_SendLog::Publish(TPublisher<TForm_SendLog>& p) {
  using T = TForm_SendLog;
  p.Field("Label_Name", &T::Label_Name);
  p.Field("Edit_Name", &T::Edit_Name);
  p.Field("Label_LastName", &T::Label_LastName);
  p.Field("Edit_LastName", &T::Edit_LastName);
  p.Field("Label_EMail", &T::Label_EMail);
  p.Field("Edit_EMail", &T::Edit_EMail);
  p.Field("Label_Company", &T::Label_Company);
  p.Field("Edit_Company", &T::Edit_Company);
  p.Field("Label_Invoice", &T::Label_Invoice);
  p.Field("Edit_Invoice", &T::Edit_Invoice);
  p.Field("Label_Description", &T::Label_Description);
  p.Field("Memo_Description", &T::Memo_Description);
  p.Field("ZqXPButton_Cancel", &T::ZqXPButton_Cancel);
  p.Field("ZqXPButton_Send", &T::ZqXPButton_Send);
  p.Field("ZqMail", &T::ZqMail);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("ZqXPButton_CancelClick", &T::ZqXPButton_CancelClick);
  p.Method("ZqXPButton_SendClick", &T::ZqXPButton_SendClick);
  p.Method("ZqMailError", &T::ZqMailError);
}

// Three line breaks follow the e-mail address: one ends its line, two leave blank lines before the
// description.
std::string TForm_SendLog::BodyText() const {
  return "Name: " + Edit_Name->Text() + "\r\n" + "Last Name: " + Edit_LastName->Text() + "\r\n" +
         "Company: " + Edit_Company->Text() + "\r\n" + "Invoice/Order Num.: " + Edit_Invoice->Text() + "\r\n" +
         "E-Mail: " + Edit_EMail->Text() + "\r\n" + "\r\n\r\n" + "Description:" + "\r\n" + Memo_Description->Text() +
         "\r\n";
}

// The caret at the end of the name, nothing selected.
void TForm_SendLog::FormActivate(TObject*) {
  if (!Visible() || !Edit_Name->CanFocus()) return;
  Edit_Name->SetFocus();
  // The caret position counts from 0, so for "Anna" it is 4, behind the last letter.
  Edit_Name->SetSelStart(static_cast<int>(Edit_Name->Text().size()));
  Edit_Name->SetSelLength(0);
}

void TForm_SendLog::ZqXPButton_CancelClick(TObject*) { Close(); }

void TForm_SendLog::ZqXPButton_SendClick(TObject*) {
  std::string archive;
  // Built before the message is touched: on failure the window stays open with the typed text.
  // Form_SysLog must already exist.
  if (!Form_SysLog->BuildDriverLogArchive(archive)) {
    ShowErrorBox(Handle(), CannotCreateLogText);
    return;
  }
  ZqMail->MapiClient()->SetConnectMode(0);
  // The window stays after a failed submit, so Send can run again and has to start from a reset
  // message.
  ZqMail->ResetMessage();
  ZqMail->Recipient()->AppendRecipient(DriverLogRecipient, "");
  ZqMail->Subject = DriverLogSubject;
  ZqMail->Body()->SetText(BodyText());
  ZqMail->Attachment()->Add(archive);
  ZqMail->SubmitMail(true);
  Close();
}

// Every result but success is raised, the client's cancel too (which the mail component
// would let pass), so the window closes only after a successful submit.
void TForm_SendLog::ZqMailError(TZqMail*, std::uint32_t ErrorCode) { CheckMapiResult(ErrorCode, false); }
