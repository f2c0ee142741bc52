// Output files on disk: a new file beside the target, moved over it once whole;
// devices and pipes written straight through.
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
#else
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
};

// The folder part of a path, with its separator; empty for the working folder.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t end = path.find_last_of("/\\:");
#else
  const std::size_t end = path.rfind('/');
#endif
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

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

bool move_over(const std::string& from, const std::string& to, std::string& reason);

// A new file of this run beside the target: it takes the target's place when kept and
// goes when dropped.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::FILE* file, std::string temporary, std::string target)
      : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~ReplacingOutput() override {
    if (file_) std::fclose(file_);
    if (!kept_) std::remove(temporary_.c_str());
  }
  std::FILE* stream() override { return file_; }
  bool keep(std::string& reason) override {
    kept_ = close_stream(file_, reason) && move_over(temporary_, target_, reason);
    return kept_;
  }

 private:
  std::FILE* file_;
  std::string temporary_;
  std::string target_;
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

bool move_over(const std::string& from, const std::string& to, std::string& reason) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = SysErrorMessage(GetLastError());
  return false;
}

void ignore_size_limit_signal() {}

#else

// Follows symbolic links to the file they lead to, which may not exist yet.
bool follow_links(std::string& path) {
  constexpr int kMaxLinks = 40;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return false;
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : folder_of(path) + link;
  }
  errno = ELOOP;
  return false;
}

bool find_target(const std::string& name, Target& target, std::string& reason) {
  target.path = name;
  if (!follow_links(target.path)) {
    reason = system_text(errno);
    return false;
  }
  struct stat st {};
  if (::stat(target.path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) {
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

bool move_over(const std::string& from, const std::string& to, std::string& reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = system_text(errno);
  return false;
}

// A write past the file size limit then fails like one on a full disk, and is reported,
// instead of ending the run with its temporary file left behind.
void ignore_size_limit_signal() { ::signal(SIGXFSZ, SIG_IGN); }

#endif

// A new file in the target's folder, named for this process; none with the reason.
std::unique_ptr<OutputFile> create_beside(const Target& target, std::string& reason) {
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
    return std::make_unique<ReplacingOutput>(stream, std::move(temporary), target.path);
  }
  reason = system_text(errno);
  return nullptr;
}

}  // namespace

std::unique_ptr<OutputFile> open_output_on_disk(const std::string& name, std::string& reason) {
  ignore_size_limit_signal();
  Target target;
  if (!find_target(name, target, reason)) {
    if (reason.empty()) reason = system_text(errno);
    return nullptr;
  }
  if (target.found != Found::other) return create_beside(target, reason);
  std::FILE* file = std::fopen(target.path.c_str(), "wb");
  if (!file) {
    reason = system_text(errno);
    return nullptr;
  }
  return std::make_unique<DirectOutput>(file);
}
