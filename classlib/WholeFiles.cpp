#include "WholeFiles.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "SysUtils.h"

#ifdef _WIN32
#include <windows.h>

#include "Clock.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#endif

namespace {
constexpr const char* kNotRead = "It could not be read, so it is kept as it was";
constexpr const char* kReadOnly = "The file is read-only";
constexpr const char* kFolder = "It is a folder, not a file";
constexpr const char* kRestored =
    "It was missing: a save that did not finish had left its complete new copy beside it, which is now in its place";
constexpr const char* kKeptBeside =
    "It was missing: a save that did not finish had left a complete new copy beside it, which is kept there as "
    "\"%s\", where nothing writes over it";
constexpr const char* kKeptBesideFile =
    "A save that did not finish had left a complete new copy beside it, which may be newer than the file: it is kept "
    "there as \"%s\", where nothing writes over it";
constexpr const char* kHeldOpen = "Another program holds the file open";
constexpr const char* kNamesHeld = "Other programs' saves of it hold every name the copy could take";
constexpr const char* kChanged = "Another program wrote it while the new copy was made";

// What a failure says first names the stage that failed; the sentence after it says how.
struct TStageText {
  TFileWrite Stage;
  const char* Heading;
  const char* Text;
};
constexpr TStageText kStageTexts[] = {
    {TFileWrite::NotCreated, "Cannot create file \"%s\". %s", "The new copy beside it could not be created"},
    {TFileWrite::NotWritten, "Cannot write file \"%s\". %s", "The new copy beside it could not be written"},
    {TFileWrite::NotReplaced, "Cannot replace file \"%s\". %s", "The new copy could not be moved into its place"},
    {TFileWrite::Changed, "Cannot replace file \"%s\". %s", "The new copy was not moved into its place"},
};

// The sentence after the heading of the stage that failed.
std::string Headed(TFileWrite stage, const std::string& name, const std::string& sentence) {
  for (const TStageText& row : kStageTexts)
    if (row.Stage == stage) return Format(row.Heading, {name, sentence});
  return sentence;
}

// A save's copy beside the file: while it is written, and once complete, waiting for its move.
enum class TCopyState { Writing, Complete };
struct TCopySuffix {
  TCopyState State;
  std::string_view Suffix;
};
constexpr TCopySuffix kCopySuffixes[] = {{TCopyState::Writing, ".saving"}, {TCopyState::Complete, ".ready"}};
// What became of making a save's copy under one of its names: made and held, or the name taken
// (by another program's copy, or by what is left of one), or failed for the system's reason.
enum class TMade { Made, Taken, Failed };
// Between the file's name and the writer's process id: no user names a file "x.~123.ready".
constexpr std::string_view kCopyMark = ".~";
// A complete copy a save kept beside the file rather than write over it; never removed here.
constexpr std::string_view kKeptSuffix = ".kept";
// The save lock's file beside the file, and how long a save waits for another's to end.
constexpr std::string_view kSaveLockSuffix = ".~lock";
constexpr double kSaveLockSeconds = 5.0, kSaveLockPause = 0.01;
// How many such copies of one file and id may be kept, told apart by a number before ".kept".
constexpr int kKeptNames = 100;
// How many copies of one file one id's saves may write at once, each under its own name:
// programs of several Wine servers may have the same id.
constexpr int kCopyNames = 100;
// A save holds a lock on this byte of its copy from the copy's creation to its move, and the
// system lets it go with the program, however that ends: a copy nobody holds was left by a
// save that no longer runs, whatever process has the id in its name now (Wine hands ids out
// afresh in every session). Whoever settles such a copy holds a shared lock on it meanwhile.
// Far beyond any file's end, the lock is in no reader's way; a lock on the whole file meets it.
constexpr uint64_t kHeldByte = uint64_t{1} << 62;

// Whether finding where a link leads may make the file it names for a moment, where that file
// is not made yet and only what the link opens tells where it lies (Windows): a save, which
// makes that file anyway, may; a reading, or a look for the file by name, makes nothing.
enum class TLinkLook { MakeForAMoment, MakeNothing };

TSaveStepHook stepHook;
TCopyMomentHook copyMomentHook;
TLeftoverNotice leftoverNotice;

void Step(TSaveStep step) {
  if (stepHook) stepHook(step);
}

void AtMoment(TCopyMoment moment, const std::string& copy) {
  if (copyMomentHook) copyMomentHook(moment, copy);
}

void Tell(const std::string& name, const std::string& text) {
  if (leftoverNotice) leftoverNotice(name, text + ".");
}

uint32_t OwnProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<uint32_t>(getpid());
#endif
}

// Beside the file, so every move stays within one folder: "<name>.~<id>.saving" and, where
// another program's copy holds that name, "<name>.~<id>.<n>.saving" (2 <= n <= kCopyNames).
// The id keeps apart the programs of one system; programs of several systems may share it
// (each Wine server gives its first program the id 32), and the number keeps them apart.
std::string CopyName(const std::string& target, int n, TCopyState state) {
  std::string_view suffix;
  for (const TCopySuffix& row : kCopySuffixes)
    if (row.State == state) suffix = row.Suffix;
  const std::string number = n == 1 ? std::string() : "." + IntToStr(n);
  return target + std::string(kCopyMark) + IntToStr(OwnProcessId()) + number + std::string(suffix);
}

