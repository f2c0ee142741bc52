#include "WholeFiles.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "SysUtils.h"

#ifdef _WIN32
#include <windows.h>

#include "Clock.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

struct TStageText {
  TFileWrite Stage;
  const char* Text;
};
constexpr TStageText kStageTexts[] = {
    {TFileWrite::NotCreated, "The new copy beside it could not be created"},
    {TFileWrite::NotWritten, "The new copy beside it could not be written"},
    {TFileWrite::NotReplaced, "The new copy could not be moved into its place"},
};

// A save's copy beside the file: while it is written, and once complete, waiting for its move.
enum class TCopyState { Writing, Complete };
struct TCopySuffix {
  TCopyState State;
  std::string_view Suffix;
};
constexpr TCopySuffix kCopySuffixes[] = {{TCopyState::Writing, ".saving"}, {TCopyState::Complete, ".ready"}};
// Between the file's name and the writer's process id: no user names a file "x.~123.ready".
constexpr std::string_view kCopyMark = ".~";
// A complete copy a save kept beside the file rather than write over it; never removed here.
constexpr std::string_view kKeptSuffix = ".kept";
// How many such copies of one file and id may be kept, told apart by a number before ".kept".
constexpr int kKeptNames = 100;

TSaveStepHook stepHook;
TLeftoverNotice leftoverNotice;

// The files this process is saving now. A copy with this process's id of any other file was
// left by an ended program that had the same id (Wine hands ids out again).
std::mutex savingLock;
std::multiset<std::string> savingTargets;

class TSavingHere {
 public:
  explicit TSavingHere(std::string target) : target_(std::move(target)) {
    const std::lock_guard<std::mutex> guard(savingLock);
    savingTargets.insert(target_);
  }
  ~TSavingHere() {
    const std::lock_guard<std::mutex> guard(savingLock);
    savingTargets.erase(savingTargets.find(target_));
  }
  TSavingHere(const TSavingHere&) = delete;
  TSavingHere& operator=(const TSavingHere&) = delete;

 private:
  std::string target_;
};

bool SavingHere(const std::string& target) {
  const std::lock_guard<std::mutex> guard(savingLock);
  return savingTargets.contains(target);
}

void Step(TSaveStep step) {
  if (stepHook) stepHook(step);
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

// Beside the file, so every move stays within one folder; the process id keeps two programs
// saving the same file apart and tells whether the one that left a copy still runs.
std::string CopyName(const std::string& target, TCopyState state) {
  std::string_view suffix;
  for (const TCopySuffix& row : kCopySuffixes)
    if (row.State == state) suffix = row.Suffix;
  return target + std::string(kCopyMark) + IntToStr(OwnProcessId()) + std::string(suffix);
}

struct TLeftover {
  uint32_t Owner;
  TCopyState State;
};

// The process and state of the entry "<base>.~<id><suffix>"; none for any other name.
std::optional<TLeftover> LeftoverOf(std::string_view entry, std::string_view base, bool sameCase) {
  const size_t start = base.size() + kCopyMark.size();
  if (entry.size() <= start || entry.substr(base.size(), kCopyMark.size()) != kCopyMark) return std::nullopt;
  const std::string_view head = entry.substr(0, base.size());
  if (sameCase ? head != base : !SameText(head, base)) return std::nullopt;
  for (const TCopySuffix& row : kCopySuffixes) {
    if (!entry.ends_with(row.Suffix) || entry.size() < start + 1 + row.Suffix.size()) continue;
    const std::string_view digits = entry.substr(start, entry.size() - start - row.Suffix.size());
    if (digits.size() > 10) return std::nullopt;
    uint64_t id = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      id = id * 10 + static_cast<uint64_t>(c - '0');
    }
    if (id == 0 || id > INT32_MAX) return std::nullopt;
    return TLeftover{static_cast<uint32_t>(id), row.State};
  }
  return std::nullopt;
}

[[noreturn]] void FailToCreate(const std::string& name, const std::string& reason) {
  throw EFCreateError(Format(SysConst::SFCreateError, {name, reason}));
}
}  // namespace

