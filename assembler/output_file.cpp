// Output files on disk: a new file beside the target, moved over it once whole;
// devices, pipes, the process's descriptors named by a path and its own standard
// streams written straight through.
#include "output_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "file_identity.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <vector>

#include "SysUtils.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string system_text(int code) { return std::strerror(code); }

// What the name gives before anything is written.
enum class Found { nothing, plain_file, other };

struct Target {
  std::string path;  // the file the name finally names
  Found found = Found::nothing;
  int mode = 0666;  // a plain file's permissions, which its replacement keeps
  bool fifo = false;
};

// Flushes and closes the stream: true when every byte reached the file. A write
// that failed earlier left its reason in errno: the writers go on writing after a
// failure, and each further write fails the same way (a full disk, a size limit).
bool close_stream(std::FILE*& file, std::string& reason) {
  const int earlier = errno;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const bool failed_before = std::ferror(file) != 0;
  int code = errno;
  const bool closed = std::fclose(file) == 0;
  if (code == 0) code = errno;
  if (code == 0 && failed_before) code = earlier;
  file = nullptr;
  if (flushed && !failed_before && closed) return true;
  reason = system_text(code ? code : EIO);
  return false;
}

// A device or a pipe: written in place; nothing to move and nothing to remove.
class DirectOutput final : public OutputFile {
 public:
  explicit DirectOutput(std::FILE* file) : file_(file) {}
  ~DirectOutput() override {
    if (file_) std::fclose(file_);
  }
  std::FILE* stream() override { return file_; }
  bool keep(std::string& reason) override { return close_stream(file_, reason); }

 private:
  std::FILE* file_;
};

// The new files of runs, before they take their targets' places: a name that tells what they
// are, numbered apart within a folder.
constexpr std::string_view kUnfinished = "voltax-unfinished-";
constexpr std::string_view kUnfinishedEnd = ".tmp";
constexpr int kNewNames = 100;

std::string unfinished_name(int n) {
  return std::string(kUnfinished) + std::to_string(n) + std::string(kUnfinishedEnd);
}

// Every name was taken: as many runs write in the folder at once, or left their files there
// (a run removes only those no run holds).
std::string too_many_runs() {
  return "The folder holds the unfinished files of " + std::to_string(kNewNames) + " runs";
}

// A name spelt exactly as runs name their new files.
bool is_new_file_name(std::string_view entry) {
  if (!entry.starts_with(kUnfinished)) return false;
  int n = -1;
  std::from_chars(entry.data() + kUnfinished.size(), entry.data() + entry.size(), n);
  return n >= 0 && n < kNewNames && entry == unfinished_name(n);
}

}  // namespace

bool is_unfinished_name(std::string_view entry) {
  std::string folded(entry);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return is_new_file_name(folded);
}