struct TLeftover {
  uint32_t Owner;
  TCopyState State;
};

// The value of a run of at most ten digits; none for anything else, and for 0.
std::optional<uint32_t> NumberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value == 0 || value > INT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// The process and state of the entry "<base>.~<id>[.<n>]<suffix>"; none for any other name.
std::optional<TLeftover> LeftoverOf(std::string_view entry, std::string_view base, bool sameCase) {
  const size_t start = base.size() + kCopyMark.size();
  if (entry.size() <= start || entry.substr(base.size(), kCopyMark.size()) != kCopyMark) return std::nullopt;
  const std::string_view head = entry.substr(0, base.size());
  if (sameCase ? head != base : !SameText(head, base)) return std::nullopt;
  for (const TCopySuffix& row : kCopySuffixes) {
    if (!entry.ends_with(row.Suffix) || entry.size() < start + 1 + row.Suffix.size()) continue;
    const std::string_view numbers = entry.substr(start, entry.size() - start - row.Suffix.size());
    const size_t dot = numbers.find('.');
    const std::optional<uint32_t> id = NumberOf(numbers.substr(0, dot));
    if (!id || (dot != std::string_view::npos && !NumberOf(numbers.substr(dot + 1)))) return std::nullopt;
    return TLeftover{*id, row.State};
  }
  return std::nullopt;
}

}  // namespace

