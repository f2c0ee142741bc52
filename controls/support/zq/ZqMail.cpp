/*
 * Sends one e-mail message through the machine's Simple MAPI client. SubmitMail loads the client,
 * turns the recipient lists, attachment lines, subject and body into MAPI structures, disables the
 * application's forms for the length of the client's call, and then reports the result. The MAPI
 * message holds bare pointers into the recipient, file and text stores, so these must stay
 * unchanged from the build until the call returns. Forms destroyed meanwhile are dropped through
 * Notification, so the restore does not touch them.
 */
#include "ZqMail.h"

#include <algorithm>

#include "WbrFileUtils.h"

CLASSLIB_IMPLEMENT(TZqMailRecipient)
CLASSLIB_IMPLEMENT(TZqMailRecipients)
CLASSLIB_IMPLEMENT(TZqMail)

namespace {
// The name an attachment shows: what follows the line's zero character, else its file name.
std::string ShownName(const std::string& line) {
  // Without a zero character the text after the last backslash or colon is taken, so
  // "C:\logs\a.zip" and "C:a.zip" both show as "a.zip".
  size_t zero = line.find('\0');
  if (zero != std::string::npos) return line.substr(zero + 1);
  size_t cut = line.find_last_of("\\:");
  return cut == std::string::npos ? line : line.substr(cut + 1);
}
}  // namespace

// ==== Recipients ==============================================================================
void TZqMailRecipient::Publish(TPublisher<TZqMailRecipient>& p) {
  p.Property("Address", &TZqMailRecipient::Address);
  p.Property("Name", &TZqMailRecipient::Name);
  p.Property("Valid", &TZqMailRecipient::Valid, nullptr).Stored(false);
}

std::string TZqMailRecipient::QuotedAddress() const {
  return Format("\"%s\" <%s>", {Name.empty() ? Address : Name, Address});
}

std::string TZqMailRecipient::GetDisplayName() { return Valid() ? QuotedAddress() : TCollectionItem::GetDisplayName(); }

TZqMailRecipients::TZqMailRecipients(TZqMail* mail, ULONG recipientClass)
    : TCollection(TZqMailRecipient::StaticClass()), mail_(mail), recipientClass_(recipientClass) {}

TPersistent* TZqMailRecipients::GetOwner() { return mail_; }

int TZqMailRecipients::AppendRecipient(const std::string& address, const std::string& name) {
  // The pointer owns the item until both texts are set, so a failing copy deletes it instead of
  // leaving a half-filled recipient behind.
  std::unique_ptr<TZqMailRecipient> item(AddRecipient());
  item->Address = address;
  item->Name = name;
  return item.release()->Index();
}

void TZqMailRecipients::Assign(TPersistent* source) {
  auto* lines = dynamic_cast<TStrings*>(source);
  if (!lines) return TCollection::Assign(source);
  BeginUpdate();
  struct End {
    TCollection* Items;
    ~End() { Items->EndUpdate(); }
  } end{this};
  // An empty line is accepted here and becomes a recipient without an address, which
  // BuildRecipientList refuses when the mail is sent.
  for (int i = 0; i < lines->Count(); ++i) AppendRecipient(lines->Get(i), "");
}

void TZqMailRecipients::AssignTo(TPersistent* dest) {
  auto* lines = dynamic_cast<TStrings*>(dest);
  if (!lines) return TCollection::AssignTo(dest);
  lines->BeginUpdate();
  struct End {
    TStrings* Lines;
    ~End() { Lines->EndUpdate(); }
  } end{lines};
  for (int i = 0; i < Count(); ++i) lines->Add(Items(i)->Address);
}

// ==== The message =============================================================================
TZqMail::TZqMail(TComponent* owner)
    : TZqComponent(owner),
      attachment_(std::make_unique<TStringList>()),
      body_(std::make_unique<TStringList>()),
      bcc_(std::make_unique<TZqMailRecipients>(this, MAPI_BCC)),
      cc_(std::make_unique<TZqMailRecipients>(this, MAPI_CC)),
      to_(std::make_unique<TZqMailRecipients>(this, MAPI_TO)) {}

TZqMail::~TZqMail() { client_.reset(); }

