#include "WholeFiles.h"

#include <cstdint>
#include <optional>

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
constexpr std::string_view kTemporarySuffix = ".tmp";

struct TStageText {
  TFileWrite Stage;
  const char* Text;
};
constexpr TStageText kStageTexts[] = {
    {TFileWrite::NotCreated, "The new copy beside it could not be created"},
    {TFileWrite::NotWritten, "The new copy beside it could not be written"},
    {TFileWrite::NotReplaced, "The new copy could not be moved into its place"},
};

uint32_t OwnProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<uint32_t>(getpid());
#endif
}

// Beside the file, so the move stays within one volume; the process id keeps two programs
// writing the same file apart and tells whether the one that wrote it still runs.
std::string TemporaryNameFor(const std::string& name) {
  return name + "." + IntToStr(OwnProcessId()) + std::string(kTemporarySuffix);
}

// The process that wrote the entry "<base>.<id>.tmp"; none for any other name.
std::optional<uint32_t> TemporaryOwner(std::string_view entry, std::string_view base, bool sameCase) {
  const size_t least = base.size() + 1 + 1 + kTemporarySuffix.size();
  if (entry.size() < least || !entry.ends_with(kTemporarySuffix) || entry[base.size()] != '.') return std::nullopt;
  const std::string_view start = entry.substr(0, base.size());
  if (sameCase ? start != base : !SameText(start, base)) return std::nullopt;
  const std::string_view digits = entry.substr(base.size() + 1, entry.size() - least + 1);
  if (digits.size() > 10) return std::nullopt;
  uint64_t id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + static_cast<uint64_t>(c - '0');
  }
  if (id == 0 || id > INT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(id);
}

[[noreturn]] void FailToCreate(const std::string& name, const std::string& reason) {
  throw EFCreateError(Format(SysConst::SFCreateError, {name, reason}));
}
}  // namespace