// ==== The system's side =======================================================================
#ifdef _WIN32
namespace {
constexpr double kMoveRetrySeconds = 1.0, kMoveRetryPause = 0.05;
constexpr bool kSameCaseNames = false;
constexpr const char* kSeparators = "\\/:";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TSystemClock systemClock;
TClock* retryClock = &systemClock;
TLinkLookHook linkLookHook;

bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Another program's open handle: it may let go in a moment.
bool MayPass(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

std::string LastReason() { return SysErrorMessage(GetLastError()); }

// Another program has the file open, sharing nothing with one who would have it alone.
bool HeldOpen(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(file);
  return false;
}

// The system's text for a failure on the file, or that another program holds it open where
// that is why: the system says only that access was denied (Wine) or that the file is in use.
std::string ReasonFor(DWORD code, const std::string& name) {
  return MayPass(code) && HeldOpen(name) ? kHeldOpen : SysErrorMessage(code);
}

// Tries again for a second while another program's handle may let go in a moment; the waits
// go through the retry clock.
bool TriedForASecond(const std::function<bool()>& attempt) {
  const double start = retryClock->Seconds();
  while (!attempt()) {
    const DWORD code = GetLastError();
    if (!MayPass(code) || retryClock->Seconds() - start >= kMoveRetrySeconds) {
      SetLastError(code);
      return false;
    }
    retryClock->Idle(kMoveRetryPause);
  }
  return true;
}

// When a file was last written: of several copies, the newest is put back.
uint64_t WrittenAt(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HoldsFile(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !IsFolder(attributes);
}

// Neither the file nor its folder is there, as a reading finds it.
bool Missing(const std::string& name) {
  return GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES && IsMissing(GetLastError());
}

void RemoveFile(const std::string& name) { DeleteFileA(name.c_str()); }

// One rename; over an existing file only when asked.
bool Rename(const std::string& from, const std::string& to, bool replace) {
  return MoveFileExA(from.c_str(), to.c_str(), (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH);
}

std::vector<std::string> CopiesBeside(const std::string& folder, const std::string& base) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + base + std::string(kCopyMark) + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(entry.cFileName);
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

OVERLAPPED HeldByte() {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kHeldByte);
  at.OffsetHigh = static_cast<DWORD>(kHeldByte >> 32);
  return at;
}

// A save's own lock shuts every other out; a test takes a shared one, so two tests at once
// never take each other for a save.
bool LockHeldByte(HANDLE file, DWORD kind) {
  OVERLAPPED at = HeldByte();
  return LockFileEx(file, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Whether the name still leads to the file the handle holds: another program may have removed
// it, and made another under its name, since it was opened.
bool StillNamed(HANDLE file, const std::string& name) {
  HANDLE named = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{}, now{};
  const bool same = GetFileInformationByHandle(file, &held) && GetFileInformationByHandle(named, &now) &&
                    held.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
                    held.nFileIndexHigh == now.nFileIndexHigh && held.nFileIndexLow == now.nFileIndexLow;
  CloseHandle(named);
  return same;
}

// A copy a save that no longer runs left, taken: its lock held (shared: two programs settling
// at once never take each other for a save), and the name checked to be still its file, so
// nothing else is renamed or removed by its name while this is held. Closed, the lock goes.
class TTakenCopy {
 public:
  explicit TTakenCopy(const std::string& copy)
      : file_(CreateFileA(copy.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {
    if (file_ == INVALID_HANDLE_VALUE) return;
    AtMoment(TCopyMoment::Opened, copy);
    if (!(LockHeldByte(file_, 0) && StillNamed(file_, copy))) CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  }
  TTakenCopy(TTakenCopy&& other) noexcept : file_(std::exchange(other.file_, INVALID_HANDLE_VALUE)) {}
  TTakenCopy(const TTakenCopy&) = delete;
  TTakenCopy& operator=(const TTakenCopy&) = delete;
  TTakenCopy& operator=(TTakenCopy&& other) noexcept {
    std::swap(file_, other.file_);
    return *this;
  }
  ~TTakenCopy() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  // Nobody else held it: one that could not be opened (gone meanwhile, or refused) or locked
  // is left alone.
  bool Taken() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

// As many bytes as the file held when its size was asked: what another program appends
// meanwhile is not read.
TFileRead ReadAll(HANDLE file, std::string& bytes, uint64_t most) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return TFileRead::Failed;
  if (static_cast<uint64_t>(size.QuadPart) > most) return TFileRead::TooLarge;
  if (static_cast<unsigned long long>(size.QuadPart) >= bytes.max_size()) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return TFileRead::Failed;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    if (!ReadFile(file, bytes.data() + done, want, &got, nullptr)) return TFileRead::Failed;
    if (got == 0) break;  // shorter than it said: another program cut it meanwhile
    done += got;
  }
  bytes.resize(done);
  return TFileRead::Read;
}

// The file an open handle leads to, links followed. Kept as it was when the system cannot tell.
void FollowHandle(HANDLE file, std::string& target) {
  char path[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof path) return;
  const std::string final(path, length);
  if (final.starts_with("\\\\?\\UNC\\")) target = "\\\\" + final.substr(8);
  else target = final.starts_with("\\\\?\\") ? final.substr(4) : final;
}

// The file made through a link whose file is not made yet, to learn where it lies: shared with
// nobody, so a program that opens it meanwhile is told it is held (ours try again) rather than
// reading it as the file, empty, and no save moves its file over it; and removed once closed
// (ours: made here). A file that holds bytes was made meanwhile by another program (the system
// cannot say, through a link, whether the open made it): that is only looked through. Windows
// would not take back a removal asked for at the open, so it is asked for after. The tests'
// hook runs just before the open, the moment another program may come between.
HANDLE MadeForAMoment(const std::string& name, bool& ours) {
  if (linkLookHook) linkLookHook();
  HANDLE file =
      CreateFileA(name.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size{};
  FILE_DISPOSITION_INFO gone{TRUE};
  ours = file != INVALID_HANDLE_VALUE && GetFileSizeEx(file, &size) && size.QuadPart == 0 &&
         SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
  return file;
}

// Our file made for a moment, moved out of the name before it is closed: the system removes a
// file only once every handle on it is closed, and another program's look at it (where it
// leads, its access rules) would keep it, empty, at the name until then. Moved through its own
// handle, by the system's form of the path.
void MoveAside(HANDLE file, const std::string& target) {
  const std::string aside = target + std::string(kCopyMark) + IntToStr(OwnProcessId()) + ".look";
  const std::string path = aside.starts_with("\\\\") ? "\\??\\UNC\\" + aside.substr(2) : "\\??\\" + aside;
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + static_cast<size_t>(length) * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->FileNameLength = static_cast<DWORD>(length) * sizeof(wchar_t);
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), rename->FileName, length);
  SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// What stands at a name that could not be opened: nothing, a link whose file is not made yet,
// or an entry made since. Windows shows such a link as a reparse point; Wine's listing of the
// folder finds the entry and then says there are no more files, where for a name that holds
// nothing it says there is no such file. Nothing is made to find out.
enum class TAtName { Nothing, UnmadeLink, MadeMeanwhile };
TAtName WhatStandsAt(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? TAtName::UnmadeLink : TAtName::MadeMeanwhile;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(name.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_NO_MORE_FILES ? TAtName::UnmadeLink : TAtName::Nothing;
  FindClose(search);
  return TAtName::MadeMeanwhile;
}

// Something stands at the name: a file, a folder, or a link, whose file may not be made yet.
bool NameTaken(const std::string& name) { return WhatStandsAt(name) != TAtName::Nothing; }

// The file a symbolic link (or a chain of them) ends at, so that file is replaced and the link
// stays, and what an unfinished save left beside that file is found; the name itself for any
// other file, and for one that is not there. Through a link whose file is not made yet, a file
// made there for a moment, removed again when closed, says where it lies: the system tells a
// link's text only through what it opens. Where no file may be made (a reading), false: where
// the link leads stays unknown. Another program may make the file meanwhile (its save, or its
// own look through the link): that file is opened instead. False, with the system's reason,
// where the name kept changing or stayed held for a second: taking the link's own name then
// would put a file in the link's place.
bool FinalTarget(const std::string& name, std::string& target, TLinkLook look) {
  target = name;
  const double start = retryClock->Seconds();
  for (;;) {
    HANDLE file = CreateFileA(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD code = GetLastError();
    // Where the open found nothing, a link whose file is not made yet may stand at the name.
    const bool mayBeLink = file == INVALID_HANDLE_VALUE && code == ERROR_FILE_NOT_FOUND;
    bool ours = false;
    if (mayBeLink) {
      const TAtName at = WhatStandsAt(name);
      if (at == TAtName::Nothing) return true;
      if (at == TAtName::UnmadeLink && look == TLinkLook::MakeNothing) return false;
      if (at == TAtName::UnmadeLink) file = MadeForAMoment(name, ours);
      code = at == TAtName::UnmadeLink ? GetLastError() : ERROR_FILE_EXISTS;
    }
    if (file != INVALID_HANDLE_VALUE) {
      FollowHandle(file, target);
      if (ours) MoveAside(file, target);
      CloseHandle(file);
      return true;
    }
    const bool changing = code == ERROR_FILE_EXISTS || MayPass(code);
    if (changing && retryClock->Seconds() - start < kMoveRetrySeconds) {
      retryClock->Idle(kMoveRetryPause);
      continue;
    }
    if (!mayBeLink) return true;  // the name's own file: what opens or replaces it says what stops it
    SetLastError(code);
    return false;
  }
}

// The old file's access rules, for the new one when the file system keeps such rules as given:
// a protected list, or one that inherits from its folder, as NTFS keeps them. Wine makes a list
// up from the Unix permission bits and would turn a copy of it into wider bits (0600 into
// 0770), so such a list is left to the folder's default, as Wine's own replacement leaves it.
std::vector<char> KeptSecurity(const std::string& name) {
  DWORD need = 0;
  GetFileSecurityA(name.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
  std::vector<char> security(need);
  if (need == 0 || !GetFileSecurityA(name.c_str(), DACL_SECURITY_INFORMATION, security.data(), need, &need)) return {};
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  if (!GetSecurityDescriptorControl(security.data(), &control, &revision) ||
      !GetSecurityDescriptorDacl(security.data(), &present, &list, &defaulted) || !present || !list)
    return {};
  bool kept = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD k = 0; !kept && k < list->AceCount; ++k) {
    void* ace = nullptr;
    kept = GetAce(list, k, &ace) && (static_cast<ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE);
  }
  return kept ? security : std::vector<char>{};
}

// What the new file takes over from the old one.
struct TOldFile {
  bool Exists = false;
  DWORD Attributes = 0;
  std::vector<char> Security;
};

// A folder or a read-only file is never replaced (not every move refuses to replace a
// read-only file; the system's does).
bool Examine(const std::string& target, TOldFile& old, std::string& reason) {
  old.Attributes = GetFileAttributesA(target.c_str());
  if (old.Attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (IsFolder(old.Attributes)) reason = kFolder;
  else if (old.Attributes & FILE_ATTRIBUTE_READONLY) reason = kReadOnly;
  if (!reason.empty()) return false;
  old.Exists = true;
  old.Security = KeptSecurity(target);
  return true;
}

// The copy being written, held from its creation to its move and closed on every way out (as
// a killed program's is).
class TCopyFile {
 public:
  // Made new: a file by this name, another save's copy whose program runs in another Wine
  // server (which checks no sharing with this one), or one a save left, is never opened, let
  // alone cut. Shared for reading (others' tests of the lock) and deletion (the save's own
  // renames). In the moment between its making and its lock another program may take it for a
  // leftover: then it holds the lock, or has removed the file, and the name is given up.
  TMade Create(const std::string& name, const TOldFile&) {
    file_ = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (NameTaken(name)) return TMade::Taken;  // a file, also one on its way out
      SetLastError(code);
      return TMade::Failed;
    }
    AtMoment(TCopyMoment::Made, name);
    if (LockHeldByte(file_, LOCKFILE_EXCLUSIVE_LOCK) && StillNamed(file_, name)) return TMade::Made;
    Close();
    return TMade::Taken;
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
      if (!WriteFile(file_, bytes.data(), want, &put, nullptr) || put == 0) return false;
      bytes.remove_prefix(put);
    }
    return true;
  }
  bool Finish() { return FlushFileBuffers(file_) != 0; }
  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  }
  ~TCopyFile() { Close(); }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// The attributes a user sets and the access rules kept above; the move keeps them, since they
// belong to the copy's own file.
void TakeOver(const std::string& copy, const TOldFile& old) {
  if (!old.Exists) return;
  SetFileAttributesA(copy.c_str(), old.Attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  if (!old.Security.empty())
    SetFileSecurityA(copy.c_str(), DACL_SECURITY_INFORMATION, const_cast<char*>(old.Security.data()));
}

// One rename over the old file, so the name never lacks a file (the system's ReplaceFile, under
// Wine, removes the old file before it moves the new one in). Another program's handle on the
// old file refuses it: it is tried again for a second.
bool MoveIntoPlace(const std::string& copy, const std::string& target) {
  return TriedForASecond([&] { return Rename(copy, target, true); });
}

std::string MoveFailure(const std::string& target) { return ReasonFor(GetLastError(), target); }

TFileRead ReadOnce(const std::string& name, std::string& bytes, std::string& reason, uint64_t most) {
  bytes.clear();
  // Others may keep it open for reading or writing; only a program that shares nothing stops
  // us, and one that does so for a moment (a save looking whether the file is held, or where
  // a link leads) is waited for.
  HANDLE file = INVALID_HANDLE_VALUE;
  TriedForASecond([&] {
    file = CreateFileA(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return TFileRead::Missing;
    reason = IsFolder(GetFileAttributesA(name.c_str())) ? kFolder : ReasonFor(code, name);
    return TFileRead::Failed;
  }
  const TFileRead read = ReadAll(file, bytes, most);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (read == TFileRead::Read) return read;
  bytes.clear();
  if (read == TFileRead::Failed) reason = SysErrorMessage(code);
  return read;
}
}  // namespace

TClock* SetFileRetryClock(TClock* clock) {
  TClock* previous = retryClock;
  retryClock = clock ? clock : &systemClock;
  return previous;
}

TLinkLookHook SetLinkLookHook(TLinkLookHook hook) { return std::exchange(linkLookHook, std::move(hook)); }

// A lock file another save has just removed, but still holds open, cannot be opened for a
// moment (access denied): that is waited out as its lock is.
TFileSaveLock::TFileSaveLock(const std::string& name) : name_(name + std::string(kSaveLockSuffix)) {
  const double start = retryClock->Seconds();
  for (;;) {
    HANDLE file = CreateFileA(name_.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD code = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
      if (LockHeldByte(file, LOCKFILE_EXCLUSIVE_LOCK) && StillNamed(file, name_)) {
        file_ = file;
        held_ = true;
        return;
      }
      CloseHandle(file);
    } else if (!MayPass(code)) {
      return;
    }
    if (retryClock->Seconds() - start >= kSaveLockSeconds) return;
    retryClock->Idle(kSaveLockPause);
  }
}

// Removed while held, so a save that opened it meanwhile finds its name gone and makes another.
TFileSaveLock::~TFileSaveLock() {
  if (!held_) return;
  DeleteFileA(name_.c_str());
  CloseHandle(file_);
}
#else
namespace {
// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
constexpr bool kSameCaseNames = true;
constexpr const char* kSeparators = "/";

std::string LastReason() { return SysErrorMessage(static_cast<uint32_t>(errno)); }

// When a file was last written: of several copies, the newest is put back.
uint64_t WrittenAt(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
}

bool HoldsFile(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NameTaken(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// Neither the file nor its folder is there, as a reading finds it.
bool Missing(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

void RemoveFile(const std::string& name) { ::unlink(name.c_str()); }

// One rename; over an existing file only when asked (a link, made and then removed, refuses to
// replace).
bool Rename(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::vector<std::string> CopiesBeside(const std::string& folder, const std::string&) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  return names;
}

struct flock HeldByte(short kind) {
  struct flock at {};
  at.l_type = kind;
  at.l_whence = SEEK_SET;
  at.l_start = static_cast<off_t>(kHeldByte);
  at.l_len = 1;
  return at;
}

// Whether the name still leads to the file open as the descriptor: another program may have
// removed it, and made another under its name, since it was opened.
bool StillNamed(int file, const std::string& name) {
  struct stat held {
  }, now{};
  return ::fstat(file, &held) == 0 && ::lstat(name.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

// A copy a save that no longer runs left, taken: its lock held (shared: two programs settling
// at once never take each other for a save; a Windows program's lock, which its Wine server
// keeps as a record lock, meets it too), and the name checked to be still its file, so nothing
// else is renamed or removed by its name while this is held. Closed, the lock goes.
class TTakenCopy {
 public:
  explicit TTakenCopy(const std::string& copy) : file_(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
    if (file_ < 0) return;
    AtMoment(TCopyMoment::Opened, copy);
    struct flock at = HeldByte(F_RDLCK);
    if (!(::fcntl(file_, F_OFD_SETLK, &at) == 0 && StillNamed(file_, copy))) ::close(std::exchange(file_, -1));
  }
  TTakenCopy(TTakenCopy&& other) noexcept : file_(std::exchange(other.file_, -1)) {}
  TTakenCopy(const TTakenCopy&) = delete;
  TTakenCopy& operator=(const TTakenCopy&) = delete;
  TTakenCopy& operator=(TTakenCopy&& other) noexcept {
    std::swap(file_, other.file_);
    return *this;
  }
  ~TTakenCopy() {
    if (file_ >= 0) ::close(file_);
  }
  // Nobody else held it: one that could not be opened (gone meanwhile) or locked is left alone.
  bool Taken() const { return file_ >= 0; }

 private:
  int file_;
};

// To its end, or until it proves larger than most: a file another program appends to faster
// than it is read still ends the reading.
TFileRead ReadAll(int file, std::string& bytes, uint64_t most) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return TFileRead::Failed;
    if (got == 0) return TFileRead::Read;
    if (bytes.size() + static_cast<size_t>(got) > most) return TFileRead::TooLarge;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// The file a chain of symbolic links ends at (a relative link read from its own folder), made
// yet or not, so that file is replaced and the links stay, and what an unfinished save left
// beside it is found; the name itself for any other file. A link's text is read: nothing is
// made to find it, whoever asks.
bool FinalTarget(const std::string& name, std::string& target, TLinkLook) {
  namespace fs = std::filesystem;
  fs::path path = name;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      target = path.string();
      return true;
    }
    const fs::path next = fs::read_symlink(path, error);
    if (error) return false;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  errno = ELOOP;
  return false;
}

struct TOldFile {
  bool Exists = false;
  struct stat Status {};
};

// A folder is never replaced, nor a file its owner may not write by its permission bits: a
// file kept read-only stays so for a program that could write it all the same (run as root,
// access() says yes).
bool Examine(const std::string& target, TOldFile& old, std::string& reason) {
  if (::stat(target.c_str(), &old.Status) != 0) return true;
  if (S_ISDIR(old.Status.st_mode)) reason = kFolder;
  else if (S_ISREG(old.Status.st_mode) && ((old.Status.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0))
    reason = kReadOnly;
  if (!reason.empty()) return false;
  old.Exists = S_ISREG(old.Status.st_mode);
  return true;
}

// The copy being written, held from its creation to its move and closed on every way out (as a
// killed program's is). It takes the old file's permission bits and, where the system lets this
// program give them, its owner and group.
class TCopyFile {
 public:
  // Made new: a file by this name, another save's copy or one a save left, is never opened. In
  // the moment between its making and its lock another program may take it for a leftover:
  // then it holds the lock, or has removed the file, and the name is given up.
  TMade Create(const std::string& name, const TOldFile& old) {
    file_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file_ < 0) {
      const int code = errno;
      if (NameTaken(name)) return TMade::Taken;
      errno = code;
      return TMade::Failed;
    }
    AtMoment(TCopyMoment::Made, name);
    struct flock at = HeldByte(F_WRLCK);
    if (::fcntl(file_, F_OFD_SETLK, &at) != 0 || !StillNamed(file_, name)) {
      Close();
      return TMade::Taken;
    }
    if (!old.Exists) return TMade::Made;
    ::fchmod(file_, old.Status.st_mode & 07777);
    [[maybe_unused]] const int owned = ::fchown(file_, old.Status.st_uid, old.Status.st_gid);
    return TMade::Made;
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = ::write(file_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
  }
  bool Finish() { return ::fsync(file_) == 0; }
  void Close() {
    if (file_ >= 0) ::close(std::exchange(file_, -1));
  }
  ~TCopyFile() { Close(); }

 private:
  int file_ = -1;
};

void TakeOver(const std::string&, const TOldFile&) {}

bool MoveIntoPlace(const std::string& copy, const std::string& target) { return Rename(copy, target, true); }

std::string MoveFailure(const std::string&) { return LastReason(); }

TFileRead ReadOnce(const std::string& name, std::string& bytes, std::string& reason, uint64_t most) {
  bytes.clear();
  const int file = ::open(name.c_str(), O_RDONLY);
  if (file < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TFileRead::Missing;
    reason = errno == EISDIR ? kFolder : LastReason();
    return TFileRead::Failed;
  }
  struct stat st {};
  const bool folder = ::fstat(file, &st) == 0 && S_ISDIR(st.st_mode);
  const TFileRead read = folder ? TFileRead::Failed : ReadAll(file, bytes, most);
  const int code = errno;
  ::close(file);
  if (read == TFileRead::Read) return read;
  bytes.clear();
  if (read == TFileRead::Failed) reason = folder ? kFolder : SysErrorMessage(static_cast<uint32_t>(code));
  return read;
}
}  // namespace

// A record lock, as the Wine server keeps a Windows program's byte-range lock.
TFileSaveLock::TFileSaveLock(const std::string& name) : name_(name + std::string(kSaveLockSuffix)) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int file = ::open(name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) return;
    struct flock at = HeldByte(F_WRLCK);
    if (::fcntl(file, F_OFD_SETLK, &at) == 0 && StillNamed(file, name_)) {
      file_ = file;
      held_ = true;
      return;
    }
    ::close(file);
    if (std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(kSaveLockSeconds)) return;
    ::usleep(static_cast<useconds_t>(kSaveLockPause * 1e6));
  }
}

// Removed while held, so a save that opened it meanwhile finds its name gone and makes another.
TFileSaveLock::~TFileSaveLock() {
  if (!held_) return;
  ::unlink(name_.c_str());
  ::close(file_);
}
#endif

// ==== Saving ==================================================================================
namespace {
// Who settles the copies where the name holds nothing: one who reads the file, for whom a
// complete copy takes the name's place, or a save, which would write over it there and so
// keeps it beside the file.
enum class TSettler { Reader, Save };

// Keeps a complete copy beside the file under a name no copy kept before holds (Wine hands ids
// out again), which nothing here removes: the name it took, empty when it could not be moved.
std::string KeepBeside(const std::string& copy, const std::string& folder, const std::string& stem) {
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::string kept = stem + (n == 1 ? std::string() : "." + IntToStr(n)) + std::string(kKeptSuffix);
    if (Rename(copy, folder + kept, false)) return kept;
    if (!NameTaken(folder + kept)) break;
  }
  return {};
}

// A complete copy of a save that no longer runs: its name in the folder, the id it carries and
// when it was written, taken until it is settled.
struct TDeadCopy {
  std::string Entry;
  uint32_t Owner;
  uint64_t WrittenAt;
  TTakenCopy Taken;
};

// The copies unfinished saves of the file left beside it, of saves that no longer run (nobody
// else holds their copies): one still being written goes; the complete ones, newest first.
std::vector<TDeadCopy> DeadCopies(const std::string& folder, const std::string& base) {
  std::vector<TDeadCopy> complete;
  for (const std::string& entry : CopiesBeside(folder, base)) {
    const std::optional<TLeftover> leftover = LeftoverOf(entry, base, kSameCaseNames);
    if (!leftover) continue;
    const std::string copy = folder + entry;
    TTakenCopy taken(copy);
    if (!taken.Taken()) continue;
    AtMoment(TCopyMoment::Taken, copy);
    if (leftover->State == TCopyState::Writing) RemoveFile(copy);
    else complete.push_back({entry, leftover->Owner, WrittenAt(copy), std::move(taken)});
  }
  std::stable_sort(complete.begin(), complete.end(),
                   [](const TDeadCopy& a, const TDeadCopy& b) { return a.WrittenAt > b.WrittenAt; });
  return complete;
}

// What unfinished saves of the file left beside it, of saves that no longer run. A complete
// copy is never removed: it may hold more, or newer, than what the name holds. Where the name
// holds nothing a reader puts the newest in its place; every other one is kept beside the
// file. Each is told under the name the caller gave. A folder, or a link whose file cannot be
// made, in the name's place leaves them all. True when one was put in the name's place.
bool SettleLeftovers(const std::string& target, const std::string& name, TSettler settler) {
  const size_t slash = target.find_last_of(kSeparators);
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = target.substr(folder.size());
  bool restored = false;
  for (const TDeadCopy& dead : DeadCopies(folder, base)) {
    const std::string copy = folder + dead.Entry;
    const bool heldFile = !restored && HoldsFile(target);
    if (!restored && !heldFile && NameTaken(target)) continue;
    // The name as the save spelled it: a file system that keeps case but ignores it (Wine's
    // over Linux) would otherwise take the letters of whoever found the copy.
    const std::string saved = dead.Entry.substr(0, base.size());
    if (settler == TSettler::Reader && !restored && !heldFile) {
      restored = Rename(copy, folder + saved, false);
      if (restored) Tell(name, kRestored);
      continue;
    }
    const std::string kept = KeepBeside(copy, folder, saved + std::string(kCopyMark) + IntToStr(dead.Owner));
    if (!kept.empty()) Tell(name, Format(heldFile ? kKeptBesideFile : kKeptBeside, {kept}));
  }
  return restored;
}

// A complete copy put in the place of a name that holds nothing, as a reading finds it. A
// reading makes no file to learn where a link leads: where only that would tell (a link whose
// file is not made yet, on Windows), what lies beside the link's file waits for the next save.
bool Restore(const std::string& name) {
  std::string target;
  return FinalTarget(name, target, TLinkLook::MakeNothing) && SettleLeftovers(target, name, TSettler::Reader);
}

// The names of a save's copy while it is written and once complete.
struct TCopyNames {
  std::string Writing, Complete;
};

// Makes the save's copy, held, under the first of its names that no other copy holds, with the
// name it will take once complete free too: a copy by that name is another program's, which
// made it under this one before. NotCreated, with the reason, where none can be made.
TFileWrite CreateCopy(TCopyFile& file, const std::string& target, const TOldFile& old, TCopyNames& names,
                      std::string& reason) {
  for (int n = 1; n <= kCopyNames; ++n) {
    names = {CopyName(target, n, TCopyState::Writing), CopyName(target, n, TCopyState::Complete)};
    const TMade made = file.Create(names.Writing, old);
    if (made == TMade::Failed) {
      reason = LastReason();
      return TFileWrite::NotCreated;
    }
    if (made == TMade::Taken) continue;
    if (!NameTaken(names.Complete)) return TFileWrite::Written;
    RemoveFile(names.Writing);
    file.Close();
  }
  reason = kNamesHeld;
  return TFileWrite::NotCreated;
}

// Creates the copy and writes it whole and flushed, still held; the stage that failed, else
// Written. A copy this save did not create is another's (or nobody's) and stays.
TFileWrite WriteCopy(TCopyFile& file, const std::string& target, TCopyNames& names, std::string_view bytes,
                     const TOldFile& old, std::string& reason) {
  const TFileWrite created = CreateCopy(file, target, old, names, reason);
  if (created != TFileWrite::Written) return created;
  Step(TSaveStep::Created);
  const size_t half = bytes.size() / 2;
  if (file.Write(bytes.substr(0, half))) {
    Step(TSaveStep::HalfWritten);
    if (file.Write(bytes.substr(half)) && file.Finish()) return TFileWrite::Written;
  }
  reason = LastReason();
  RemoveFile(names.Writing);
  return TFileWrite::NotWritten;
}

// The complete copy could not take the old file's place. While the old file stands under its
// name the copy goes. When the old file is gone from it (a system may move it aside and then
// fail to move the new one in), the copy is all that is left: it is put in the name's place, or
// kept beside it, and the reason says where.
TFileWrite KeepOrRemove(const std::string& copy, const std::string& target, const TOldFile& old, std::string& reason) {
  if (!old.Exists || HoldsFile(target)) {
    RemoveFile(copy);
    return TFileWrite::NotReplaced;
  }
  if (!NameTaken(target) && Rename(copy, target, false)) return TFileWrite::Written;
  reason += " (the old file is no longer there; the new one is kept as \"" + copy + "\")";
  return TFileWrite::NotReplaced;
}
}  // namespace

// Read again after the leftovers were settled, whoever settled them: another program may have
// put a copy in the name's place meanwhile.
TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason, uint64_t most) {
  const TFileRead read = ReadOnce(name, bytes, reason, most);
  if (read != TFileRead::Missing) return read;
  const bool restored = Restore(name);
  const TFileRead again = ReadOnce(name, bytes, reason, most);
  if (!restored || again != TFileRead::Read) return again;
  reason = kRestored;
  return TFileRead::Restored;
}

bool WholeFileExists(const std::string& name) {
  if (HoldsFile(name)) return true;
  if (Missing(name)) Restore(name);
  return HoldsFile(name);
}

namespace {
// Whether the file holds what a reading found, none where there was no file. A file that cannot
// be read now holds something else as far as a writer can tell.
bool HoldsAsSeen(const std::string& target, const std::optional<std::string>& seen) {
  std::string bytes, reason;
  const TFileRead read = ReadOnce(target, bytes, reason, seen ? seen->size() : 0);
  return read == TFileRead::Missing ? !seen : read == TFileRead::Read && seen && bytes == *seen;
}

// Puts bytes in the file's place; with seen, only while the file still holds it.
TFileWrite Replace(const std::string& name, std::string_view bytes, const std::optional<std::string>* seen,
                   std::string& reason) {
  std::string target;
  if (!FinalTarget(name, target, TLinkLook::MakeForAMoment)) {
    reason = LastReason();
    return TFileWrite::NotCreated;
  }
  TOldFile old;
  if (!Examine(target, old, reason)) return TFileWrite::NotReplaced;
  SettleLeftovers(target, name, TSettler::Save);
  Step(TSaveStep::Settled);
  // Held from its creation to its move: that is how others tell that this save runs.
  TCopyFile file;
  TCopyNames names;
  const TFileWrite written = WriteCopy(file, target, names, bytes, old, reason);
  if (written != TFileWrite::Written) return written;
  TakeOver(names.Writing, old);
  Step(TSaveStep::Written);
  // Never over a complete copy of the same name left by an earlier program with this id.
  if (!Rename(names.Writing, names.Complete, false)) {
    reason = LastReason();
    RemoveFile(names.Writing);
    return TFileWrite::NotReplaced;
  }
  Step(TSaveStep::Ready);
  // As late as can be: between this look and the move, another program's save would be lost.
  if (seen && !HoldsAsSeen(target, *seen)) {
    RemoveFile(names.Complete);
    reason = kChanged;
    return TFileWrite::Changed;
  }
  // Settled while the copy is still held (it closes as this returns): another save meeting it unheld
  // meanwhile would take it for the copy of a save that no longer runs, and keep it.
  if (!MoveIntoPlace(names.Complete, target)) {
    reason = MoveFailure(target);
    return KeepOrRemove(names.Complete, target, old, reason);
  }
  Step(TSaveStep::Replaced);
  return TFileWrite::Written;
}
}  // namespace

TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason) {
  return Replace(name, bytes, nullptr, reason);
}

TFileWrite TryReplaceUnchangedFile(const std::string& name, std::string_view bytes,
                                   const std::optional<std::string>& seen, std::string& reason) {
  return Replace(name, bytes, &seen, reason);
}

TSaveStepHook SetSaveStepHook(TSaveStepHook hook) { return std::exchange(stepHook, std::move(hook)); }

TCopyMomentHook SetCopyMomentHook(TCopyMomentHook hook) { return std::exchange(copyMomentHook, std::move(hook)); }

TLeftoverNotice SetLeftoverNotice(TLeftoverNotice notice) { return std::exchange(leftoverNotice, std::move(notice)); }

std::string DescribeFileWrite(TFileWrite stage, const std::string& reason) {
  for (const TStageText& row : kStageTexts)
    if (row.Stage == stage) return std::string(row.Text) + ": " + reason;
  return reason;
}

std::string DescribeFailedWrite(const std::string& name, TFileWrite stage, const std::string& reason) {
  return Headed(stage, name, DescribeFileWrite(stage, reason));
}

void ReplaceWholeFile(const std::string& name, std::string_view bytes) {
  std::string reason;
  const TFileWrite stage = TryReplaceWholeFile(name, bytes, reason);
  if (stage != TFileWrite::Written) throw EFCreateError(DescribeFailedWrite(name, stage, reason));
}

// ==== TWholeFile ==============================================================================
void TWholeFile::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  readFailed_ = false;
  seen_.reset();
}

std::string TWholeFile::Read() {
  std::string bytes, reason;
  const TFileRead read = ReadWholeFile(name_, bytes, reason);
  readFailed_ = read == TFileRead::Failed;
  if (readFailed_) throw EFOpenError(Format(SysConst::SFOpenError, {name_, reason}));
  seen_ = read == TFileRead::Missing ? std::nullopt : std::optional<std::string>(bytes);
  return bytes;
}

void TWholeFile::Write(std::string_view bytes) {
  if (readFailed_) throw EFCreateError(Headed(TFileWrite::NotReplaced, name_, kNotRead));
  ReplaceWholeFile(name_, bytes);
  seen_ = std::string(bytes);
}

bool TWholeFile::WriteIfUnchanged(std::string_view bytes) {
  if (readFailed_) throw EFCreateError(Headed(TFileWrite::NotReplaced, name_, kNotRead));
  std::string reason;
  const TFileWrite stage = TryReplaceUnchangedFile(name_, bytes, seen_, reason);
  if (stage == TFileWrite::Changed) return false;
  if (stage != TFileWrite::Written) throw EFCreateError(DescribeFailedWrite(name_, stage, reason));
  seen_ = std::string(bytes);
  return true;
}