void TZqMail::Publish(TPublisher<TZqMail>& p) {
  using M = TZqMail;
  p.Property("Attachment", &M::Attachment, &M::SetAttachment);
  p.Property("BlindCopy", &M::BlindCopy, &M::SetBlindCopy);
  p.Property("Body", &M::Body, &M::SetBody);
  p.Property("CarbonCopy", &M::CarbonCopy, &M::SetCarbonCopy);
  // The defaults published here repeat the member initialisers in the class, so the two must
  // change together.
  p.Property("LogonOptions", &M::LogonOptions).Default(TZqMailLogonOptions{loLogonUI, loNewSession});
  p.Property("LongMsgId", &M::LongMsgId).Default(true);
  p.Property("Password", &M::Password);
  p.Property("ProfileName", &M::ProfileName);
  p.Property("ReadOptions", &M::ReadOptions).Default(TZqMailReadOptions{roFifo, roPeek});
  p.Property("Recipient", &M::Recipient, &M::SetRecipient);
  p.Property("Subject", &M::Subject);
  p.Event("OnError", &M::OnError);
}

TWbrSimpleMapi* TZqMail::MapiClient() {
  if (!client_) {
    client_ = std::make_unique<TWbrSimpleMapi>();
    client_->OnBeforeClientUnload = TNotifyEvent(this, &TZqMail::HandleClientUnload);
  }
  return client_.get();
}

TWbrSimpleMapi* TZqMail::RequireClient() {
  TWbrSimpleMapi* client = MapiClient();
  client->LoadClient();
  if (!client->IsClientLoaded()) throw EWbrMapiError("There is no MAPI-enabled client on the machine");
  return client;
}

void TZqMail::HandleClientUnload(TObject*) {
  // Without a session nothing is done, because LogoffSession goes through RequireClient, which
  // would load the client again.
  if (session_) LogoffSession();
}

bool TZqMail::LogoffSession() {
  TWbrSimpleMapi* client = RequireClient();
  if (session_) {
    CheckSendResult(client->Logoff()(session_, reinterpret_cast<ULONG_PTR>(Application->Handle()), 0, 0));
    session_ = 0;
  }
  return false;
}

ULONG TZqMail::LogonFlags() const {
  // An open session needs no logon, hence no flags. Otherwise the default options give
  // MAPI_LOGON_UI (1) and MAPI_NEW_SESSION (2), together 3.
  if (session_) return 0;
  ULONG flags = 0;
  if (LogonOptions.Contains(loLogonUI)) flags |= MAPI_LOGON_UI;
  if (LogonOptions.Contains(loNewSession)) flags |= MAPI_NEW_SESSION;
  if (LogonOptions.Contains(loDownloadMail)) flags |= MAPI_FORCE_DOWNLOAD;
  return flags;
}

uint32_t TZqMail::CheckSendResult(uint32_t code) {
  if (!OnError) return CheckMapiResult(code, true);
  if (code != SUCCESS_SUCCESS) OnError(this, code);
  return code;
}

void TZqMail::ResetMessage() {
  body_->Clear();
  bcc_->Clear();
  cc_->Clear();
  to_->Clear();
  attachment_->Clear();
  Subject.clear();
  ReleaseMapiMessage();
}

// A deque does not move its elements when it grows at the end, so pointers handed out earlier stay
// valid. In a vector, short texts stored inside the string objects would move with them.
LPSTR TZqMail::Keep(const std::string& text) { return texts_.emplace_back(text).data(); }

void TZqMail::BuildRecipientList() {
  recipients_.clear();
  for (TZqMailRecipients* list : {bcc_.get(), cc_.get(), to_.get()}) {
    for (int i = 0; i < list->Count(); ++i) {
      TZqMailRecipient* item = list->Items(i);
      if (!item->Valid()) throw EWbrMapiError(Format("Recipient %s has invalid address", {item->GetNamePath()}));
      MapiRecipDesc r{};
      r.ulRecipClass = list->RecipientClass();
      r.lpszName = Keep(item->Name.empty() ? item->Address : item->Name);
      r.lpszAddress = Keep(item->Address);
      recipients_.push_back(r);
    }
  }
}

void TZqMail::BuildAttachmentList() {
  files_.clear();
  for (int i = 0; i < attachment_->Count(); ++i) {
    std::string line = attachment_->Get(i);
    std::string path = line.substr(0, line.find('\0'));
    if (!RegularFileExists(path)) throw EWbrMapiError(Format("Attached file \"%s\" not found", {path}));
    MapiFileDesc f{};
    // The value -1 tells the client that the attachment has no position within the body text.
    f.nPosition = static_cast<ULONG>(-1);
    f.lpszPathName = Keep(path);
    f.lpszFileName = Keep(ShownName(line));
    files_.push_back(f);
  }
}

