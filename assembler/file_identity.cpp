// File identities: the system's own, of files that are there; of a file to be made, its
// folder's and its name.
#include "file_identity.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <winternl.h>

#include <vector>
#else
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <charconv>
#include <string_view>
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

// The roots that open a pipe's or mailslot's file system: as a network share, and as the
// system's devices of the local one.
constexpr const char* kPipeShares[] = {"PIPE", "MAILSLOT"};
constexpr const char* kPipeDevices[] = {"\\Device\\NamedPipe", "\\Device\\Mailslot"};
// Failures to open a name that leave no place to make a file at.
constexpr DWORD kNoPlace[] = {ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, ERROR_INVALID_DRIVE, ERROR_BAD_NETPATH,
                              ERROR_BAD_NET_NAME,   ERROR_BAD_PATHNAME, ERROR_DIRECTORY};

bool same_text(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool starts_with_text(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && same_text(text.substr(0, start.size()), start);
}

std::optional<NamedFile> identify_handle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info))
    return std::nullopt;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return NamedFile{{info.dwVolumeSerialNumber, index, {}}, !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)};
}

HANDLE open_to_look(const std::string& path) {
  return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file that is not there is told apart by the last error.
std::optional<NamedFile> identify_path(const std::string& path) {
  HANDLE file = open_to_look(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<NamedFile> found = identify_handle(file);
  const DWORD code = GetLastError();
  CloseHandle(file);
  SetLastError(code);
  return found;
}

// The name as the system takes it when it opens or makes the file: a full path, "\\.\"
// and "//./" names with their "." and ".." taken out like any other, a last name
// without the dots and blanks that end it ("x.hex." and "x.hex " make "x.hex").
std::string full_path(const std::string& name) {
  char full[4 * MAX_PATH];
  const DWORD length = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
  return length == 0 || length >= sizeof full ? name : std::string(full, length);
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

template <std::size_t N>
bool begins_with_one_of(const std::string& text, const char* const (&starts)[N]) {
  for (const char* start : starts)
    if (starts_with_text(text, start)) return true;
  return false;
}

template <std::size_t N>
bool one_of(const std::string& text, const char* const (&names)[N]) {
  for (const char* name : names)
    if (same_text(text, name)) return true;
  return false;
}

bool device_is_pipe(const std::string& device) {
  char target[4 * MAX_PATH];
  return QueryDosDeviceA(device.c_str(), target, sizeof target) != 0 && begins_with_one_of(target, kPipeDevices);
}

// Where the open of a full path goes first: the system's devices ("\\.\NUL", "\\?\pipe\x",
// "\\.\Z:\x"), a network share ("\\server\share\x", "\\.\UNC\server\share\x") or a drive.
enum class Reach { files, pipe, unknown };

Reach reach_of(const std::string& full) {
  const std::vector<std::string> parts = components(full);
  if (parts.size() < 4 || !parts[0].empty() || !parts[1].empty()) return Reach::files;
  const bool device = parts[2] == "." || parts[2] == "?";
  if (device && same_text(parts[3], "GLOBALROOT")) return Reach::unknown;
  if (device && !same_text(parts[3], "UNC")) return device_is_pipe(parts[3]) ? Reach::pipe : Reach::files;
  const std::size_t share = device ? 5 : 3;
  return share < parts.size() && one_of(parts[share], kPipeShares) ? Reach::pipe : Reach::files;
}

// A device by its own name ("\\.\NUL", "\\.\COM1"), which no link stands in for.
bool names_a_device(const std::string& full) {
  const std::vector<std::string> parts = components(full);
  return parts.size() == 4 && parts[0].empty() && parts[1].empty() && (parts[2] == "." || parts[2] == "?");
}

std::optional<std::string> own_path(HANDLE file) {
  char path[4 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof path) return std::nullopt;
  return std::string(path, length);
}

std::string last_name(const std::string& path) { return path.substr(folder_of(path).size()); }

// A path as a user writes it: without the "\\?\" the system puts before a drive's path.
std::string shown_path(const std::string& path) {
  constexpr std::string_view kLong = "\\\\?\\";
  const bool drive = path.size() > kLong.size() + 1 && path.starts_with(kLong) && path[kLong.size() + 1] == ':';
  return drive ? path.substr(kLong.size()) : path;
}

// Whether the entry the system opened is the name's own, not one a link in its place leads
// to: the same folder (found however its path is spelt) and the same last name, in any
// case or in its short form.
bool is_own_entry(const std::string& full, const std::string& own) {
  char short_form[4 * MAX_PATH];
  const DWORD length = GetShortPathNameA(own.c_str(), short_form, sizeof short_form);
  const bool named = same_text(last_name(full), last_name(own)) ||
                     (length > 0 && length < sizeof short_form && same_text(last_name(full), last_name(short_form)));
  if (!named) return false;
  const std::optional<NamedFile> folder = identify_path(folder_of(full));
  const std::optional<NamedFile> own_folder = identify_path(folder_of(own));
  return folder && own_folder && folder->identity == own_folder->identity;
}

// A FIFO of the file system under Wine: a pipe where no name of the system's pipes led.
bool is_fifo(HANDLE file) {
  FILE_FS_DEVICE_INFORMATION device{};
  IO_STATUS_BLOCK io{};
  return GetFileType(file) == FILE_TYPE_PIPE ||
         (NtQueryVolumeInformationFile(file, &io, &device, sizeof device, FileFsDeviceInformation) == 0 &&
          device.DeviceType == FILE_DEVICE_NAMED_PIPE);
}

NameTarget found_open(HANDLE file, const std::string& full) {
  const std::optional<std::string> own = own_path(file);
  const std::optional<NamedFile> identity = identify_handle(file);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool attributes = identity && GetFileInformationByHandle(file, &info);
  if (names_a_device(full)) return {.leads = NameLeads::other};
  // Where the system cannot say which entry it opened, a disk file is taken as the name's
  // own, and a device or pipe as reached through a link (one by its own name is told above).
  if (own ? !is_own_entry(full, *own) : !identity) return {};
  if (is_fifo(file)) return {.leads = NameLeads::fifo, .path = own.value_or(full)};
  if (!identity || !identity->plain) return {.leads = NameLeads::other};
  return {.leads = NameLeads::file,
          .path = own.value_or(full),
          .read_only = attributes && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY),
          .identity = identity->identity};
}

// A name whose entry the folder lists while it opens nothing: a link to nothing. Windows
// lists it; Wine finds it and then no more files.
bool listed(const std::string& name) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(name.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return true;
}

bool leaves_no_place(DWORD code) {
  for (DWORD failure : kNoPlace)
    if (code == failure) return true;
  return false;
}

NameTarget found_missing(const std::string& name, const std::string& full, DWORD code) {
  if (leaves_no_place(code)) return {.leads = NameLeads::nowhere};
  if (code != ERROR_FILE_NOT_FOUND || listed(name)) return {};
  const std::string folder = folder_of(full);
  SetLastError(ERROR_SUCCESS);
  const std::optional<NamedFile> found = identify_path(folder.empty() ? "." : folder);
  const DWORD folder_code = GetLastError();
  if (!found) {
    const bool no_folder = folder_code == ERROR_FILE_NOT_FOUND || leaves_no_place(folder_code);
    return {.leads = no_folder ? NameLeads::nowhere : NameLeads::unknown};
  }
  std::string made = full.substr(folder.size());
  CharUpperBuffA(made.data(), static_cast<DWORD>(made.size()));
  return {
      .leads = NameLeads::new_file, .path = full, .identity = {found->identity.device, found->identity.index, made}};
}

// Under Wine the server opens every file, and /proc/self is its own: a name through
// /proc/self/cwd, or a link to it, reaches the server's working folder, where the run's user
// would never find an output. On Windows the name opens nothing.
constexpr const char* kWineServerFolder = "\\\\?\\unix\\proc\\self\\cwd";

bool in_wine_server_folder(const std::string& path) {
  const std::optional<NamedFile> server = identify_path(kWineServerFolder);
  if (!server) return false;
  const std::optional<NamedFile> folder = identify_path(folder_of(path));
  return folder && folder->identity == server->identity;
}

NameTarget find_target(const std::string& name) {
  const std::string full = full_path(name);
  switch (reach_of(full)) {
    case Reach::unknown: return {};
    case Reach::pipe: return {.leads = NameLeads::other};
    case Reach::files: break;
  }
  SetLastError(ERROR_SUCCESS);
  HANDLE file = open_to_look(name);
  if (file == INVALID_HANDLE_VALUE) return found_missing(name, full, GetLastError());
  NameTarget found = found_open(file, full);
  CloseHandle(file);
  return found;
}

}  // namespace

const char* const kFifoRefused = "a FIFO, which voltax.exe under Wine would read back itself";

NameTarget find_name(const std::string& name) {
  const NameTarget found = find_target(name);
  const bool made_or_replaced = found.leads == NameLeads::file || found.leads == NameLeads::new_file;
  return made_or_replaced && in_wine_server_folder(found.path) ? NameTarget{} : found;
}

NameTarget find_opened(void* file, const std::string& name) {
  return found_open(static_cast<HANDLE>(file), full_path(name));
}

bool opens_as(void* file, const std::string& name) {
  const std::optional<NamedFile> held = identify_handle(static_cast<HANDLE>(file));
  const std::optional<NamedFile> named = identify_path(name);
  return held && named && held->identity == named->identity;
}

std::optional<NamedFile> identify_name(const std::string& name) {
  const NameTarget found = find_name(name);
  switch (found.leads) {
    case NameLeads::unknown: return std::nullopt;
    case NameLeads::file:
    case NameLeads::new_file: return NamedFile{found.identity, true, found.path};
    case NameLeads::fifo: return NamedFile{.identity = {}, .unwritable = kFifoRefused};
    case NameLeads::nowhere:
    case NameLeads::other: break;
  }
  return NamedFile{};
}

std::optional<NamedFile> identify_descriptor(int descriptor) {
  return identify_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

std::string opened_path(int descriptor) {
  return shown_path(own_path(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))).value_or(""));
}

