/*
 * Packs a list of files into one archive that stays in memory until it is complete. The stored
 * paths are worked out first, since each depends on the whole list; names, paths and sizes are
 * checked next, and only then is each file deflated and appended as an entry. Within an entry the
 * packed bytes exist before the header, because the header states their size. Writing to disk is
 * the last step, so an exception on the way leaves an existing archive as it was. Pause and stop
 * are flags polled between pieces.
 */
#include "ZqZlibMultiple.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "WholeFiles.h"

CLASSLIB_IMPLEMENT(TZqZlibMultiple)

namespace {
constexpr int32_t kPieceSize = 1024;
constexpr size_t kLongestText = 255;          // one length byte
// Kept as a signed 64-bit value so that file sizes and read positions, also int64_t, compare with
// it without a conversion.
constexpr int64_t kLargestFile = UINT32_MAX;  // four size bytes

// A file's folder: where it is rooted (a drive "C:", a share "\\machine\share", "\" or
// nothing) and its folder names with "." and ".." resolved (a ".." above the root is dropped).
struct Folders {
  std::string Root;
  std::vector<std::string> Names;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\a\.\b\..\c\x.txt" gives the root "C:" and the names a, c. A path without drive, share or
// leading separator gets an empty root.
Folders FoldersOf(const std::string& fullName) {
  std::string dir = ExtractFilePath(fullName);
  Folders f;
  size_t rest = 0;
  if (dir.size() >= 2 && IsSeparator(dir[0]) && IsSeparator(dir[1])) {
    // \\machine\share: both names belong to the root.
    size_t machine = dir.find_first_of("\\/", 2);
    // In "\\srv\data\logs\" the separators after the two names are at 5 and 10, so the root is the
    // first 10 characters and logs is the only folder name. Without a separator after the second
    // name, the whole text is the root.
    size_t share = machine == std::string::npos ? std::string::npos : dir.find_first_of("\\/", machine + 1);
    rest = share == std::string::npos ? dir.size() : share;
  } else if (dir.size() >= 2 && dir[1] == ':') {
    rest = 2;
  } else if (!dir.empty() && IsSeparator(dir[0])) {
    rest = 1;
  }
  f.Root = dir.substr(0, rest);
  std::string name;
  // Runs one step past the end, so that a last name with no separator behind it is closed like the
  // others. Doubled separators give an empty name, which is dropped.
  for (size_t i = rest; i <= dir.size(); ++i) {
    if (i < dir.size() && !IsSeparator(dir[i])) {
      name += dir[i];
      continue;
    }
    if (name == "..") {
      if (!f.Names.empty()) f.Names.pop_back();
    } else if (!name.empty() && name != ".") {
      f.Names.push_back(name);
    }
    name.clear();
  }
  return f;
}

// How many leading folder names all files share, whole names compared without case; none
// when their roots differ.
size_t SharedFolderCount(const std::vector<Folders>& all) {
  // Needs at least one entry; StoredPaths returns early for an empty list. The count starts at the
  // first file's depth and can only fall from there.
  size_t shared = all.front().Names.size();
  for (const Folders& f : all) {
    if (!AnsiSameText(f.Root, all.front().Root)) return 0;
    size_t n = 0;
    while (n < shared && n < f.Names.size() && AnsiSameText(f.Names[n], all.front().Names[n])) ++n;
    shared = n;
  }
  return shared;
}

// A file that cannot be queried counts as 0 bytes and so passes the size check; opening it in
// PackOneFile is what then reports the failure.
int64_t FileSizeOf(const std::string& fullName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(fullName.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

[[noreturn]] void TooLong(const char* what, const std::string& fullName) {
  throw EWbrCompressionError(Format("The %s of \"%s\" is longer than 255 characters", {what, fullName}));
}

[[noreturn]] void TooLarge(const std::string& fullName) {
  throw EWbrCompressionError(Format("\"%s\" holds 4 GiB or more, more than an archive entry can", {fullName}));
}

// The length is cut to one byte, so the text must already be known to hold at most 255 characters;
// WriteEntryHeader checks that.
void WriteText(TStream* destination, const std::string& text) {
  uint8_t length = static_cast<uint8_t>(text.size());
  destination->WriteBuffer(&length, 1);
  destination->WriteBuffer(text.data(), length);
}

// Lowest byte first, whatever the processor's order: 1000 (0x3E8) is written as E8 03 00 00.
void WriteSize(TStream* destination, uint32_t size) {
  uint8_t bytes[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                      static_cast<uint8_t>(size >> 24)};
  destination->WriteBuffer(bytes, 4);
}
}  // namespace

// The defaults repeat the initial values of the fields in the class. Change both together, because
// a property equal to its default is left out of a stored form.
void TZqZlibMultiple::Publish(TPublisher<TZqZlibMultiple>& p) {
  using Z = TZqZlibMultiple;
  p.Property("StorePaths", &Z::StorePaths).Default(true);
  p.Property("IgnoreExclusive", &Z::IgnoreExclusive).Default(false);
  p.Property("CompressionLevel", &Z::CompressionLevel).Default(-1);
  p.Property("ForceDirectoriesFlag", &Z::ForceDirectoriesFlag).Default(true);
  p.Event("OnProgress", &Z::OnProgress);
  p.Event("OnCompressingFile", &Z::OnCompressingFile);
  p.Event("OnCompressedFile", &Z::OnCompressedFile);
  p.Event("OnCompletedAction", &Z::OnCompletedAction);
  p.Event("OnDecompressingFile", &Z::OnDecompressingFile);
  p.Event("OnDecompressedFile", &Z::OnDecompressedFile);
}

void TZqZlibMultiple::DoProgress(int position, int total) { OnProgress(this, position, total); }

std::vector<std::string> TZqZlibMultiple::StoredPaths(TStrings* files) {
  std::vector<Folders> all;
  for (int i = 0; i < files->Count(); ++i) all.push_back(FoldersOf(files->Get(i)));
  std::vector<std::string> paths;
  if (all.empty()) return paths;
  // For C:\a\b\x.txt and C:\a\c\y.txt one name is shared, so the paths are "b\" and "c\". With
  // files on different drives nothing is shared, and each keeps all its folder names without the
  // drive.
  size_t shared = SharedFolderCount(all);
  for (const Folders& f : all) {
    std::string path;
    for (size_t n = shared; n < f.Names.size(); ++n) path += f.Names[n] + "\\";
    paths.push_back(path);
  }
  return paths;
}

std::unique_ptr<TMemoryStream> TZqZlibMultiple::PackFilesToStream(TStrings* files) {
  // A stop left over from an earlier run would otherwise end each file after its first piece.
  StopRequested = false;
  auto result = std::make_unique<TMemoryStream>();
  // An empty or null list yields an empty stream, which PackFilesToArchive then writes as a file
  // of no bytes.
  if (!files || files->Count() == 0) return result;
  // With StorePaths off the vector still has one empty path per file, because the loops below
  // index it by file number.
  std::vector<std::string> paths = StorePaths ? StoredPaths(files) : std::vector<std::string>(files->Count());
  // What the header cannot hold is refused before anything is packed.
  for (int i = 0; i < files->Count(); ++i) {
    const std::string fullName = files->Get(i);
    if (ExtractFileName(fullName).size() > kLongestText) TooLong("name", fullName);
    if (paths[static_cast<size_t>(i)].size() > kLongestText) TooLong("stored path", fullName);
    if (FileSizeOf(fullName) > kLargestFile) TooLarge(fullName);
  }
  for (int i = 0; i < files->Count(); ++i)
    PackOneFile(ExtractFileName(files->Get(i)), paths[static_cast<size_t>(i)], files->Get(i), result.get());
  result->SetPosition(0);
  return result;
}

void TZqZlibMultiple::PackOneFile(const std::string& name, const std::string& storedPath, const std::string& fullName,
                                  TStream* destination) {
  TMemoryStream packed;
  // Denying writers makes the open fail while another program has the file open for writing;
  // IgnoreExclusive drops that demand, at the price that the content may change during the read.
  TFileStream file(fullName, fmOpenRead | (IgnoreExclusive ? fmShareDenyNone : fmShareDenyWrite));
  // Declared after the stream it writes into, so it is destroyed first and never outlives its
  // target.
  TWbrZLibCompressStream compress(&packed, CompressionLevel);
  OnCompressingFile(this, fullName);
  int64_t position = 0, size = file.Size();
  std::array<uint8_t, kPieceSize> piece;
  int32_t read;
  // The test comes last, so an empty file still reports progress once, and the final read of 0
  // bytes reports the end position again.
  do {
    read = file.Read(piece.data(), kPieceSize);
    position += read;
    // A file that grew past what the header holds while it was read.
    if (position > kLargestFile) TooLarge(fullName);
    if (read > 0) compress.WriteBuffer(piece.data(), read);
    DoProgress(static_cast<int>(position), static_cast<int>(size));
    while (PauseRequested) Sleep(1);
  } while (read > 0 && !StopRequested);
  // Must come before the packed size is read: the compressor still holds back data until it is
  // finished.
  compress.FinishDeflate();
  OnCompressedFile(this, fullName);
  WriteEntryHeader(destination, storedPath, name, static_cast<uint32_t>(position),
                   static_cast<uint32_t>(packed.Size()));
  // A count of 0 copies the whole source from its start, which matters because packed stands at
  // its end after the writing.
  destination->CopyFrom(&packed, 0);
}

void TZqZlibMultiple::WriteEntryHeader(TStream* destination, const std::string& storedPath, const std::string& name,
                                       uint32_t fileSize, uint32_t packedSize) {
  // Both checks precede the first byte, so a refused entry leaves nothing half written in the
  // destination. They are repeated here for callers that come without PackFilesToStream.
  if (storedPath.size() > kLongestText) TooLong("stored path", storedPath);
  if (name.size() > kLongestText) TooLong("name", name);
  WriteText(destination, storedPath);
  WriteText(destination, name);
  WriteSize(destination, fileSize);
  WriteSize(destination, packedSize);
}

void TZqZlibMultiple::PackFilesToArchive(TStrings* files, const std::string& archiveName) {
  std::unique_ptr<TMemoryStream> archive = PackFilesToStream(files);
  // The view carries an explicit length, as the archive is binary and may contain zero bytes.
  ReplaceWholeFile(archiveName,
                   std::string_view(reinterpret_cast<const char*>(archive->Memory()), archive->Bytes().size()));
  OnCompletedAction(this);
}
