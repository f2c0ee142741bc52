/*
 * Runs the system's open and save dialogs and its message boxes for the class library. A file
 * dialog turns its properties into an OPENFILENAMEA record, shows the dialog through
 * ExecuteHandler or RunSystemDialog, and reads the answer back into FileName, FilterIndex and the
 * file list when it was accepted. The record points into buffers held by DoExecute and into the
 * dialog's own strings, so these must outlive the run. The system's dialog itself runs in Unicode,
 * with the record converted on the way in and out. Message boxes go through Application, which is
 * set up first, and take only button sets that the system offers.
 */
#include "Dialogs.h"

#include <algorithm>
#include <cstring>

#include <commdlg.h>

#include "SysUtils.h"

// ---- File dialogs -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCommonDialog)
CLASSLIB_IMPLEMENT(TOpenDialog)
CLASSLIB_IMPLEMENT(TSaveDialog)

std::function<bool(TOpenDialog*, OPENFILENAMEA&)> TOpenDialog::ExecuteHandler;

namespace {
struct OptionFlag {
  TOpenOption Option;
  DWORD Flag;
};
// Pairs each option with its system flag; BuildRecord adds the flags of the options that are set.
constexpr OptionFlag kOptionFlags[] = {
    {ofReadOnly, OFN_READONLY},
    {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
    {ofHideReadOnly, OFN_HIDEREADONLY},
    {ofNoChangeDir, OFN_NOCHANGEDIR},
    {ofShowHelp, OFN_SHOWHELP},
    {ofNoValidate, OFN_NOVALIDATE},
    {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
    {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT},
    {ofPathMustExist, OFN_PATHMUSTEXIST},
    {ofFileMustExist, OFN_FILEMUSTEXIST},
    {ofCreatePrompt, OFN_CREATEPROMPT},
    {ofShareAware, OFN_SHAREAWARE},
    {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
    {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
    {ofNoNetworkButton, OFN_NONETWORKBUTTON},
    {ofNoLongNames, OFN_NOLONGNAMES},
    {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
    {ofEnableIncludeNotify, OFN_ENABLEINCLUDENOTIFY},
    {ofEnableSizing, OFN_ENABLESIZING},
    {ofDontAddToRecent, OFN_DONTADDTORECENT},
    {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
};
// Room for many names at once, as a multiple selection returns them all in this one buffer.
constexpr size_t kFileBufferSize = 32 * 1024;
}  // namespace

void TOpenDialog::Publish(TPublisher<TOpenDialog>& p) {
  p.Property("DefaultExt", &TOpenDialog::DefaultExt);
  p.Property("FileName", &TOpenDialog::FileName);
  p.Property("Filter", &TOpenDialog::Filter);
  p.Property("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
  p.Property("InitialDir", &TOpenDialog::InitialDir);
  p.Property("Options", &TOpenDialog::Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  p.Property("Title", &TOpenDialog::Title);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), files_(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

// Fills the caller's two buffers and returns a record pointing into them; neither may be changed
// or freed while the record is in use.
OPENFILENAMEA TOpenDialog::BuildRecord(std::string& filterBuffer, std::vector<char>& fileBuffer) {
  // "a|b|c|d" becomes "a\0b\0c\0d\0\0".
  filterBuffer = Filter;
  for (char& c : filterBuffer)
    if (c == '|') c = '\0';
  filterBuffer.append(2, '\0');
  fileBuffer.assign(kFileBufferSize, '\0');
  // At most 32766 of the 32768 characters are copied, so at least two zeros always follow the
  // name.
  FileName.copy(fileBuffer.data(), std::min(FileName.size(), kFileBufferSize - 2));
  OPENFILENAMEA r{};
  r.lStructSize = sizeof(r);
  HWND active = GetActiveWindow();
  // The active window owns the dialog; without one the application's window does, if there is an
  // application.
  r.hwndOwner = active ? active : (Application ? Application->Handle() : nullptr);
  r.lpstrFilter = Filter.empty() ? nullptr : filterBuffer.c_str();
  r.nFilterIndex = static_cast<DWORD>(FilterIndex);
  r.lpstrFile = fileBuffer.data();
  r.nMaxFile = static_cast<DWORD>(fileBuffer.size());
  r.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  r.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  r.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  r.Flags = OFN_EXPLORER;
  for (const OptionFlag& f : kOptionFlags)
    if (Options.Contains(f.Option)) r.Flags |= f.Flag;
  return r;
}

// Reads the buffer that the record's lpstrFile pointed to. One file comes as a full path followed
// by another zero. Several come as "C:\dir", "a.txt", "b.txt", which gives C:\dir\a.txt and
// C:\dir\b.txt, with FileName set to the first.
void TOpenDialog::ReadResult(const OPENFILENAMEA& record, const std::vector<char>& buffer) {
  files_->Clear();
  FilterIndex = static_cast<int>(record.nFilterIndex);
  const char* p = buffer.data();
  std::string first = p;
  p += first.size() + 1;
  if (!Options.Contains(ofAllowMultiSelect) || *p == '\0') {
    FileName = first;
    files_->Add(first);
    return;
  }
  // Several files: the folder, then each name, each ending in a zero.
  std::string folder = first;
  // A root such as "C:\" already ends in a backslash and must not get a second one.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  for (; *p; p += strlen(p) + 1) files_->Add(folder + p);
  FileName = files_->Count() ? files_->Get(0) : folder;
}

bool TOpenDialog::DoExecute() {
  std::string filter;
  std::vector<char> buffer;
  OPENFILENAMEA record = BuildRecord(filter, buffer);
  OnShow(this);
  // A handler, when set, stands in for the system's dialog: it gets the same record and must leave
  // its answer there and in the record's file buffer.
  bool ok = ExecuteHandler ? ExecuteHandler(this, record) : RunSystemDialog(record);
  OnClose(this);
  // After a cancel the properties and the file list keep their earlier values.
  if (ok) ReadResult(record, buffer);
  return ok;
}

bool TOpenDialog::Execute() { return DoExecute(); }

namespace {

// A list of texts each ending in a zero, the list in one more: its length with those zeros.
std::size_t ListLength(const char* Text) {
  // Stops at the first two zeros in a row. For "a", zero, "b", zero, zero it stops at 3 and
  // returns 5.
  std::size_t length = 0;
  while (Text[length] || Text[length + 1]) ++length;
  return length + 2;
}
std::size_t ListLength(const wchar_t* Text) {
  std::size_t length = 0;
  while (Text[length] || Text[length + 1]) ++length;
  return length + 2;
}

std::wstring Widened(const char* Text, std::size_t Length) {
  return Text ? AnsiToWide(std::string_view(Text, Length)) : std::wstring();
}
// The closing zero is counted in, so the result is one longer than the text; it is meant to be
// used through c_str().
std::wstring Widened(const char* Text) { return Text ? Widened(Text, std::strlen(Text) + 1) : std::wstring(); }

// Asked before a save replaces a file, as the dialog's OK is taken (its hook hears that the name
// is chosen): with No as its default, since the system's question (Wine's is captioned "Error")
// has Yes, and Enter, pressed a moment before to take the name, replaced the file.
UINT_PTR CALLBACK AskBeforeReplacing(HWND Hook, UINT Message, WPARAM, LPARAM Notice) {
  // Returning 0 lets the dialog go on as usual; only the notice that OK was taken matters here.
  if (Message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(Notice)->code != CDN_FILEOK) return 0;
  const wchar_t* name = reinterpret_cast<const OFNOTIFYW*>(Notice)->lpOFN->lpstrFile;
  const DWORD attributes = GetFileAttributesW(name);
  // No question for a name that does not exist yet or that is a folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  const std::wstring question = std::wstring(name) + L" already exists.\r\nDo you want to replace it?";
  if (MessageBoxW(GetParent(Hook), question.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
      IDYES)
    return 0;
  // Both are needed to keep the dialog open: a nonzero message result and a nonzero return.
  SetWindowLongPtrW(Hook, DWLP_MSGRESULT, 1);  // the dialog stays, for another name
  return 1;
}

// The system's dialog in its Unicode form, its result given back in the code page with each
// letter the code page lacks as "?", which no file's name holds: the code-page form of the
// dialog gives the letter most like it instead, the name of another file.
bool RunWideDialog(OPENFILENAMEA& Record, BOOL(WINAPI* Run)(OPENFILENAMEW*)) {
  std::wstring filter;
  // The filter has zeros inside, so its length must come from ListLength; strlen would stop after
  // the first text.
  if (Record.lpstrFilter) filter = Widened(Record.lpstrFilter, ListLength(Record.lpstrFilter));
  const std::wstring initialDir = Widened(Record.lpstrInitialDir), title = Widened(Record.lpstrTitle),
                     defaultExt = Widened(Record.lpstrDefExt);
  std::wstring file = Widened(Record.lpstrFile, std::strlen(Record.lpstrFile) + 1);
  // The system writes its answer into this string, so it is made as long as the record's own
  // buffer.
  file.resize(Record.nMaxFile, L'\0');
  OPENFILENAMEW wide{};
  wide.lStructSize = sizeof wide;
  wide.hwndOwner = Record.hwndOwner;
  // Null is carried over as null rather than as an empty text, since the system picks its defaults
  // for null.
  wide.lpstrFilter = Record.lpstrFilter ? filter.c_str() : nullptr;
  wide.nFilterIndex = Record.nFilterIndex;
  wide.lpstrFile = file.data();
  wide.nMaxFile = static_cast<DWORD>(file.size());
  wide.lpstrInitialDir = Record.lpstrInitialDir ? initialDir.c_str() : nullptr;
  wide.lpstrTitle = Record.lpstrTitle ? title.c_str() : nullptr;
  wide.lpstrDefExt = Record.lpstrDefExt ? defaultExt.c_str() : nullptr;
  wide.Flags = Record.Flags;
  // The system's own question is switched off and the hook asks instead, so the user is not asked
  // twice.
  if (wide.Flags & OFN_OVERWRITEPROMPT) {
    wide.Flags = (wide.Flags & ~OFN_OVERWRITEPROMPT) | OFN_ENABLEHOOK;
    wide.lpfnHook = &AskBeforeReplacing;
  }
  // On cancel or failure the caller's record is left as it was.
  if (!Run(&wide)) return false;
  Record.nFilterIndex = wide.nFilterIndex;
  // The whole list is converted, inner zeros included, so that ReadResult can still split several
  // names.
  const std::size_t length = std::min<std::size_t>(ListLength(file.c_str()), file.size());
  const std::string names = WideToAnsi(std::wstring_view(file.c_str(), length));
  // A character may take more than one byte in the code page, so the copy is limited again, with
  // the last place kept for a zero.
  const std::size_t copied = std::min<std::size_t>(names.size(), Record.nMaxFile - 1);
  std::memcpy(Record.lpstrFile, names.data(), copied);
  Record.lpstrFile[copied] = '\0';
  return true;
}

}  // namespace

// The windows returned by DisableTaskWindows are handed to EnableTaskWindows after the dialog,
// whether a file was chosen or not.
bool TOpenDialog::RunSystemDialog(OPENFILENAMEA& record) {
  std::vector<HWND> disabled = DisableTaskWindows(record.hwndOwner);
  bool ok = RunWideDialog(record, &GetOpenFileNameW);
  EnableTaskWindows(disabled);
  return ok;
}

bool TSaveDialog::RunSystemDialog(OPENFILENAMEA& record) {
  std::vector<HWND> disabled = DisableTaskWindows(record.hwndOwner);
  bool ok = RunWideDialog(record, &GetSaveFileNameW);
  EnableTaskWindows(disabled);
  return ok;
}

// ---- Message dialogs ----------------------------------------------------------------------
namespace {
struct TypeRow {
  const char* Caption;
  UINT Icon;
};
// MessageDlg indexes this table by the dialog type's value, so the rows must stay in the order of
// TMsgDlgType. A null caption stands for the application's title, and 0 for no icon.
constexpr TypeRow kTypes[] = {
    {"Warning", MB_ICONWARNING},
    {"Error", MB_ICONERROR},
    {"Information", MB_ICONINFORMATION},
    {"Confirm", MB_ICONQUESTION},
    {nullptr, 0},
};
struct ButtonsRow {
  TMsgDlgButtons Buttons;
  UINT Flags;
};
// The sets for which the system has a message box. MessageDlg needs an exact match: Yes with No is
// found, Yes with Cancel is not.
const ButtonsRow kButtonSets[] = {
    {{mbOK}, MB_OK},
    {{mbOK, mbCancel}, MB_OKCANCEL},
    {{mbYes, mbNo}, MB_YESNO},
    {{mbYes, mbNo, mbCancel}, MB_YESNOCANCEL},
    {{mbAbort, mbRetry, mbIgnore}, MB_ABORTRETRYIGNORE},
    {{mbRetry, mbCancel}, MB_RETRYCANCEL},
};
}  // namespace

// Returns what Application's MessageBox returns. The last parameter is ignored.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  InitApplication();
  // Help is dropped before the search, so OK with Help matches the plain OK row. Help alone leaves
  // an empty set, which matches no row and throws.
  buttons.Exclude(mbHelp);
  const ButtonsRow* row = nullptr;
  for (const ButtonsRow& r : kButtonSets)
    if (r.Buttons == buttons) row = &r;
  if (!row) throw EInvalidOperation("Message dialog buttons without a system message box");
  const TypeRow& t = kTypes[type];
  std::string caption = t.Caption ? t.Caption : Application->Title();
  return Application->MessageBox(msg, caption, row->Flags | t.Icon);
}

void ShowMessage(const std::string& msg) {
  // Application is used right after this, so it has to be set up even when a message is the first
  // thing a program shows.
  InitApplication();
  Application->MessageBox(msg, Application->Title(), MB_OK);
}