std::optional<FileFacts> facts_of(void* handle) {
  HANDLE file = static_cast<HANDLE>(handle);
  FILE_INTERNAL_INFORMATION index{};
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  IO_STATUS_BLOCK io{};
  if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
      NtQueryInformationFile(file, &io, &index, sizeof index, FileInternalInformation) != 0 ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
    return std::nullopt;
  FileFacts facts{.index = static_cast<std::uint64_t>(index.IndexNumber.QuadPart),
                  .created = basic.CreationTime.QuadPart,
                  .written = basic.LastWriteTime.QuadPart,
                  .changed = basic.ChangeTime.QuadPart,
                  .size = standard.EndOfFile.QuadPart};
  FILE_FS_FULL_SIZE_INFORMATION volume{};
  if (NtQueryVolumeInformationFile(file, &io, &volume, sizeof volume, FileFsFullSizeInformation) == 0)
    facts.volume = {static_cast<std::uint64_t>(volume.TotalAllocationUnits.QuadPart), volume.SectorsPerAllocationUnit,
                    volume.BytesPerSector};
  return facts;
}

Sameness compare_facts(const FileFacts& stream, const FileFacts& named) {
  if (stream.index != named.index) return Sameness::different;
  if (!stream.volume || !named.volume) return Sameness::maybe;
  if (*stream.volume != *named.volume) return Sameness::different;
  const bool same_state = stream.created == named.created && stream.written == named.written &&
                          stream.changed == named.changed && stream.size == named.size;
  return same_state ? Sameness::same : Sameness::maybe;
}

