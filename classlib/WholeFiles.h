// Files read and written whole: the one way the stores reach their files. A write goes to a
// temporary file in the same folder, which is moved over the file only once it is complete,
// so a failed write leaves the old file whole and no half-written one. A file that exists but
// could not be read is never written over: its contents would be replaced by less.
#pragma once

#include <string>
#include <string_view>

enum class TFileRead { Read, Missing, Failed };

// The whole file into bytes: Read; Missing when neither the file nor its folder exists (bytes
// empty); Failed when it is there but cannot be read (reason holds the system's text).
TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason);
// Puts bytes in the file's place as above; EFCreateError with the system's text on failure.
void ReplaceWholeFile(const std::string& name, std::string_view bytes);

// The stage a replacement stopped at, for writers whose messages tell them apart.
enum class TFileWrite { Written, NotCreated, NotWritten, NotReplaced };
// ReplaceWholeFile without the exception: the stage that failed, the system's text in reason.
// A read-only file is not replaced (NotReplaced), whatever the file system would allow.
TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason);

// One file as a store sees it: what its last reading found decides whether it may be written.
class TWholeFile {
 public:
  explicit TWholeFile(std::string name = {}) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // Another file: nothing is known of it yet. The same name keeps what is known.
  void SetName(const std::string& name);

  // The bytes, empty when there is no such file. EFOpenError when the file cannot be read;
  // from then on Write refuses until a reading succeeds.
  std::string Read();
  // EFCreateError when the last reading failed, or when the write or the move fails.
  void Write(std::string_view bytes);
  bool ReadFailed() const { return readFailed_; }

 private:
  std::string name_;
  bool readFailed_ = false;
};