namespace {

bool is_read(const ReadFiles& read, const FileIdentity& identity) {
  return std::any_of(read.begin(), read.end(), [&](const InputFile& file) { return file.identity == identity; });
}

#ifndef _WIN32
bool is_read(const ReadFiles& read, int file) {
  const std::optional<NamedFile> found = identify_descriptor(file);
  return found && is_read(read, found->identity);
}
#endif

#ifdef _WIN32

// The new file's own handle, which shares no deletion: while a run holds it, no other run can
// open it to remove it.
using Held = HANDLE;
const Held kNotHeld = INVALID_HANDLE_VALUE;

// The C library's words for the system's failures where it has them, so that a reason reads
// alike on every system.
struct KnownFailure {
  DWORD code;
  int error;
};
constexpr KnownFailure kKnownFailures[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},   {ERROR_PATH_NOT_FOUND, ENOENT},      {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},      {ERROR_BAD_NET_NAME, ENOENT},        {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},    {ERROR_SHARING_VIOLATION, EACCES},   {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_TOO_MANY_OPEN_FILES, EMFILE}, {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
};

std::string reason_of(DWORD code) {
  for (const KnownFailure& known : kKnownFailures)
    if (known.code == code) return system_text(known.error);
  return SysErrorMessage(code);
}

bool find_target(const std::string& name, Target& target, std::string& reason) {
  const NameTarget found = find_name(name);
  target.path = found.path.empty() ? name : found.path;
  switch (found.leads) {
    case NameLeads::unknown: reason = "Cannot tell which file the name leads to"; return false;
    case NameLeads::file:
      // A read-only file is not replaced: not every rename refuses to (Wine's replaces it).
      if (found.read_only) {
        reason = system_text(EACCES);
        return false;
      }
      target.found = Found::plain_file;
      return true;
    case NameLeads::other: target.found = Found::other; return true;
    case NameLeads::fifo: reason = std::string("It is ") + kFifoRefused; return false;
    case NameLeads::new_file:
    case NameLeads::nowhere: return true;
  }
  return true;
}

// A lock on the whole file. The Wine server holds it as a record lock on the file, which the
// runs of Linux (and of other Wine servers) meet: they leave a file so held alone, and this
// one's lock fails on a file one of them holds.
bool lock_whole(HANDLE file) {
  OVERLAPPED from_start{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from_start);
}

bool taken(DWORD code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

// The first free name of the folder, made and held; kNotHeld with the reason. A file another
// system's run took for a leftover in the moment between its making and its lock (it holds
// its own lock, or has removed it) is given up for the next name.
Held create_held(const std::string& folder, std::string& temporary, std::string& reason) {
  DWORD code = ERROR_FILE_EXISTS;
  for (int n = 0; n < kNewNames && taken(code); ++n) {
    temporary = folder + unfinished_name(n);
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      code = GetLastError();
      continue;
    }
    if (lock_whole(file) && opens_as(file, temporary)) return file;
    CloseHandle(file);
    code = ERROR_FILE_EXISTS;
  }
  reason = taken(code) ? too_many_runs() : reason_of(code);
  return kNotHeld;
}

// A stream over a second handle of the held file: `held` keeps holding it once the stream is
// closed, and without a stream still holds it, for it to be removed.
std::FILE* stream_of(Held held, std::string& reason) {
  HANDLE self = GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(self, held, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    reason = reason_of(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_WRONLY | _O_BINARY);
  std::FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (stream) return stream;
  reason = system_text(errno);
  if (descriptor < 0) CloseHandle(copy);
  else _close(descriptor);
  return nullptr;
}

void keep_mode(Held, int) {}

// The name as the system's own calls take it ("\\?\Z:\x", "\??\UNC\server\share\x").
std::wstring system_path(const std::string& path) {
  std::string system;
  if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0) system = "\\??\\" + path.substr(4);
  else if (path.rfind("\\\\", 0) == 0) system = "\\??\\UNC\\" + path.substr(2);
  else system = "\\??\\" + path;
  const int length = MultiByteToWideChar(CP_ACP, 0, system.data(), static_cast<int>(system.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, system.data(), static_cast<int>(system.size()), wide.data(), length);
  return wide;
}

// The held file moved over the target through its own handle: no other program could open
// it to move or remove it meanwhile.
bool rename_held(Held held, const std::wstring& to) {
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), rename->FileName);
  return SetFileInformationByHandle(held, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// Another program's open handle that shares no deletion: it may let go in a moment.
bool held_by_another(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

bool move_over(Held held, const std::string&, const std::string& to, TClock& clock, std::string& reason) {
  constexpr double kRetrySeconds = 1.0, kRetryPause = 0.05;
  const std::wstring target = system_path(to);
  const double start = clock.Seconds();
  while (!rename_held(held, target)) {
    const DWORD code = GetLastError();
    if (!held_by_another(code) || clock.Seconds() - start >= kRetrySeconds) {
      reason = SysErrorMessage(code);
      return false;
    }
    clock.Idle(kRetryPause);
  }
  return true;
}

void remove_held(Held held, const std::string&) {
  FILE_DISPOSITION_INFO gone{TRUE};
  SetFileInformationByHandle(held, FileDispositionInfo, &gone, sizeof gone);
}

void release(Held held) { CloseHandle(held); }

// The new file of an output being written, listed for end_dropping_outputs, which runs on
// another thread: from its making (an interrupt waits for a making to end) until it is dropped
// or moves into its place, while its handle is open.
class Unfinished {
 public:
  Unfinished() = default;
  Unfinished(const Unfinished&) = delete;
  Unfinished& operator=(const Unfinished&) = delete;
  ~Unfinished() { done(); }

  // The file `make` gives, listed as it is made.
  template <typename Make>
  Held list(Make make) {
    const Locked locked;
    held_ = make();
    if (held_ != kNotHeld) {
      next_ = first_;
      first_ = this;
    }
    return held_;
  }

  void done() {
    const Locked locked;
    for (Unfinished** link = &first_; *link; link = &(*link)->next_) {
      if (*link != this) continue;
      *link = next_;
      break;
    }
  }

  // Every listed file marked to go when its last handle closes. The list stays locked: the
  // process ends now, and no output may leave it to take its place or join it.
  static void drop_all() {
    AcquireSRWLockExclusive(&lock_);
    for (const Unfinished* file = first_; file; file = file->next_) remove_held(file->held_, {});
  }

 private:
  struct Locked {
    Locked() { AcquireSRWLockExclusive(&lock_); }
    ~Locked() { ReleaseSRWLockExclusive(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
  };
  static inline SRWLOCK lock_ = SRWLOCK_INIT;
  static inline Unfinished* first_ = nullptr;
  Held held_ = kNotHeld;
  Unfinished* next_ = nullptr;
};

// What runs that no longer run left in the folder: the files by a name only voltax gives its
// new files that no run holds (a run that ended, killed or not, holds nothing) and this run
// does not read.
void remove_leftovers(const std::string& folder, const ReadFiles& read) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + std::string(kUnfinished) + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The system's names match in any case.
    if (!is_unfinished_name(entry.cFileName) ||
        (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    const std::string path = folder + entry.cFileName;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    // A run of this system holds its file so that it cannot be opened for deletion; one of
    // Linux or of another Wine server by a lock. Under Wine a Unix link is no reparse point and
    // the open follows it: the file it leads to, which no run made, is not removed.
    if (GetFileType(file) == FILE_TYPE_DISK && lock_whole(file)) {
      const NameTarget found = find_opened(file, path);
      if (found.leads == NameLeads::file && !is_read(read, found.identity)) remove_held(file, {});
    }
    CloseHandle(file);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

std::FILE* duplicate_stream(int descriptor) {
  const int copy = _dup(descriptor);
  std::FILE* file = copy < 0 ? nullptr : _fdopen(copy, "wb");
  if (copy >= 0 && !file) _close(copy);
  return file;
}

void ignore_write_signals() {}

std::FILE* open_in_place(const Target& target, std::string&) { return std::fopen(target.path.c_str(), "wb"); }

#else

// A descriptor of the new file's own open file, which holds its lock until closed: while a run
// holds it, no other run takes a lock to remove the file.
using Held = int;
const Held kNotHeld = -1;

// A lock on the whole file, held by its open file description (it goes with the last
// descriptor of that, as flock's does), of the kind every program's record locks meet: the
// Wine server holds a Windows run's new file by a record lock, and meets this one when that
// run looks at a leftover. A read lock, which needs only reading, keeps others from the file
// as well.
bool lock_whole(int file, short kind) {
  struct flock lock {};
  lock.l_type = kind;
  lock.l_whence = SEEK_SET;
  return ::fcntl(file, F_OFD_SETLK, &lock) == 0;
}

bool find_target(const std::string& name, Target& target, std::string& reason) {
  target.path = name;
  // The system follows the links itself first: those of /dev/stdout and /dev/fd/N lead
  // to a pipe or socket through a text ("pipe:[…]") that names no file.
  struct stat st {};
  const bool there = ::stat(name.c_str(), &st) == 0;
  if (there && !S_ISREG(st.st_mode)) {
    target.found = Found::other;
    target.fifo = S_ISFIFO(st.st_mode);
    return true;
  }
  if (!follow_links(target.path)) {
    reason = system_text(errno);
    return false;
  }
  if (!there) return true;
  // A link whose text does not lead to the file it opens (one of /proc to a file since
  // removed) gives no place to put a new file: the file is written through.
  struct stat linked {};
  if (::stat(target.path.c_str(), &linked) != 0 || linked.st_dev != st.st_dev || linked.st_ino != st.st_ino) {
    target.path = name;
    target.found = Found::other;
    return true;
  }
  // The file itself refuses to be written: so does its replacement.
  if (::access(target.path.c_str(), W_OK) != 0) {
    reason = system_text(errno);
    return false;
  }
  target.found = Found::plain_file;
  target.mode = static_cast<int>(st.st_mode & 07777);
  return true;
}

int close_keeping_errno(int file) {
  const int code = errno;
  ::close(file);
  errno = code;
  return -1;
}

// The unnamed file given the name; -1 with errno set (EEXIST when the name is taken).
int name_unnamed(int file, const std::string& name) {
  const std::string own = "/proc/self/fd/" + std::to_string(file);
  return ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? file : -1;
}

int create_locked(const std::string& name) {
  const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file >= 0) lock_whole(file, F_WRLCK);
  return file;
}

// The first free name of the folder, made and locked; kNotHeld with the reason. Where the file
// system can, the file is made unnamed and locked before it gets its name, so that no run
// ever sees it unlocked, and a run killed before then leaves nothing.
Held create_held(const std::string& folder, std::string& temporary, std::string& reason) {
  const std::string place = folder.empty() ? "." : folder;
  int unnamed = ::open(place.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0 && !lock_whole(unnamed, F_WRLCK)) unnamed = close_keeping_errno(unnamed);
  int file = -1;
  errno = EEXIST;
  for (int n = 0; n < kNewNames && file < 0 && errno == EEXIST; ++n) {
    temporary = folder + unfinished_name(n);
    file = unnamed >= 0 ? name_unnamed(unnamed, temporary) : create_locked(temporary);
  }
  if (file < 0) {
    reason = errno == EEXIST ? too_many_runs() : system_text(errno);
    if (unnamed >= 0) close_keeping_errno(unnamed);
  }
  return file;
}

// A stream over a second descriptor of the locked file: `held` keeps the lock once the stream
// is closed, and without a stream still holds the file, for it to be removed.
std::FILE* stream_of(Held held, std::string& reason) {
  const int copy = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
  std::FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, "wb");
  if (stream) return stream;
  reason = system_text(errno);
  if (copy >= 0) ::close(copy);
  return nullptr;
}

void keep_mode(Held file, int mode) { (void)::fchmod(file, static_cast<mode_t>(mode)); }

bool move_over(Held, const std::string& from, const std::string& to, TClock&, std::string& reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = system_text(errno);
  return false;
}

// While the lock is held, the name is still this run's file: no other run removes it.
void remove_held(Held, const std::string& name) { ::unlink(name.c_str()); }

void release(Held held) { ::close(held); }

// What runs that no longer run left in the folder: the plain files by a name only voltax
// gives its new files whose lock no run holds (a run that ended, killed or not, holds none; a
// Windows run under Wine holds a record lock, which this one meets).
// The name must still be the file whose lock was taken when it goes, and none the run reads.
void remove_leftovers(const std::string& folder, const ReadFiles& read) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return;
  const int place = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    // Runs spell their new files' names in one case, and here another case is another file.
    if (!is_new_file_name(entry->d_name)) continue;
    const int file = ::openat(place, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat held {
    }, named{};
    if (::fstat(file, &held) == 0 && S_ISREG(held.st_mode) && lock_whole(file, F_RDLCK) &&
        ::fstatat(place, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino && !is_read(read, file))
      ::unlinkat(place, entry->d_name, 0);
    ::close(file);
  }
  ::closedir(listing);
}

std::FILE* duplicate_stream(int descriptor) {
  // A descriptor open for reading only cannot take the output.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return nullptr;
  }
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  std::FILE* file = copy < 0 ? nullptr : ::fdopen(copy, "wb");
  if (copy >= 0 && !file) ::close(copy);
  return file;
}

// A write past the file size limit, or to a pipe whose reader has gone, then fails like
// one on a full disk, and is reported, instead of ending the run without a word (and
// with its temporary file left behind).
void ignore_write_signals() {
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

// A device or a pipe, opened without waiting: a FIFO no program reads is refused at once, where
// an open that waits would wait for a reader for ever. Written as any other, each write waiting
// for the reader to take what it holds.
std::FILE* open_in_place(const Target& target, std::string& reason) {
  const int file = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (file < 0) {
    if (errno == ENXIO && target.fifo) reason = "No program reads the FIFO";
    return nullptr;
  }
  const int flags = ::fcntl(file, F_GETFL);
  std::FILE* stream = flags >= 0 && ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(file, "wb") : nullptr;
  if (!stream) close_keeping_errno(file);
  return stream;
}

// A run ends by a signal as it was sent (Ctrl+C among them): its new file is left for the next
// run, as a killed run's is.
class Unfinished {
 public:
  template <typename Make>
  Held list(Make make) {
    return make();
  }
  void done() {}
};

#endif

// A new file of this run beside the target: it takes the target's place when kept and
// goes when dropped. It is held from its making until then, so that other runs, which
// remove what ended runs left, leave it alone.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::string target, TClock& clock) : target_(std::move(target)), clock_(clock) {}
  ~ReplacingOutput() override {
    if (file_) std::fclose(file_);
    if (held_ == kNotHeld) return;
    if (!kept_) remove_held(held_, temporary_);
    unfinished_.done();
    release(held_);
  }

  // The new file made in `folder` and its stream; false with the reason (what was made is
  // dropped with the output).
  bool begin(const std::string& folder, const Target& target, std::string& reason) {
    held_ = unfinished_.list([&] { return create_held(folder, temporary_, reason); });
    if (held_ == kNotHeld) return false;
    if (target.found == Found::plain_file) keep_mode(held_, target.mode);
    file_ = stream_of(held_, reason);
    return file_ != nullptr;
  }

  std::FILE* stream() override { return file_; }
  bool keep(std::string& reason) override {
    if (!close_stream(file_, reason)) return false;
    unfinished_.done();
    kept_ = move_over(held_, temporary_, target_, clock_, reason);
    return kept_;
  }

 private:
  std::FILE* file_ = nullptr;
  Held held_ = kNotHeld;
  std::string temporary_;
  std::string target_;
  TClock& clock_;
  bool kept_ = false;
  Unfinished unfinished_;
};

// A new file in the target's folder, once what ended runs left there is gone; none with the
// reason.
std::unique_ptr<OutputFile> create_beside(const Target& target, const ReadFiles& read, TClock& clock,
                                          std::string& reason) {
  const std::string folder = folder_of(target.path);
  remove_leftovers(folder, read);
  auto output = std::make_unique<ReplacingOutput>(target.path, clock);
  if (!output->begin(folder, target, reason)) return nullptr;
  return output;
}

// The descriptor of the process's standard output or error when the name gives its file,
// -1 when it gives neither, none when it may give one but that cannot be told. That file is
// written where the stream stands: opened anew it would be cut to nothing, and replaced the
// console's text in it would be lost.
std::optional<int> standard_stream_named(const std::string& name) {
  for (int descriptor : {1, 2}) {
    switch (descriptor_writes_to(descriptor, name)) {
      case Sameness::same: return descriptor;
      case Sameness::maybe: return std::nullopt;
      case Sameness::different: break;
    }
  }
  return -1;
}

// The process's descriptor an output is written through, at the place it stands, as a
// shell's redirection to it writes: the one the name leads to (natively), or the standard
// stream whose file it names; else -1, and none when that cannot be told.
std::optional<int> descriptor_to_write(const std::string& name) {
#ifndef _WIN32
  if (const int descriptor = descriptor_named(name); descriptor >= 0) return descriptor;
#endif
  return standard_stream_named(name);
}

// An output written through, from its stream; none, with the reason, without one.
std::unique_ptr<OutputFile> written_through(std::FILE* file, std::string& reason) {
  if (!file) {
    if (reason.empty()) reason = system_text(errno);
    return nullptr;
  }
  return std::make_unique<DirectOutput>(file);
}

}  // namespace

bool standard_stream_untold(const std::string& name) { return !standard_stream_named(name); }

#ifdef _WIN32
void end_dropping_outputs(unsigned status) {
  Unfinished::drop_all();
  // Not ExitProcess: the run's thread stops wherever it is, perhaps holding a lock of the C
  // library that a library's farewell would wait for.
  TerminateProcess(GetCurrentProcess(), status);
  for (;;) Sleep(INFINITE);
}
#endif

std::unique_ptr<OutputFile> open_output_on_disk(const std::string& name, const ReadFiles& read, TClock& clock,
                                                std::string& reason) {
  ignore_write_signals();
  const std::optional<int> descriptor = descriptor_to_write(name);
  if (!descriptor) {
    reason = "Cannot tell whether it is the file the standard output or error goes to";
    return nullptr;
  }
  if (*descriptor >= 0) {
    // The console's text written so far stays ahead of the output.
    if (*descriptor == 1 || *descriptor == 2) std::fflush(*descriptor == 1 ? stdout : stderr);
    return written_through(duplicate_stream(*descriptor), reason);
  }
  Target target;
  if (!find_target(name, target, reason)) {
    if (reason.empty()) reason = system_text(errno);
    return nullptr;
  }
  if (target.found != Found::other) return create_beside(target, read, clock, reason);
  return written_through(open_in_place(target, reason), reason);
}
