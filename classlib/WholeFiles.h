// Files read and written whole: the one way the stores reach their files. A write goes to a
// copy beside the file, written and flushed under one name, renamed once complete, then moved
// over the file in one rename, so at every moment, a program killed or a failure at any step
// included, the name holds the old file or the new one, whole. The new file stands where the
// old one stood: it keeps the old one's attributes (hidden, system) or permission bits, a
// symbolic link stays a link and the file it names is the one replaced (made, when the link
// names a file not made yet), and a read-only file or a folder is never replaced.
//
// The copies carry names no user would choose ("<name>.~<process id>.saving" while written,
// ".ready" once complete), and only those are ever removed. A save holds a lock on its copy
// from the copy's creation to its move, which the system lets go with the program: a copy
// nobody holds was left by a save that no longer runs, whatever process has its id now (Wine
// hands ids out afresh in every session, and programs of two Wine servers may have one id).
// A save makes its copy new and never opens one by name to write it: where another's copy
// holds the name it takes its next ("<name>.~<id>.<n>.saving"), and where every one is
// held it writes nothing and says so. At the next save of the file, or the next reading
// that finds no file, such copies are settled (beside the file a link names, where the name is
// a link; a reading makes no file to learn where a link leads, so where only the file a link
// names would tell that, a link to a file not made yet on Windows, they wait for the next
// save). One still being written goes; a complete one is never removed. Where the name holds
// nothing a reading, or a look for the file (WholeFileExists), puts the newest in the name's
// place; any other, and one a save meets, is kept beside the file as "<name>.~<id>.kept" (or
// "<name>.~<id>.<n>.kept" when a copy kept before holds that name), which nothing here removes. Each is told through
// the leftover notice, once, for the user: the program installs one at start; without one nothing is told. A file that
// exists but could not be read is never written over: its contents would be replaced by less.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TClock;

// Restored: the name held no file, and a complete copy that an unfinished save had left beside
// it was put in its place and read; the reason says so, and the leftover notice has told it.
enum class TFileRead { Read, Missing, Failed, Restored, TooLarge };

// The whole file into bytes: Read (or Restored); Missing when neither the file nor its folder
// exists (bytes empty); Failed when it is there but cannot be read (reason holds the system's
// text, or says it is a folder or that another program holds it open); TooLarge when it holds
// more than most bytes (bytes empty). A file that grows while it is read (another program
// appending to it) is read as it stood when it was opened, or found TooLarge: a reading ends.
TFileRead ReadWholeFile(const std::string& name, std::string& bytes, std::string& reason,
                        std::uint64_t most = UINT64_MAX);
// Whether the name holds a file, once a complete copy was put in its place where it held none
// (as a reading would), so a file whose last save did not finish is found by name.
bool WholeFileExists(const std::string& name);
// Puts bytes in the file's place as above; EFCreateError as DescribeFailedWrite says it.
void ReplaceWholeFile(const std::string& name, std::string_view bytes);

// The stage a replacement stopped at: the copy could not be created, or not written whole, or
// not moved over the file (a read-only file or a folder stops here too); or, for one that must
// find the file as a reading found it, another program wrote it since (nothing is written).
enum class TFileWrite { Written, NotCreated, NotWritten, NotReplaced, Changed };
// ReplaceWholeFile without the exception: the stage that failed, the system's text in reason
// (or that another program holds the file open, where that is why).
TFileWrite TryReplaceWholeFile(const std::string& name, std::string_view bytes, std::string& reason);
// The same, only while the file holds what a reading found (seen; none where there was no
// file): it is looked at again just before the new file is moved into its place, and Changed,
// nothing written, where another program wrote it since. A writer that made its changes on
// that reading then reads the file again and makes them there, so neither loses the other's.
TFileWrite TryReplaceUnchangedFile(const std::string& name, std::string_view bytes,
                                   const std::optional<std::string>& seen, std::string& reason);
// Held over a save that reads the file and writes it back with its changes, so that no other
// program's save, held so too, reads the file in the moment between this one's reading and its
// move, and writes over it from that older reading. Programs of other Wine servers, whose
// mutexes this one never sees, meet it as well: its lock is a byte-range lock of a small file
// "<name>.~lock" beside the file, made for the save and removed after it. The settings file
// itself cannot hold the lock: the move replaces it. None is held (the save then relies on
// TryReplaceUnchangedFile's look) where the lock file cannot be made, or another program's
// save holds it for over five seconds.
class TFileSaveLock {
 public:
  explicit TFileSaveLock(const std::string& name);
  ~TFileSaveLock();
  TFileSaveLock(const TFileSaveLock&) = delete;
  TFileSaveLock& operator=(const TFileSaveLock&) = delete;
  bool Held() const { return held_; }

 private:
  std::string name_;
  bool held_ = false;
#ifdef _WIN32
  void* file_ = nullptr;
#else
  int file_ = -1;
#endif
};
// The stage and the reason as one sentence for a message ("... could not be written: <reason>").
std::string DescribeFileWrite(TFileWrite stage, const std::string& reason);
// The whole message, headed by the stage that failed ("Cannot replace file "<name>". ...").
std::string DescribeFailedWrite(const std::string& name, TFileWrite stage, const std::string& reason);

// The steps of a replacement, each reported once done: leftovers settled, the copy created,
// half of it written, all of it written and flushed, renamed as complete, moved over the file.
enum class TSaveStep { Settled, Created, HalfWritten, Written, Ready, Replaced };
// For tests: called after each step. A hook that throws ends the save there as a killed program
// would, the copy's file closed and nothing cleaned up. Returns the hook in use before.
using TSaveStepHook = std::function<void(TSaveStep)>;
TSaveStepHook SetSaveStepHook(TSaveStepHook hook);

// The moments at which another program may come between two steps taken on a copy beside the
// file: a save's copy made and not yet held; a copy found beside the file opened, and not yet
// held, by whoever settles leftovers; such a copy taken by them and not yet settled.
enum class TCopyMoment { Made, Opened, Taken };
// For tests: called at each such moment with the copy's name; there a test does what another
// program might. Returns the hook in use before.
using TCopyMomentHook = std::function<void(TCopyMoment, const std::string& copy)>;
TCopyMomentHook SetCopyMomentHook(TCopyMomentHook hook);

// What became of a complete copy an unfinished save had left where its file's name held
// nothing, told once for each: the file's name (as the caller gave it) and a sentence for the
// user that says what happened. Returns the notice in use before.
using TLeftoverNotice = std::function<void(const std::string& name, const std::string& text)>;
TLeftoverNotice SetLeftoverNotice(TLeftoverNotice notice);

#ifdef _WIN32
// On Windows another program that holds the file open blocks the move: it is tried again for a
// second before it fails. The waits go through this clock; tests give one of their own.
// Returns the clock in use before.
TClock* SetFileRetryClock(TClock* clock);
// For tests: called each time a save is about to make, for a moment, the file that a link whose
// file is not made yet names, to learn where the link leads; there a test does what another
// program might in that moment (put its file there, hold it). Returns the hook in use before.
using TLinkLookHook = std::function<void()>;
TLinkLookHook SetLinkLookHook(TLinkLookHook hook);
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
  // Write, only while the file holds what the last reading (or write) left in it: false,
  // nothing written, where another program wrote it since.
  bool WriteIfUnchanged(std::string_view bytes);
  bool ReadFailed() const { return readFailed_; }

 private:
  std::string name_;
  bool readFailed_ = false;
  std::optional<std::string> seen_;  // what the file held at the last reading or write
};
