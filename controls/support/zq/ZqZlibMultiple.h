// A multi-file archive: per file one entry of a small header and a complete zlib stream of its
// bytes, entries one after the other with nothing around them (all integers little-endian):
//   1 byte P, P characters of the stored path; 1 byte N, N characters of the file name;
//   4 bytes the file's size; 4 bytes C the packed size; C bytes the zlib stream (none, C = 0,
//   for an empty file).
// The stored path is the file's folder relative to the folder all the listed files share
// (whole names compared without case), so one file stores an empty path; it never holds a
// drive, a share, a leading "\", "." or "..". The driver-log window packs one file:
//
//   TStringList files;
//   files.Add(TempFolder() + "QPLINK.LOG");
//   archive->PackFilesToArchive(&files, TempFolder() + "QPLINK.ZRV");
#pragma once

#include <memory>
#include <string>

#include "WbrCompression.h"
#include "ZqComponent.h"

// The unit's own progress event (the graphics unit's TProgressEvent is another).
CLASSLIB_EVENT(TZqZlibProgressEvent, void(TObject* Sender, int Position, int Total));
CLASSLIB_EVENT(TFileEvent, void(TObject* Sender, const std::string& FileName));
CLASSLIB_EVENT(TFileBeforeWriteEvent, void(TObject* Sender, const std::string& FileName, bool& WriteFile));
CLASSLIB_EVENT(TFileAfterWriteEvent, void(TObject* Sender, const std::string& FileName, uint32_t FileSize));

class TZqZlibMultiple : public TZqComponent {
  CLASSLIB_CLASS(TZqZlibMultiple, TZqComponent)
  explicit TZqZlibMultiple(TComponent* owner) : TZqComponent(owner) {}
  static void Publish(TPublisher<TZqZlibMultiple>& p);

  // Packs the files in list order into a new archive, which replaces an old one of that name
  // only once it is complete; then OnCompletedAction. Nothing is written when a file cannot be
  // read or packed, or when a name or stored path is longer than 255 characters or a file
  // holds 4 GiB or more (EWbrCompressionError, checked before anything is written).
  void PackFilesToArchive(TStrings* files, const std::string& archiveName);
  // The archive in memory, at position 0.
  std::unique_ptr<TMemoryStream> PackFilesToStream(TStrings* files);
  // One entry appended to destination: the file read in pieces of 1024 bytes, deflated, then
  // the header (its size is the count of bytes packed) and the zlib stream.
  void PackOneFile(const std::string& name, const std::string& storedPath, const std::string& fullName,
                   TStream* destination);
  void WriteEntryHeader(TStream* destination, const std::string& storedPath, const std::string& name, uint32_t fileSize,
                        uint32_t packedSize);
  // The stored path of each file: its folder relative to the folder the files share.
  static std::vector<std::string> StoredPaths(TStrings* files);

  bool StorePaths = true;
  bool IgnoreExclusive = false;
  int CompressionLevel = -1;
  bool ForceDirectoriesFlag = true;  // for an unpacking side, which this library has not
  // Requests nothing here sets: the stop ends a file's piece loop, the pause holds it.
  bool StopRequested = false;
  bool PauseRequested = false;
  TZqZlibProgressEvent OnProgress;
  TFileEvent OnCompressingFile, OnCompressedFile;
  TNotifyEvent OnCompletedAction;
  TFileBeforeWriteEvent OnDecompressingFile;
  TFileAfterWriteEvent OnDecompressedFile;

 protected:
  virtual void DoProgress(int position, int total);
};
