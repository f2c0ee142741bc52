// Input files: plain files read in place, the others read once and played from memory.
#include "input_files.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "lex.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

bool is_folder(const std::string&) { return false; }

bool readable_again(std::FILE* file) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_DISK;
}

// Under Wine a link in the name's place may lead to the Wine server's own descriptors
// (/dev/stdin is the server's standard input, not the run's): a device or pipe that a link
// leads to is not read.
bool linked_to_another_device(const std::string& name, std::FILE* file) {
  return !readable_again(file) && find_name(name).leads == NameLeads::unknown;
}

bool write_all(HANDLE file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 24));
    if (!WriteFile(file, text.data() + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

// The C run-time has no stream over memory: the text goes to a temporary file of its
// own, which the system removes when the stream is closed.
std::FILE* stream_over(const std::string& text) {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  errno = EIO;
  if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vtx", 0, path)) return nullptr;
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(path);
    return nullptr;
  }
  const int descriptor = write_all(file, text) && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0
                             ? _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY)
                             : -1;
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "rb");
  if (!stream) _close(descriptor);
  return stream;
}

#else

bool is_folder(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only a file on a disk reads the same again: a pipe, a socket, a terminal or a device such as
// /dev/urandom (whose place can be set, and which never ends) is read once, within the limit.
bool readable_again(std::FILE* file) {
  struct stat st {};
  return ::fstat(fileno(file), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

// Links lead to this process's own descriptors (/dev/stdin is the run's standard input).
bool linked_to_another_device(const std::string&, std::FILE*) { return false; }

std::FILE* stream_over(const std::string& text) {
  return ::fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
}

#endif

// Whether a piece read holds the end of a line too long for the scanner (the bytes
// of a line, its line feed included, reach the read buffer's size), every line of it
// looked at; `line` carries the bytes of the last line read so far.
bool ends_a_line_too_long(std::string_view piece, std::size_t& line) {
  constexpr auto kLimit = static_cast<std::size_t>(kReadBufferSize);
  for (std::size_t feed = piece.find('\n'); feed != std::string_view::npos; feed = piece.find('\n')) {
    if (line + feed + 1 >= kLimit) return true;
    line = 0;
    piece.remove_prefix(feed + 1);
  }
  line += piece.size();
  return line >= kLimit;
}

enum class Reading { whole, failed, too_long };

// The file read to its end, or to the first line too long for the scanner, which ends
// the run there: nothing after it is read, so an endless input ends too. Failed, with
// errno set, when a read failed; too long when it holds more than `limit` bytes (an
// endless input of short lines), of which no more is read.
Reading read_whole(std::FILE* file, std::string& text, std::int64_t limit) {
  char chunk[4096];
  std::size_t line = 0;  // bytes of the last line read so far
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (static_cast<std::int64_t>(text.size() + got) > limit) return Reading::too_long;
    text.append(chunk, got);
    if (ends_a_line_too_long(std::string_view(chunk, got), line) || std::feof(file)) return Reading::whole;
    if (!std::ferror(file)) continue;
    if (errno != EINTR) return Reading::failed;
    std::clearerr(file);
  }
}

}  // namespace

std::FILE* InputFiles::open(const std::string& name) {
  if (const auto kept = kept_.find(name); kept != kept_.end()) return stream_over(kept->second);
  if (is_folder(name)) {
    errno = EISDIR;
    return nullptr;
  }
  OwnedStream file(std::fopen(name.c_str(), "rb"));
  if (!file) return nullptr;
  if (linked_to_another_device(name, file.get())) {
    errno = ENODEV;
    return nullptr;
  }
  if (readable_again(file.get())) {
    remember(name, file.get());
    return file.release();
  }
  std::string text;
  const Reading read = read_whole(file.get(), text, kept_limit_);
  const int code = errno;
  file.reset();
  if (read == Reading::too_long)
    throw InputTooLong("Piped input " + name + " longer than " + std::to_string(kept_limit_) + " bytes!");
  if (read == Reading::failed) {
    errno = code ? code : EIO;
    return nullptr;
  }
  return stream_over(kept_.emplace(name, std::move(text)).first->second);
}

void InputFiles::remember(const std::string& name, std::FILE* file) {
  const std::optional<NamedFile> found = identify_descriptor(fileno(file));
  if (!found || !found->plain) return;
  const auto same = [&](const InputFile& known) { return known.identity == found->identity; };
  const auto known = std::find_if(plain_.begin(), plain_.end(), same);
  if (known == plain_.end()) {
    plain_.push_back({name, found->identity, opened_path(fileno(file))});
    return;
  }
  std::vector<std::string>& others = known->other_names;
  if (name != known->name && std::find(others.begin(), others.end(), name) == others.end()) others.push_back(name);
}
