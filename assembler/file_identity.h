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
  // a pipe or a socket, which an output never replaces.
  bool plain = false;
};

// The file the name gives; none when neither it nor its folder can be found.
std::optional<NamedFile> identify_name(const std::string& name);
// The file an open descriptor reads or writes (a source, a standard stream).
std::optional<NamedFile> identify_descriptor(int descriptor);

// The folder part of a path, with its separator; empty for the working folder.
std::string folder_of(const std::string& path);
#ifndef _WIN32
// Follows symbolic links to the file they lead to, which may not exist yet; false with
// errno set when a link cannot be read or they loop.
bool follow_links(std::string& path);
#endif
