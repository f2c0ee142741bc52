#include "WholeFiles.h"

#include "SysUtils.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {
constexpr const char* kNotRead = "It could not be read, so it is kept as it was";

// Beside the file, so the move stays within one volume; the process id keeps two programs
// writing the same file apart.
std::string TemporaryNameFor(const std::string& name) {
#ifdef _WIN32
  const uint32_t id = GetCurrentProcessId();
#else
  const uint32_t id = static_cast<uint32_t>(getpid());
#endif
  return name + "." + IntToStr(id) + ".tmp";
}

[[noreturn]] void FailToCreate(const std::string& name, const std::string& reason) {
  throw EFCreateError(Format(SysConst::SFCreateError, {name, reason}));
}
}  // namespace

#ifdef _WIN32
namespace {
bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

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
}  // namespace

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
  const std::string temporary = TemporaryNameFor(name);
  auto fail = [&](TFileWrite stage, DWORD code) {
    DeleteFileA(temporary.c_str());
    reason = SysErrorMessage(code);
    return stage;
  };
  // Not every MoveFileEx refuses to replace a read-only file; Windows' does.
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return fail(TFileWrite::NotReplaced, ERROR_ACCESS_DENIED);
  HANDLE file =
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(TFileWrite::NotCreated, GetLastError());
  const bool written = WriteAll(file, bytes);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (!written) return fail(TFileWrite::NotWritten, code);
  if (!MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(TFileWrite::NotReplaced, GetLastError());
  return TFileWrite::Written;
}
#else
namespace {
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
  const std::string temporary = TemporaryNameFor(name);
  auto fail = [&](TFileWrite stage, int code) {
    ::unlink(temporary.c_str());
    reason = SysErrorMessage(static_cast<uint32_t>(code));
    return stage;
  };
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) return fail(TFileWrite::NotCreated, errno);
  const bool written = WriteAll(file, bytes);
  const int code = errno;
  ::close(file);
  if (!written) return fail(TFileWrite::NotWritten, code);
  if (::rename(temporary.c_str(), name.c_str()) != 0) return fail(TFileWrite::NotReplaced, errno);
  return TFileWrite::Written;
}
#endif

void ReplaceWholeFile(const std::string& name, std::string_view bytes) {
  std::string reason;
  if (TryReplaceWholeFile(name, bytes, reason) != TFileWrite::Written) FailToCreate(name, reason);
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
