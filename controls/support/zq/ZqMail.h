// One e-mail message (To, Cc and Bcc recipients, subject, body lines, attachment files) sent
// through the Simple MAPI client of the machine. The send-log window fills it and lets the
// client show its compose window:
//
//   mail->MapiClient()->SetConnectMode(0);
//   mail->ResetMessage();
//   mail->Recipient()->AppendRecipient("support@example.com", "");
//   mail->Subject = "Driver log";
//   mail->Attachment()->Add(archive);
//   mail->SubmitMail(true);   // every form disabled while the client's call runs
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "WbrMapi.h"
#include "ZqComponent.h"

enum TZqMailLogonOption { loLogonUI, loNewSession, loDownloadMail };
CLASSLIB_ENUM(TZqMailLogonOption, "loLogonUI", "loNewSession", "loDownloadMail")
using TZqMailLogonOptions = TSet<TZqMailLogonOption>;
enum TZqMailReadOption { roUnreadOnly, roFifo, roPeek, roHeaderOnly, roAttachments };
CLASSLIB_ENUM(TZqMailReadOption, "roUnreadOnly", "roFifo", "roPeek", "roHeaderOnly", "roAttachments")
using TZqMailReadOptions = TSet<TZqMailReadOption>;

class TZqMail;
CLASSLIB_EVENT(TZqMailErrorEvent, void(TZqMail* Sender, uint32_t ErrorCode));

class TZqMailRecipient : public TCollectionItem {
  CLASSLIB_CLASS(TZqMailRecipient, TCollectionItem)
  explicit TZqMailRecipient(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TZqMailRecipient>& p);
  bool Valid() const { return !Address.empty(); }
  // "name" <address>, the address standing in for a missing name.
  std::string QuotedAddress() const;
  std::string GetDisplayName() override;
  std::string Address, Name;
};

class TZqMailRecipients : public TCollection {
  CLASSLIB_CLASS(TZqMailRecipients, TCollection)
  // Classes 1 To, 2 Cc, 3 Bcc.
  TZqMailRecipients(TZqMail* mail, ULONG recipientClass);
  TZqMailRecipient* Items(int index) const { return static_cast<TZqMailRecipient*>(TCollection::Items(index)); }
  TPersistent* GetOwner() override;
  ULONG RecipientClass() const { return recipientClass_; }
  TZqMailRecipient* AddRecipient() { return static_cast<TZqMailRecipient*>(Add()); }
  int AppendRecipient(const std::string& address, const std::string& name);
  // From a string list: one recipient per line (its address), appended.
  void Assign(TPersistent* source) override;

 protected:
  // To a string list: each address appended as a line.
  void AssignTo(TPersistent* dest) override;

 private:
  TZqMail* mail_;
  ULONG recipientClass_;
};

class TZqMail : public TZqComponent {
  CLASSLIB_CLASS(TZqMail, TZqComponent)
  explicit TZqMail(TComponent* owner);
  ~TZqMail() override;
  static void Publish(TPublisher<TZqMail>& p);

  // One attachment per line: a full file name, optionally a zero character and the name to show.
  TStringList* Attachment() const { return attachment_.get(); }
  void SetAttachment(TStringList* value) { attachment_->Assign(value); }
  TStringList* Body() const { return body_.get(); }
  void SetBody(TStringList* value) { body_->Assign(value); }
  TZqMailRecipients* Recipient() const { return to_.get(); }
  void SetRecipient(TZqMailRecipients* value) { to_->Assign(value); }
  TZqMailRecipients* CarbonCopy() const { return cc_.get(); }
  void SetCarbonCopy(TZqMailRecipients* value) { cc_->Assign(value); }
  TZqMailRecipients* BlindCopy() const { return bcc_.get(); }
  void SetBlindCopy(TZqMailRecipients* value) { bcc_->Assign(value); }

  // Made on first use; its unloading logs an open session off.
  TWbrSimpleMapi* MapiClient();
  // The client's library loaded; EWbrMapiError "There is no MAPI-enabled client on the machine"
  // when there is none.
  TWbrSimpleMapi* RequireClient();
  void ResetMessage();
  // Recipients and attachments are checked before any form is disabled or the client called
  // ("Recipient %s has invalid address", "Attached file "%s" not found"); the forms are given
  // back (those still there, by identity) before a failed send raises "MAPI Error: ..." or
  // calls OnError.
  void SubmitMail(bool showDialog);
  ULONG LogonFlags() const;
  uint32_t CheckSendResult(uint32_t code);
  bool LogoffSession();

  std::string Subject;
  TZqMailLogonOptions LogonOptions = {loLogonUI, loNewSession};
  // Of a reading side this library has not.
  bool LongMsgId = true;
  std::string Password, ProfileName;
  TZqMailReadOptions ReadOptions = {roFifo, roPeek};
  TZqMailErrorEvent OnError;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void BuildMapiMessage();
  void BuildRecipientList();
  void BuildAttachmentList();
  void ReleaseMapiMessage();
  void DisableForms();
  void RestoreForms();
  void HandleClientUnload(TObject* sender);
  // Text the client reads through LPSTR, kept here while the message exists.
  LPSTR Keep(const std::string& text);

  std::unique_ptr<TStringList> attachment_, body_;
  std::unique_ptr<TZqMailRecipients> bcc_, cc_, to_;
  std::unique_ptr<TWbrSimpleMapi> client_;
  LHANDLE session_ = 0;
  MapiMessage message_{};
  std::vector<MapiRecipDesc> recipients_;
  std::vector<MapiFileDesc> files_;
  std::deque<std::string> texts_;
  struct SavedForm {
    TCustomForm* Form;
    bool Enabled;
  };
  std::vector<SavedForm> savedForms_;
  TCustomForm* activeForm_ = nullptr;
};
