// The window and its listing; the log file and the archive are in Unit_SysLogFile.cpp.
#include "Unit_SysLog.h"

#include "Unit_SendLog.h"

CLASSLIB_IMPLEMENT(TForm_SysLog)

TForm_SysLog* Form_SysLog = nullptr;

namespace {
const bool registeredSysLog = (RegisterClasses({TKsqGlowButton::StaticClass(), TZqNTEventLog::StaticClass(),
                                                TZqZlibMultiple::StaticClass(), TKsqFormStyler::StaticClass()}),
                               true);

constexpr char kSystemLog[] = "System";
constexpr char kDriverSource[] = "QPLINK";

bool IsDriverEntry(const TZqNTEventLogRecord& Entry) { return UpperCase(Entry.SourceText()) == kDriverSource; }

// A row: the severity, then date, time, source, category, event, user and computer.
void AddRow(TListViewItems* Rows, const TZqNTEventLogRecord& Entry) {
  TListItem* row = Rows->Add();
  row->SetCaption(Entry.SeverityText());
  TStrings* columns = row->SubItems();
  const TDateTime written = Entry.WrittenTime();
  columns->Add(DateToStr(written));
  columns->Add(TimeToStr(written));
  columns->Add(Entry.SourceText());
  columns->Add(IntToStr(Entry.CategoryCode()));
  columns->Add(IntToStr(Entry.EventCode() & 0x0FFFFFFF));
  columns->Add(Entry.AccountName());
  columns->Add(Entry.MachineName());
}
}  // namespace

TForm_SysLog::TForm_SysLog(TComponent* Owner) : TForm(Owner) { Form_SysLog = this; }

TForm_SysLog::~TForm_SysLog() {
  // The form library fires OnDestroy from its own destructor, when this class's members are
  // gone: the handler runs here instead, while they still exist.
  OnDestroy(this);
  OnDestroy = nullptr;
  if (Form_SysLog == this) Form_SysLog = nullptr;
}

void TForm_SysLog::Publish(TPublisher<TForm_SysLog>& p) {
  using T = TForm_SysLog;
  p.Field("ListView_Sys", &T::ListView_Sys);
  p.Field("ZqXPButton_Cancel", &T::ZqXPButton_Cancel);
  p.Field("ZqXPButton_Refresh", &T::ZqXPButton_Refresh);
  p.Field("ZqXPButton_Send", &T::ZqXPButton_Send);
  p.Field("ZqNTEventLog", &T::ZqNTEventLog);
  p.Field("ZqZlibMultiple", &T::ZqZlibMultiple);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormClose", &T::FormClose);
  p.Method("FormDestroy", &T::FormDestroy);
  p.Method("ZqXPButton_CancelClick", &T::ZqXPButton_CancelClick);
  p.Method("ZqXPButton_RefreshClick", &T::ZqXPButton_RefreshClick);
  p.Method("ZqXPButton_SendClick", &T::ZqXPButton_SendClick);
}

void TForm_SysLog::FormCreate(TObject*) { listed_ = false; }

void TForm_SysLog::FormActivate(TObject*) {
  if (listed_) return;
  listed_ = true;
  ListAfresh();
  if (Visible()) FocusCloseButton();
}

void TForm_SysLog::FormClose(TObject*, TCloseAction&) {
  DropListing();
  listed_ = false;
}

// Nothing may still read the log once the window goes.
void TForm_SysLog::FormDestroy(TObject*) { DropListing(); }

void TForm_SysLog::ZqXPButton_CancelClick(TObject*) { Close(); }

void TForm_SysLog::ZqXPButton_RefreshClick(TObject*) {
  ReadDriverEvents();
  FocusCloseButton();
}

void TForm_SysLog::ZqXPButton_SendClick(TObject*) { Form_SendLog->Show(); }

void TForm_SysLog::FocusCloseButton() {
  if (ZqXPButton_Cancel->CanFocus()) ZqXPButton_Cancel->SetFocus();
}

// The reader opened on the System log anew, and a listing; a log that cannot be opened lists
// nothing.
void TForm_SysLog::ListAfresh() {
  DriverEvents.clear();
  try {
    ZqNTEventLog->SetActive(false);
    ZqNTEventLog->SetLog(kSystemLog);
    ZqNTEventLog->SetSource(kSystemLog);
    ZqNTEventLog->SetActive(true);
  } catch (const Exception&) {
    // Listed as empty below: the walk finds the reader closed.
  }
  ReadDriverEvents();
}

// Back to the closed state; a listing running now ends at its next entry.
void TForm_SysLog::DropListing() {
  ++listing_;
  ZqNTEventLog->SetActive(false);
  DriverEvents.clear();
}

void TForm_SysLog::ReadDriverEvents() {
  const unsigned listing = ++listing_;
  ++listingsRunning_;
  TListViewItems* rows = ListView_Sys->Items();
  TUpdateGuard<TListViewItems> frozen(*rows);
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  TScopeGuard release([&] {
    Screen->SetCursor(cursor);
    --listingsRunning_;
  });
  try {
    rows->Clear();
    DriverEvents.clear();
    int count = 0;
    if (ListDriverRows(listing, count)) FillDriverRecords(listing, count);
  } catch (const Exception&) {
    // A log that cannot be read on ends the listing with what it gathered.
  }
}

// The first walk: the rows, counted; false when another listing or a close took over.
bool TForm_SysLog::ListDriverRows(unsigned Listing, int& Rows) {
  for (ZqNTEventLog->SeekFirstRecord(); !ZqNTEventLog->IsLastRecord(); ZqNTEventLog->ReadNextRecord()) {
    const TZqNTEventLogRecord& entry = *ZqNTEventLog->EventRecord();
    if (IsDriverEntry(entry)) {
      AddRow(ListView_Sys->Items(), entry);
      ++Rows;
    }
    Application->ProcessMessages();
    if (Superseded(Listing)) return false;
  }
  return true;
}

// The second walk: the records of the first Rows driver entries, the ones written since the
// first walk passed over. Entries that went meanwhile leave fewer records, and only those
// filled stay.
void TForm_SysLog::FillDriverRecords(unsigned Listing, int Rows) {
  DriverEvents.assign(static_cast<size_t>(Rows), TDriverEventRecord{});
  size_t filled = 0;
  TScopeGuard keepFilled([&] {
    if (!Superseded(Listing)) DriverEvents.resize(filled);
  });
  for (ZqNTEventLog->SeekFirstRecord(); filled < DriverEvents.size() && !ZqNTEventLog->IsLastRecord();
       ZqNTEventLog->ReadNextRecord()) {
    const TZqNTEventLogRecord& entry = *ZqNTEventLog->EventRecord();
    if (IsDriverEntry(entry)) DriverEvents[filled++] = DriverEventRecordOf(entry);
    Application->ProcessMessages();
    if (Superseded(Listing)) return;
  }
}

bool TForm_SysLog::BuildDriverLogArchive(std::string& Path) {
  Path.clear();
  std::string folder;
  if (!TemporaryFolder(folder)) return false;
  // A closed window lists for the log and is closed again after; a listing running now gives
  // way to a whole one.
  const bool closed = !listed_;
  if (closed || listingsRunning_ > 0) ListAfresh();
  TScopeGuard reclose([&] {
    if (closed && !listed_) DropListing();
  });
  const std::string logName = folder + DriverLogFileName;
  const std::string archiveName = folder + DriverArchiveFileName;
  if (!WriteDriverLogFile(logName) || !PackDriverLog(logName, archiveName)) return false;
  Path = archiveName;
  return true;
}