namespace {

Sameness compare_stream(HANDLE stream, const std::string& name) {
  const std::optional<FileFacts> of_stream = facts_of(stream);
  if (!of_stream) return Sameness::different;
  HANDLE file = open_to_look(name);
  const std::optional<FileFacts> of_name = facts_of(file);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return of_name ? compare_facts(*of_stream, *of_name) : Sameness::different;
}

}  // namespace

Sameness descriptor_writes_to(int descriptor, const std::string& name) {
  const std::optional<NamedFile> named = identify_name(name);
  if (!named || !named->plain) return Sameness::different;
  HANDLE stream = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (const std::optional<NamedFile> file = identify_handle(stream))
    return file->identity == named->identity ? Sameness::same : Sameness::different;
  return compare_stream(stream, name);
}

#else

namespace {

constexpr int kMaxLinks = 40;

NamedFile identify_status(const struct stat& st) {
  return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}}, S_ISREG(st.st_mode)};
}

// The text of the link an O_PATH descriptor holds, or the path the system knows it by
// (through /proc/self/fd, whose links name the path of what their descriptor opened).
bool read_link(int file, const char* name, std::string& text) {
  char buffer[4096];
  const ssize_t length = ::readlinkat(file, name, buffer, sizeof buffer);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  text.assign(buffer, static_cast<std::size_t>(length));
  return true;
}