// ==== The system's side =======================================================================
#ifdef _WIN32
namespace {
constexpr double kMoveRetrySeconds = 1.0, kMoveRetryPause = 0.05;
constexpr bool kSameCaseNames = false;
constexpr const char* kSeparators = "\\/:";

TSystemClock systemClock;
TClock* retryClock = &systemClock;

bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Another program's open handle: it may let go in a moment.
bool MayPass(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

std::string LastReason() { return SysErrorMessage(GetLastError()); }

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HoldsFile(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !IsFolder(attributes);
}

bool NameTaken(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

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

// A process id that names no process is refused as a parameter; one of a process that ended
// but is still held open answers with its exit code.
bool ProcessRuns(uint32_t id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

bool ReadAll(HANDLE file, std::string& bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  if (static_cast<unsigned long long>(size.QuadPart) >= bytes.max_size()) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    if (!ReadFile(file, bytes.data() + done, want, &got, nullptr)) return false;
    if (got == 0) break;  // shorter than it said: another program cut it meanwhile
    done += got;
  }
  bytes.resize(done);
  return true;
}

// The file a symbolic link (or a chain of them) ends at, so that file is replaced and the link
// stays; the name itself for any other file, and for one that is not there.
bool FinalTarget(const std::string& name, std::string& target) {
  target = name;
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  char path[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= sizeof path) return true;
  const std::string final(path, length);
  if (final.starts_with("\\\\?\\UNC\\")) target = "\\\\" + final.substr(8);
  else target = final.starts_with("\\\\?\\") ? final.substr(4) : final;
  return true;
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

// The copy being written, closed on every way out (as a killed program's is).
class TCopyFile {
 public:
  bool Create(const std::string& name, const TOldFile&) {
    file_ = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file_ != INVALID_HANDLE_VALUE;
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
  bool Finish() {
    const bool flushed = FlushFileBuffers(file_) != 0;
    const DWORD code = GetLastError();
    Close();
    SetLastError(code);
    return flushed;
  }
  ~TCopyFile() { Close(); }

 private:
  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  }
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
  const double start = retryClock->Seconds();
  while (!Rename(copy, target, true)) {
    const DWORD code = GetLastError();
    if (!MayPass(code) || retryClock->Seconds() - start >= kMoveRetrySeconds) {
      SetLastError(code);
      return false;
    }
    retryClock->Idle(kMoveRetryPause);
  }
  return true;
}

TFileRead ReadOnce(const std::string& name, std::string& bytes, std::string& reason) {
  bytes.clear();
  // Others may keep it open for reading or writing; only a program that shares nothing stops us.
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return TFileRead::Missing;
    reason = IsFolder(GetFileAttributesA(name.c_str())) ? kFolder : SysErrorMessage(code);
    return TFileRead::Failed;
  }
  const bool read = ReadAll(file, bytes);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (read) return TFileRead::Read;
  bytes.clear();
  reason = SysErrorMessage(code);
  return TFileRead::Failed;
}
}  // namespace

TClock* SetFileRetryClock(TClock* clock) {
  TClock* previous = retryClock;
  retryClock = clock ? clock : &systemClock;
  return previous;
}
#else
namespace {
// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
constexpr bool kSameCaseNames = true;
constexpr const char* kSeparators = "/";

std::string LastReason() { return SysErrorMessage(static_cast<uint32_t>(errno)); }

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

bool ProcessRuns(uint32_t id) { return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH; }

bool ReadAll(int file, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// The file a chain of symbolic links ends at (a relative link read from its own folder), so
// that file is replaced and the links stay; the name itself for any other file.
bool FinalTarget(const std::string& name, std::string& target) {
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

// The copy being written, closed on every way out (as a killed program's is). It takes the old
// file's permission bits and, where the system lets this program give them, its owner and group.
class TCopyFile {
 public:
  bool Create(const std::string& name, const TOldFile& old) {
    file_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (file_ < 0 || !old.Exists) return file_ >= 0;
    ::fchmod(file_, old.Status.st_mode & 07777);
    [[maybe_unused]] const int owned = ::fchown(file_, old.Status.st_uid, old.Status.st_gid);
    return true;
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
  bool Finish() {
    const bool flushed = ::fsync(file_) == 0;
    const int code = errno;
    Close();
    errno = code;
    return flushed;
  }
  ~TCopyFile() { Close(); }

 private:
  void Close() {
    if (file_ >= 0) ::close(std::exchange(file_, -1));
  }
  int file_ = -1;
};

void TakeOver(const std::string&, const TOldFile&) {}

bool MoveIntoPlace(const std::string& copy, const std::string& target) { return Rename(copy, target, true); }

TFileRead ReadOnce(const std::string& name, std::string& bytes, std::string& reason) {
  bytes.clear();
  const int file = ::open(name.c_str(), O_RDONLY);
  if (file < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TFileRead::Missing;
    reason = errno == EISDIR ? kFolder : LastReason();
    return TFileRead::Failed;
  }
  struct stat st {};
  const bool folder = ::fstat(file, &st) == 0 && S_ISDIR(st.st_mode);
  const bool read = !folder && ReadAll(file, bytes);
  const int code = errno;
  ::close(file);
  if (read) return TFileRead::Read;
  bytes.clear();
  reason = folder ? kFolder : SysErrorMessage(static_cast<uint32_t>(code));
  return TFileRead::Failed;
}
}  // namespace
#endif

// ==== Saving ==================================================================================
namespace {
// Whether the program that left a copy of the file may still be saving it.
bool WriterRuns(uint32_t owner, const std::string& target) {
  return owner == OwnProcessId() ? SavingHere(target) : ProcessRuns(owner);
}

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

// What unfinished saves of the file left beside it, of programs that no longer run. A copy
// still being written goes; a complete one goes while the name holds a file (its save never
// took the old file's place). Where nothing stands there each complete one may be all that is
// left of its save: a reader puts the first in the name's place, and every other one is kept
// beside the file; each is told under the name the caller gave. True when one was put in the
// name's place.
bool SettleLeftovers(const std::string& target, const std::string& name, TSettler settler) {
  const size_t slash = target.find_last_of(kSeparators);
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = target.substr(folder.size());
  bool restored = false;
  for (const std::string& entry : CopiesBeside(folder, base)) {
    const std::optional<TLeftover> leftover = LeftoverOf(entry, base, kSameCaseNames);
    if (!leftover || WriterRuns(leftover->Owner, target)) continue;
    const std::string copy = folder + entry;
    // The name as the save spelled it: a file system that keeps case but ignores it (Wine's
    // over Linux) would otherwise take the letters of whoever found the copy.
    const std::string saved = entry.substr(0, base.size());
    if (leftover->State == TCopyState::Writing || (!restored && HoldsFile(target))) {
      RemoveFile(copy);
    } else if (!restored && NameTaken(target)) {
      continue;
    } else if (settler == TSettler::Reader && !restored) {
      restored = Rename(copy, folder + saved, false);
      if (restored) Tell(name, kRestored);
    } else {
      const std::string kept = KeepBeside(copy, folder, saved + std::string(kCopyMark) + IntToStr(leftover->Owner));
      if (!kept.empty()) Tell(name, Format(kKeptBeside, {kept}));
    }
  }
  return restored;
}

// A complete copy put in the place of a name that holds nothing, as a reading finds it.
bool Restore(const std::string& name) {
  std::string target;
  return FinalTarget(name, target) && SettleLeftovers(target, name, TSettler::Reader);
}

// Creates the copy and writes it whole, flushed and closed; the stage that failed, else Written.
TFileWrite WriteCopy(const std::string& copy, std::string_view bytes, const TOldFile& old, std::string& reason) {
  TCopyFile file;
  if (!file.Create(copy, old)) {
    reason = LastReason();
    return TFileWrite::NotCreated;
  }
  Step(TSaveStep::Created);
  const size_t half = bytes.size() / 2;
  if (file.Write(bytes.substr(0, half))) {
    Step(TSaveStep::HalfWritten);
    if (file.Write(bytes.substr(half)) && file.Finish()) return TFileWrite::Written;
  }
  reason = LastReason();
  return TFileWrite::NotWritten;
}

// The complete copy could not take the old file's place. While the old file stands under its
// name the copy goes. When the old file is gone from it (a system may move it aside and then
// fail to move the new one in), the copy is all that is left: it is put in the name's place, or
// kept beside it, and the reason says where.
TFileWrite KeepOrRemove(const std::string& copy, const std::string& target, const TOldFile& old, std::string& reason) {
  reason = LastReason();
  if (!old.Exists || HoldsFile(target)) {
    RemoveFile(copy);
    return TFileWrite::NotReplaced;
  }
  if (!NameTaken(target) && Rename(copy, target, false)) return TFileWrite::Written;
  reason += " (the old file is no longer there; the new one is kept as \"" + copy + "\")";
  return TFileWrite::NotReplaced;
}
}  // namespace

TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason) {
  const TFileRead read = ReadOnce(name, bytes, reason);
  if (read != TFileRead::Missing || !Restore(name)) return read;
  const TFileRead again = ReadOnce(name, bytes, reason);
  if (again != TFileRead::Read) return again;
  reason = kRestored;
  return TFileRead::Restored;
}

bool WholeFileExists(const std::string& name) { return HoldsFile(name) || (Missing(name) && Restore(name)); }

TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason) {
  std::string target;
  if (!FinalTarget(name, target)) {
    reason = LastReason();
    return TFileWrite::NotCreated;
  }
  TOldFile old;
  if (!Examine(target, old, reason)) return TFileWrite::NotReplaced;
  SettleLeftovers(target, name, TSettler::Save);
  const TSavingHere saving(target);
  Step(TSaveStep::Settled);
  const std::string writing = CopyName(target, TCopyState::Writing);
  const TFileWrite written = WriteCopy(writing, bytes, old, reason);
  if (written != TFileWrite::Written) {
    RemoveFile(writing);
    return written;
  }
  TakeOver(writing, old);
  Step(TSaveStep::Written);
  const std::string complete = CopyName(target, TCopyState::Complete);
  if (!Rename(writing, complete, true)) {
    reason = LastReason();
    RemoveFile(writing);
    return TFileWrite::NotReplaced;
  }
  Step(TSaveStep::Ready);
  if (!MoveIntoPlace(complete, target)) return KeepOrRemove(complete, target, old, reason);
  Step(TSaveStep::Replaced);
  return TFileWrite::Written;
}

TSaveStepHook SetSaveStepHook(TSaveStepHook hook) { return std::exchange(stepHook, std::move(hook)); }

TLeftoverNotice SetLeftoverNotice(TLeftoverNotice notice) { return std::exchange(leftoverNotice, std::move(notice)); }

std::string DescribeFileWrite(TFileWrite stage, const std::string& reason) {
  for (const TStageText& row : kStageTexts)
    if (row.Stage == stage) return std::string(row.Text) + ": " + reason;
  return reason;
}

void ReplaceWholeFile(const std::string& name, std::string_view bytes) {
  std::string reason;
  const TFileWrite stage = TryReplaceWholeFile(name, bytes, reason);
  if (stage != TFileWrite::Written) FailToCreate(name, DescribeFileWrite(stage, reason));
}

// ==== TWholeFile ==============================================================================
void TWholeFile::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  readFailed_ = false;
}

std::string TWholeFile::Read() {
  std::string bytes, reason;
  readFailed_ = ReadWholeFile(name_, bytes, reason) == TFileRead::Failed;
  if (readFailed_) throw EFOpenError(Format(SysConst::SFOpenError, {name_, reason}));
  return bytes;
}

void TWholeFile::Write(std::string_view bytes) {
  if (readFailed_) FailToCreate(name_, kNotRead);
  ReplaceWholeFile(name_, bytes);
}
