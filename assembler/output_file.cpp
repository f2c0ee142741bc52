// Output files on disk: a new file beside the target, moved over it once whole;
// devices, pipes and the process's own standard streams written straight through.
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include "SysUtils.h"
#include "file_identity.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_identity.h"
#endif

namespace {

std::string system_text(int code) { return std::strerror(code); }

// What the name gives before anything is written.
enum class Found { nothing, plain_file, other };

struct Target {
  std::string path;  // the file the name finally names
  Found found = Found::nothing;
  int mode = 0666;  // a plain file's permissions, which its replacement keeps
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

bool move_over(const std::string& from, const std::string& to, TClock& clock, std::string& reason);

// A new file of this run beside the target: it takes the target's place when kept and
// goes when dropped.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::FILE* file, std::string temporary, std::string target, TClock& clock)
      : file_(file), temporary_(std::move(temporary)), target_(std::move(target)), clock_(clock) {}
  ~ReplacingOutput() override {
    if (file_) std::fclose(file_);
    if (!kept_) std::remove(temporary_.c_str());
  }
  std::FILE* stream() override { return file_; }
  bool keep(std::string& reason) override {
    kept_ = close_stream(file_, reason) && move_over(temporary_, target_, clock_, reason);
    return kept_;
  }

 private:
  std::FILE* file_;
  std::string temporary_;
  std::string target_;
  TClock& clock_;
  bool kept_ = false;
};

#ifdef _WIN32

// The name as given is the target: links, rare on Windows, are not followed.
bool find_target(const std::string& name, Target& target, std::string&) {
  target.path = name;
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(file);
  // Not every MoveFileEx refuses to replace a read-only file; Windows' does.
  if (disk && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    errno = EACCES;
    return false;
  }
  target.found = disk ? Found::plain_file : Found::other;
  return true;
}

int create_new(const std::string& name) {
  return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

void keep_mode(int, int) {}

std::FILE* stream_of(int file) { return _fdopen(file, "wb"); }

void close_descriptor(int file) { _close(file); }

int process_id() { return _getpid(); }

std::FILE* duplicate_stream(int descriptor) {
  const int copy = _dup(descriptor);
  std::FILE* file = copy < 0 ? nullptr : _fdopen(copy, "wb");
  if (copy >= 0 && !file) _close(copy);
  return file;
}

// Another program's open handle that shares no deletion: it may let go in a moment.
bool held_by_another(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

bool move_over(const std::string& from, const std::string& to, TClock& clock, std::string& reason) {
  constexpr double kRetrySeconds = 1.0, kRetryPause = 0.05;
  const double start = clock.Seconds();
  while (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD code = GetLastError();
    if (!held_by_another(code) || clock.Seconds() - start >= kRetrySeconds) {
      reason = SysErrorMessage(code);
      return false;
    }
    clock.Idle(kRetryPause);
  }
  return true;
}

void ignore_write_signals() {}

#else

bool find_target(const std::string& name, Target& target, std::string& reason) {
  target.path = name;
  // The system follows the links itself first: those of /dev/stdout and /dev/fd/N lead
  // to a pipe or socket through a text ("pipe:[…]") that names no file.
  struct stat st {};
  const bool there = ::stat(name.c_str(), &st) == 0;
  if (there && !S_ISREG(st.st_mode)) {
    target.found = Found::other;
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

int create_new(const std::string& name) { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

void keep_mode(int file, int mode) { (void)::fchmod(file, static_cast<mode_t>(mode)); }

std::FILE* stream_of(int file) { return ::fdopen(file, "wb"); }

void close_descriptor(int file) { ::close(file); }

int process_id() { return static_cast<int>(::getpid()); }

std::FILE* duplicate_stream(int descriptor) {
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  std::FILE* file = copy < 0 ? nullptr : ::fdopen(copy, "wb");
  if (copy >= 0 && !file) ::close(copy);
  return file;
}

bool move_over(const std::string& from, const std::string& to, TClock&, std::string& reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = system_text(errno);
  return false;
}

// A write past the file size limit, or to a pipe whose reader has gone, then fails like
// one on a full disk, and is reported, instead of ending the run without a word (and
// with its temporary file left behind).
void ignore_write_signals() {
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

#endif

// A new file in the target's folder, named for this process; none with the reason.
std::unique_ptr<OutputFile> create_beside(const Target& target, TClock& clock, std::string& reason) {
  constexpr int kTries = 100;
  const std::string stem = folder_of(target.path) + "voltax" + std::to_string(process_id()) + "_";
  for (int n = 0; n < kTries; ++n) {
    std::string temporary = stem + std::to_string(n) + ".tmp";
    const int file = create_new(temporary);
    if (file < 0 && errno == EEXIST) continue;
    if (file < 0) break;
    if (target.found == Found::plain_file) keep_mode(file, target.mode);
    std::FILE* stream = stream_of(file);
    if (!stream) {
      reason = system_text(errno);
      close_descriptor(file);
      std::remove(temporary.c_str());
      return nullptr;
    }
    return std::make_unique<ReplacingOutput>(stream, std::move(temporary), target.path, clock);
  }
  reason = system_text(errno);
  return nullptr;
}

// The descriptor of the process's standard output or error when the name gives its file,
// else -1. That file is written where the stream stands: opened anew it would be cut
// to nothing, and replaced the console's text in it would be lost.
int standard_stream_named(const std::string& name) {
  const std::optional<NamedFile> named = identify_name(name);
  if (!named) return -1;
  for (int descriptor : {1, 2}) {
    const std::optional<NamedFile> stream = identify_descriptor(descriptor);
    if (stream && stream->identity == named->identity) return descriptor;
  }
  return -1;
}

// An output written through, from its stream; none, with the reason, without one.
std::unique_ptr<OutputFile> written_through(std::FILE* file, std::string& reason) {
  if (!file) {
    reason = system_text(errno);
    return nullptr;
  }
  return std::make_unique<DirectOutput>(file);
}

}  // namespace

std::unique_ptr<OutputFile> open_output_on_disk(const std::string& name, TClock& clock, std::string& reason) {
  ignore_write_signals();
  if (const int stream = standard_stream_named(name); stream >= 0) {
    // The console's text written so far stays ahead of the output.
    std::fflush(stream == 1 ? stdout : stderr);
    return written_through(duplicate_stream(stream), reason);
  }
  Target target;
  if (!find_target(name, target, reason)) {
    if (reason.empty()) reason = system_text(errno);
    return nullptr;
  }
  if (target.found != Found::other) return create_beside(target, clock, reason);
  return written_through(std::fopen(target.path.c_str(), "wb"), reason);
}
