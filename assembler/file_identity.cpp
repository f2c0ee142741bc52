// File identities: the system's own, of files that are there; of a file to be made, its
// folder's and its name.
#include "file_identity.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string folder_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t end = path.find_last_of("/\\:");
#else
  const std::size_t end = path.rfind('/');
#endif
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

#ifdef _WIN32

namespace {

std::optional<NamedFile> identify_handle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info))
    return std::nullopt;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return NamedFile{{info.dwVolumeSerialNumber, index, {}}, !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)};
}

// A file that is not there is told apart by the last error.
std::optional<NamedFile> identify_path(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<NamedFile> found = identify_handle(file);
  CloseHandle(file);
  return found;
}

// The name as the system takes it when it makes the file: a full path, its last name
// without the dots and blanks that end it ("x.hex." and "x.hex " make "x.hex").
std::string full_path(const std::string& name) {
  char full[4 * MAX_PATH];
  const DWORD length = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
  return length == 0 || length >= sizeof full ? name : std::string(full, length);
}

}  // namespace

std::optional<NamedFile> identify_name(const std::string& name) {
  // The device namespace holds pipes and consoles: opening one to look at it would take
  // the pipe's connection.
  if (name.rfind("\\\\.\\", 0) == 0) return std::nullopt;
  SetLastError(ERROR_SUCCESS);
  if (std::optional<NamedFile> found = identify_path(name)) return found;
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  const std::string path = full_path(name);
  const std::string folder = folder_of(path);
  std::optional<NamedFile> found = identify_path(folder.empty() ? "." : folder);
  if (!found) return std::nullopt;
  std::string made = path.substr(folder.size());
  CharUpperBuffA(made.data(), static_cast<DWORD>(made.size()));
  return NamedFile{{found->identity.device, found->identity.index, made}, true};
}

std::optional<NamedFile> identify_descriptor(int descriptor) {
  return identify_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

#else

namespace {

NamedFile identify_status(const struct stat& st) {
  return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}}, S_ISREG(st.st_mode)};
}

}  // namespace

std::optional<NamedFile> identify_name(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) return identify_status(st);
  std::string path = name;
  if (!follow_links(path)) return std::nullopt;
  const std::string folder = folder_of(path);
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return std::nullopt;
  NamedFile made = identify_status(st);
  made.identity.made = path.substr(folder.size());
  made.plain = true;
  return made;
}

std::optional<NamedFile> identify_descriptor(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) return std::nullopt;
  return identify_status(st);
}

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

#endif
