// Which file a name gives, so that two names of one file are known as one whatever
// their spelling: on Linux through symbolic links, by device and inode; on Windows
// by volume and file index. A name of no file yet gives the file it would make: its
// folder's identity and its last name (on Windows in any case).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  std::string made;  // a file not made yet: its name in the folder (device, index)
  bool operator==(const FileIdentity&) const = default;
};

struct NamedFile {
  FileIdentity identity;
  // A plain file, or none yet: what an output replaces or makes. Not a folder, a device,
  // a pipe or a socket, which an output never replaces, nor a name no file can be made
  // at (its folder is missing).
  bool plain = false;
  // Of a plain file or one not made yet, the path the name leads to (through links).
  std::string path{};
  // Why no output may be written to it, though it is known: empty when one may.
  std::string unwritable{};
};

// The file the name gives; none when that cannot be told, and then no output may be
// written to the name: it might be any file.
std::optional<NamedFile> identify_name(const std::string& name);
// The file an open descriptor reads or writes (a source, a standard stream).
std::optional<NamedFile> identify_descriptor(int descriptor);
// The path the system knows an open file by, whatever name opened it (a link, a short name,
// /dev/stdin); empty where that cannot be told.
std::string opened_path(int descriptor);

// Whether an open descriptor (a standard stream) writes to the file the name gives. Under Wine
// a standard handle inherited from a Unix shell (`>> a.txt`) has neither name nor volume: it is
// told by its file's index, the size of its file system, and its times and size. `maybe` for a
// file of its index whose file system cannot be told, or that differs in times or size (it may
// have been written to between the looks): such an output may be that file.
enum class Sameness { different, same, maybe };
Sameness descriptor_writes_to(int descriptor, const std::string& name);

// The folder part of a path, with its separator; empty for the working folder.
std::string folder_of(const std::string& path);

#ifdef _WIN32
// Where a name leads, found as the system opens it, but without opening a pipe or a
// mailslot: an open takes a pipe's one connection from the program that waits on it.
enum class NameLeads {
  nowhere,   // no file can be made there (its folder is missing, the name is not valid)
  new_file,  // nothing yet: a new file is made at `path`
  file,      // a plain file, whose own entry is `path`
  other,     // a device, a pipe or a folder, written straight through or refused by the system
  fifo,      // a FIFO of the Unix file system: Wine opens one for writing as its reader too, so
             // what is written waits for no reader (a write past what it holds waits for ever)
             // and is read back by the writer itself; it is never written
  unknown,   // cannot be told: a link in the name's place (followed, it could lead to any
             // file; under Wine /dev/stdout and /proc/self/fd/N lead to the Wine server's
             // own), a name through the object namespace's root, or one in the Wine server's
             // working folder (through /proc/self/cwd)
};

struct NameTarget {
  NameLeads leads = NameLeads::unknown;
  std::string path{};
  bool read_only = false;   // a file
  FileIdentity identity{};  // a file, or a new file (its folder's and its name)
};

// Why a name that leads to a FIFO is refused.
extern const char* const kFifoRefused;

NameTarget find_name(const std::string& name);

// What tells a disk file's handle that has no volume (Wine's, made from a Unix descriptor): the
// file's index, the size of the file system it is on (the one fact of its device such a handle
// gives: two file systems number their files each from its own start), and its times and size.
struct FileFacts {
  std::uint64_t index = 0;
  std::int64_t created = 0, written = 0, changed = 0, size = 0;
  struct Volume {
    std::uint64_t units = 0, sectors_per_unit = 0, bytes_per_sector = 0;
    bool operator==(const Volume&) const = default;
  };
  std::optional<Volume> volume{};
};
// The facts of a disk file's handle (a HANDLE); none for any other.
std::optional<FileFacts> facts_of(void* file);
Sameness compare_facts(const FileFacts& stream, const FileFacts& named);
// Where the name leads, told from `file`, the handle (a HANDLE) an open of that name gave: a
// link in the name's place leads to another entry than the name's own.
NameTarget find_opened(void* file, const std::string& name);
// Whether the name still opens the file `file` (a HANDLE) is: not once it was removed from its
// folder, or another file took its name.
bool opens_as(void* file, const std::string& name);
#else
// Follows symbolic links to the file they lead to, which may not exist yet; false with
// errno set when a link cannot be read or they loop.
bool follow_links(std::string& path);
// The descriptor of this process that the name leads to through the system's links to
// them (/dev/fd/N, /proc/self/fd/N, /proc/<own id>/fd/N, /dev/stdout and links to
// those, however spelt), else -1.
int descriptor_named(const std::string& name);
#endif