#ifdef _WIN32
namespace {
constexpr double kMoveRetrySeconds = 1.0, kMoveRetryPause = 0.05;

TSystemClock systemClock;
TClock* retryClock = &systemClock;

bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Another program's open handle: it may let go in a moment.
bool MayPass(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_UNABLE_TO_REMOVE_REPLACED;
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

bool WriteAll(HANDLE file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    if (!WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return FlushFileBuffers(file) != 0;
}

// The file a symbolic link (or a chain of them) ends at, so that file is replaced and the link
// stays; the name itself for any other file, and for one that is not there.
std::string FinalTarget(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return name;
  char path[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= sizeof path) return name;
  const std::string final(path, length);
  if (final.starts_with("\\\\?\\UNC\\")) return "\\\\" + final.substr(8);
  return final.starts_with("\\\\?\\") ? final.substr(4) : final;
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

// Temporary files of the file's name whose program no longer runs. One still being written
// is open without sharing, so it could not be deleted even if its writer were taken for gone.
void RemoveLeftovers(const std::string& name) {
  const size_t slash = name.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string base = name.substr(folder.size());
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((name + ".*" + std::string(kTemporarySuffix)).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::optional<uint32_t> owner = TemporaryOwner(entry.cFileName, base, false);
    if (owner && *owner != OwnProcessId() && !ProcessRuns(*owner)) DeleteFileA((folder + entry.cFileName).c_str());
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// Whether the file may be moved away now: another program's handle that does not share its
// deletion stops that (the system's text in the last error).
bool FreeToMove(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The system's replacement keeps the old file's attributes and security. Wine's keeps neither
// the hidden nor the system attribute, so the new file is given them before; and it leaves a
// file of its own beside them when the old file is held open, so it is called only once the
// old file is free.
bool MoveOver(const std::string& temporary, const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!FreeToMove(name)) return false;
  SetFileAttributesA(temporary.c_str(), attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  if (ReplaceFileA(name.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  const DWORD code = GetLastError();
  // Without a backup name this failure has already removed the old file: the complete new
  // one still waits under its temporary name.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT && GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES)
    return MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH);
  SetLastError(code);
  return false;
}

bool MoveOverWhenFree(const std::string& temporary, const std::string& name) {
  const double start = retryClock->Seconds();
  while (!MoveOver(temporary, name)) {
    const DWORD code = GetLastError();
    if (!MayPass(code) || retryClock->Seconds() - start >= kMoveRetrySeconds) {
      SetLastError(code);
      return false;
    }
    retryClock->Idle(kMoveRetryPause);
  }
  return true;
}
}  // namespace

TClock* SetFileRetryClock(TClock* clock) {
  TClock* previous = retryClock;
  retryClock = clock ? clock : &systemClock;
  return previous;
}

TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason) {
  bytes.clear();
  // Others may keep it open for reading or writing; only a program that shares nothing stops us.
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return TFileRead::Missing;
    reason = SysErrorMessage(code);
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

TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason) {
  const std::string target = FinalTarget(name);
  const std::string temporary = TemporaryNameFor(target);
  auto fail = [&](TFileWrite stage, const std::string& why) {
    DeleteFileA(temporary.c_str());
    reason = why;
    return stage;
  };
  // Not every move refuses to replace a read-only file; the system's does. Wine's replacement
  // moves a folder aside as if it were the file.
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return fail(TFileWrite::NotReplaced, kReadOnly);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return fail(TFileWrite::NotReplaced, SysErrorMessage(ERROR_ACCESS_DENIED));
  RemoveLeftovers(target);
  HANDLE file =
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(TFileWrite::NotCreated, SysErrorMessage(GetLastError()));
  const bool written = WriteAll(file, bytes);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (!written) return fail(TFileWrite::NotWritten, SysErrorMessage(code));
  if (!MoveOverWhenFree(temporary, target)) return fail(TFileWrite::NotReplaced, SysErrorMessage(GetLastError()));
  return TFileWrite::Written;
}
#else
namespace {
// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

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

bool WriteAll(int file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return ::fsync(file) == 0;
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

// Whether the owner may write it, by its permission bits: a file kept read-only stays so for
// a program that could write it all the same (run as root, access() says yes).
bool ReadOnly(const struct stat& old, const std::string& name) {
  return (old.st_mode & S_IWUSR) == 0 || ::access(name.c_str(), W_OK) != 0;
}

bool ProcessRuns(uint32_t id) { return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH; }

// Temporary files of the file's name whose program no longer runs.
void RemoveLeftovers(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string base = name.substr(folder.size());
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<uint32_t> owner = TemporaryOwner(entry->d_name, base, true);
    if (owner && *owner != OwnProcessId() && !ProcessRuns(*owner)) ::unlink((folder + entry->d_name).c_str());
  }
  ::closedir(listing);
}

// The new file takes the old one's permission bits and, where the system lets this program
// give them, its owner and group.
void TakeOver(int file, const struct stat& old) {
  ::fchmod(file, old.st_mode & 07777);
  [[maybe_unused]] const int owned = ::fchown(file, old.st_uid, old.st_gid);
}
}  // namespace

TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason) {
  bytes.clear();
  const int file = ::open(name.c_str(), O_RDONLY);
  if (file < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TFileRead::Missing;
    reason = SysErrorMessage(static_cast<uint32_t>(errno));
    return TFileRead::Failed;
  }
  struct stat st {};
  const bool folder = ::fstat(file, &st) == 0 && S_ISDIR(st.st_mode);
  const bool read = !folder && ReadAll(file, bytes);
  const int code = folder ? EISDIR : errno;
  ::close(file);
  if (read) return TFileRead::Read;
  bytes.clear();
  reason = SysErrorMessage(static_cast<uint32_t>(code));
  return TFileRead::Failed;
}

TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason) {
  std::string target;
  if (!FinalTarget(name, target)) {
    reason = SysErrorMessage(static_cast<uint32_t>(errno));
    return TFileWrite::NotCreated;
  }
  const std::string temporary = TemporaryNameFor(target);
  auto fail = [&](TFileWrite stage, const std::string& why) {
    ::unlink(temporary.c_str());
    reason = why;
    return stage;
  };
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (existed && ReadOnly(old, target)) return fail(TFileWrite::NotReplaced, kReadOnly);
  RemoveLeftovers(target);
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) return fail(TFileWrite::NotCreated, SysErrorMessage(static_cast<uint32_t>(errno)));
  if (existed) TakeOver(file, old);
  const bool written = WriteAll(file, bytes);
  const int code = errno;
  ::close(file);
  if (!written) return fail(TFileWrite::NotWritten, SysErrorMessage(static_cast<uint32_t>(code)));
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    return fail(TFileWrite::NotReplaced, SysErrorMessage(static_cast<uint32_t>(errno)));
  return TFileWrite::Written;
}
#endif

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