// The number N of a path ".../<own id>/fd/N" or ".../<own id>/task/<thread>/fd/N".
int own_descriptor_in(const std::string& path) {
  std::string_view rest = path;
  const auto last = [&rest]() {
    const std::size_t slash = rest.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
    return part;
  };
  const auto number = [](std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
  };
  const int descriptor = number(last());
  if (descriptor < 0 || last() != "fd") return -1;
  std::string_view owner = last();
  if (last() == "task") owner = last();
  return number(owner) == static_cast<int>(::getpid()) ? descriptor : -1;
}

}  // namespace

std::optional<NamedFile> identify_name(const std::string& name) {
  struct stat st {};
  std::string path = name;
  if (::stat(name.c_str(), &st) == 0) {
    NamedFile found = identify_status(st);
    if (found.plain && follow_links(path)) found.path = path;
    return found;
  }
  // Any other failure (a folder on the way missing or closed, links that loop) fails
  // the output's own open the same way.
  if (errno != ENOENT) return NamedFile{};
  if (!follow_links(path)) return NamedFile{};
  const std::string folder = folder_of(path);
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return NamedFile{};
  NamedFile made = identify_status(st);
  made.identity.made = path.substr(folder.size());
  made.plain = true;
  made.path = path;
  return made;
}

std::optional<NamedFile> identify_descriptor(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) return std::nullopt;
  return identify_status(st);
}

std::string opened_path(int descriptor) {
  std::string path;
  read_link(AT_FDCWD, ("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path);
  return path;
}

Sameness descriptor_writes_to(int descriptor, const std::string& name) {
  const std::optional<NamedFile> named = identify_name(name);
  const std::optional<NamedFile> stream = identify_descriptor(descriptor);
  return named && named->plain && stream && stream->identity == named->identity ? Sameness::same : Sameness::different;
}

bool follow_links(std::string& path) {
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

// Each link is opened itself (O_PATH, O_NOFOLLOW), the system walking the path before it:
// a descriptor's link of /proc is known by the path the system gives it, whichever
// spelling led there ("/dev/fd/../fd/3", "/proc/thread-self/fd/3").
int descriptor_named(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    const int link = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return -1;
    struct stat st {};
    struct statfs mounted {};
    std::string where, text;
    const bool followed = ::fstat(link, &st) == 0 && S_ISLNK(st.st_mode) &&
                          read_link(AT_FDCWD, ("/proc/self/fd/" + std::to_string(link)).c_str(), where) &&
                          read_link(link, "", text) && !text.empty();
    const int descriptor = followed && ::fstatfs(link, &mounted) == 0 && mounted.f_type == PROC_SUPER_MAGIC
                               ? own_descriptor_in(where)
                               : -1;
    ::close(link);
    if (!followed || descriptor >= 0) return descriptor;
    path = text.front() == '/' ? text : folder_of(where) + text;
  }
  return -1;
}

#endif
