// Files read and written whole: the one way the stores reach their files. A write goes to a
// temporary file beside the file, which is moved over the file only once it is complete, so a
// failed write leaves the old file whole and no half-written one. The new file stands where
// the old one stood: it keeps the old one's attributes (hidden, system) or permission bits, a
// symbolic link stays a link and the file it names is the one replaced, and a read-only file is
// never replaced. A temporary file that a program ended mid-save left beside the file is removed
// at the next save of that file. A file that exists but could not be read is never written
// over: its contents would be replaced by less.
#pragma once

#include <string>
#include <string_view>

class TClock;

enum class TFileRead { Read, Missing, Failed };

// The whole file into bytes: Read; Missing when neither the file nor its folder exists (bytes
// empty); Failed when it is there but cannot be read (reason holds the system's text).
TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason);
// Puts bytes in the file's place as above; EFCreateError naming the stage that failed and the
// system's text.
void ReplaceWholeFile(const std::string& name, std::string_view bytes);

// The stage a replacement stopped at: the temporary file could not be created, or not written
// whole, or not moved over the file (a read-only file stops here too).
enum class TFileWrite { Written, NotCreated, NotWritten, NotReplaced };
// ReplaceWholeFile without the exception: the stage that failed, the system's text in reason.
TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason);
// The stage and the reason as one sentence for a message ("... could not be written: <reason>").
std::string DescribeFileWrite(TFileWrite stage, const std::string& reason);

#ifdef _WIN32
// On Windows another program that reads the file without letting it be deleted blocks the move
// while it holds the file open: the move is tried again for a second before it fails. The waits
// go through this clock; tests give one of their own. Returns the clock in use before.
TClock* SetFileRetryClock(TClock* clock);
#endif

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
