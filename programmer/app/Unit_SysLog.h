// The driver-messages window: lists the entries the programmer's USB driver wrote into the
// System event log, and writes them with the machine's environment and version into the
// driver log file, which it packs for mailing. Read from its stored description
// (Unit_SysLog.dfm).
//
// The driver log file "QPLINK.LOG" (little-endian), packed alone into "QPLINK.ZRV" in the
// temporary folder and deleted:
//   4 bytes 00 00 00 01; 4 bytes N; N bytes of environment text (eleven "NAME: value" lines
//   joined by CR LF); the 148-byte OSVERSIONINFOA; 4 bytes M; M TDriverEventRecords.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "ZqNTEventLog.h"
#include "ZqZlibMultiple.h"

// One driver entry as the log file holds it, byte for byte. Texts are short strings: a length
// byte, then the characters, cut to the field's size less one; unused bytes are 0.
struct TDriverEventRecord {
  double Time;                 // written, in days since 30 December 1899 (not local time)
  std::uint8_t Type[128];      // severity text
  std::uint8_t User[128];      // domain "\" account, or the reader's text for a missing SID
  std::uint8_t Computer[128];  // computer name
  std::uint8_t Source[16];     // source name
  std::uint32_t Category;      // event category
  std::uint32_t EventId;       // event identifier, its upper 4 bits cleared
  std::uint8_t Message[256];   // formatted message text
  std::uint8_t Strings[256];   // the insert strings joined without separator
};
static_assert(sizeof(TDriverEventRecord) == 928);
static_assert(offsetof(TDriverEventRecord, Type) == 8 && offsetof(TDriverEventRecord, User) == 136 &&
              offsetof(TDriverEventRecord, Computer) == 264 && offsetof(TDriverEventRecord, Source) == 392 &&
              offsetof(TDriverEventRecord, Category) == 408 && offsetof(TDriverEventRecord, EventId) == 412 &&
              offsetof(TDriverEventRecord, Message) == 416 && offsetof(TDriverEventRecord, Strings) == 672);
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr char DriverLogFileName[] = "QPLINK.LOG";
inline constexpr char DriverArchiveFileName[] = "QPLINK.ZRV";

// The system's temporary folder with a "\" at its end; false when its name does not fit 256
// characters, has a letter the program's code page lacks, cannot be read or names no folder.
bool TemporaryFolder(std::string& Folder);
// The record of the reader's current entry.
TDriverEventRecord DriverEventRecordOf(const TZqNTEventLogRecord& Entry);
// The eleven environment lines of the log file.
std::string DriverLogEnvironmentText();
// The whole log file into the stream.
void WriteDriverLog(TStream& Out, const std::string& Environment, const OSVERSIONINFOA& Version,
                    const std::vector<TDriverEventRecord>& Records);

class TForm_SysLog : public TForm {
  CLASSLIB_CLASS(TForm_SysLog, TForm)
  // Make it with TCustomForm::Create<TForm_SysLog>; the main window's "Driver Messages" item
  // calls Show.
  explicit TForm_SysLog(TComponent* Owner);
  ~TForm_SysLog() override;
  static void Publish(TPublisher<TForm_SysLog>& p);

  // Fills ListView_Sys and DriverEvents from the System log. Window messages run after each
  // entry; a listing started meanwhile (Refresh, a Send) or a close ends this one at once,
  // untouched.
  void ReadDriverEvents();
  // Writes the driver log file, packs it and deletes it; Path is the archive's full name.
  // False (Path empty) when the temporary folder is missing or its name does not fit 256
  // characters, or when the file cannot be written or packed. A window that holds no
  // finished listing (closed, or listing now) lists the log for it.
  bool BuildDriverLogArchive(std::string& Path);

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void ZqXPButton_CancelClick(TObject* Sender);
  void ZqXPButton_RefreshClick(TObject* Sender);
  void ZqXPButton_SendClick(TObject* Sender);

  TListView* ListView_Sys = nullptr;
  TKsqGlowButton* ZqXPButton_Cancel = nullptr;
  TKsqGlowButton* ZqXPButton_Refresh = nullptr;
  TKsqGlowButton* ZqXPButton_Send = nullptr;
  TZqNTEventLog* ZqNTEventLog = nullptr;
  TZqZlibMultiple* ZqZlibMultiple = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;

  // One per driver entry of the last listing; empty while the window is closed.
  std::vector<TDriverEventRecord> DriverEvents;
  // The operating-system version record the main window filled at its creation.
  OSVERSIONINFOA VersionRecord{};

 private:
  void ListAfresh();
  void DropListing();
  bool ListDriverRows(unsigned Listing, int& Rows);
  void FillDriverRecords(unsigned Listing, int Rows);
  bool Superseded(unsigned Listing) const { return Listing != listing_; }
  void FocusCloseButton();
  bool WriteDriverLogFile(const std::string& Name);
  bool PackDriverLog(const std::string& LogName, const std::string& ArchiveName);

  bool listed_ = false;
  unsigned listing_ = 0;  // the number of the listing that may go on
  int listingsRunning_ = 0;
};

extern TForm_SysLog* Form_SysLog;