void TZqMail::BuildMapiMessage() {
  try {
    BuildRecipientList();
    BuildAttachmentList();
    std::string body;
    // Every line gets a line break, the last one too: "a" and "b" become "a\r\nb\r\n".
    for (int i = 0; i < body_->Count(); ++i) body += body_->Get(i) + "\r\n";
    message_ = MapiMessage{};
    message_.lpszSubject = Keep(Subject);
    message_.lpszNoteText = Keep(body);
    message_.nRecipCount = static_cast<ULONG>(recipients_.size());
    // The array addresses are taken only now that both vectors are complete, since another
    // push_back could move their contents.
    message_.lpRecips = recipients_.empty() ? nullptr : recipients_.data();
    message_.nFileCount = static_cast<ULONG>(files_.size());
    message_.lpFiles = files_.empty() ? nullptr : files_.data();
  } catch (...) {
    // SubmitMail sets up its releasing guard only after this method returns, so a failed build has
    // to clear its own partial lists.
    ReleaseMapiMessage();
    throw;
  }
}

void TZqMail::ReleaseMapiMessage() {
  files_.clear();
  recipients_.clear();
  texts_.clear();
  message_ = MapiMessage{};
}

// ---- Forms while the client runs ----------------------------------------------------------
void TZqMail::DisableForms() {
  activeForm_ = Screen->ActiveForm();
  if (activeForm_) activeForm_->FreeNotification(this);
  savedForms_.clear();
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    // A form without a window counts as enabled and is not asked for its handle, because that
    // would create the window. A form that was already disabled, such as one behind a modal
    // dialog, is recorded so and stays disabled afterwards.
    bool enabled = !form->HandleAllocated() || IsWindowEnabled(form->Handle());
    savedForms_.push_back({form, enabled});
    form->FreeNotification(this);
    if (form->HandleAllocated()) EnableWindow(form->Handle(), FALSE);
  }
}

// By identity: a form closed meanwhile was dropped from the list when it went, and one made
// meanwhile is none of them.
void TZqMail::RestoreForms() {
  // The loop runs over a local copy because Notification erases from savedForms_.
  std::vector<SavedForm> saved;
  saved.swap(savedForms_);
  for (const SavedForm& s : saved) {
    if (s.Form->HandleAllocated()) EnableWindow(s.Form->Handle(), s.Enabled);
    // The active form keeps its notification until the end, so activeForm_ is still cleared if
    // that form goes during this loop.
    if (s.Form != activeForm_) s.Form->RemoveFreeNotification(this);
  }
  TCustomForm* active = activeForm_;
  activeForm_ = nullptr;
  if (!active) return;
  active->RemoveFreeNotification(this);
  // The focus comes last, since a disabled window cannot take it.
  if (active->HandleAllocated() && IsWindow(active->Handle())) SetFocus(active->Handle());
}

void TZqMail::Notification(TComponent* component, TOperation operation) {
  TZqComponent::Notification(component, operation);
  if (operation != opRemove) return;
  std::erase_if(savedForms_, [component](const SavedForm& s) { return static_cast<TComponent*>(s.Form) == component; });
  if (static_cast<TComponent*>(activeForm_) == component) activeForm_ = nullptr;
}

void TZqMail::SubmitMail(bool showDialog) {
  TWbrSimpleMapi* client = RequireClient();
  BuildMapiMessage();
  struct Release {
    TZqMail* Mail;
    ~Release() { Mail->ReleaseMapiMessage(); }
  } release{this};
  // With session 0 the client logs on for this call alone, guided by these flags. The default
  // options with the dialog give 3 | 8 = 11.
  ULONG flags = LogonFlags() | (showDialog ? MAPI_DIALOG : 0);
  ULONG result;
  {
    // This block ends before the result is checked, so the forms work again when an error is
    // raised or OnError runs.
    DisableForms();
    struct Restore {
      TZqMail* Mail;
      ~Restore() { Mail->RestoreForms(); }
    } restore{this};
    result = client->SendMail()(session_, reinterpret_cast<ULONG_PTR>(Application->Handle()), &message_, flags, 0);
  }
  CheckSendResult(result);
}
