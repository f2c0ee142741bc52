// The file seam's replacement, stage by stage: what stops it, what it reports, and that the
// old file stays whole with nothing left beside it; what the new file keeps of the old one
// (attributes, permissions, the link that names it); saves killed at each step and at random
// moments, and what the next start and save make of the copies they left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SysUtils.h"
#include "WholeFiles.h"
#include "file_retry_clock.h"
#include "file_size_limit.h"
#include "folder_names.h"
#include "killed_saves.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
namespace fs = std::filesystem;

#ifdef _WIN32
void MakeReadOnly(const std::string& name) { SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY); }
void MakeWritable(const std::string& name) { SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL); }
#else
// No write permission for anyone: the test may run as root, who could write it all the same.
void MakeReadOnly(const std::string& name) { chmod(name.c_str(), 0444); }
void MakeWritable(const std::string& name) { chmod(name.c_str(), 0644); }
#endif

class WholeFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::absolute(std::string("classlib_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directory(folder);
  }
  void TearDown() override {
    MakeWritable(File("OLD"));
    fs::remove_all(folder);
  }
  std::string File(const char* name) const { return (folder / name).string(); }
  static void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  static std::string Text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Entries() const { return test_support::NamesIn(folder); }
  // The links the build made beside the program (on Windows), as they are.
  static std::vector<std::string> LinksFolder() { return test_support::NamesIn(fs::absolute("whole_files_links")); }
  fs::path folder;
};

#ifdef _WIN32
using test_support::FileRetryClock;
#endif

TEST_F(WholeFiles, EachStageThatStopsAReplacementLeavesTheOldFileWhole) {
  struct Case {
    const char* What;
    void (*Prepare)(const std::string& target);
    const char* Target;
    TFileWrite Stage;
    const char* Heading;  // what the message says first
    const char* Named;    // what it says of the stage
  };
  const Case cases[] = {
      {"a plain old file", [](const std::string& t) { Put(t, "old"); }, "OLD", TFileWrite::Written, "", ""},
      {"no old file", [](const std::string&) {}, "OLD", TFileWrite::Written, "", ""},
      {"a folder in the file's place", [](const std::string& t) { fs::create_directory(t); }, "OLD",
       TFileWrite::NotReplaced, "Cannot replace file", "moved into its place: It is a folder"},
      {"a folder that is not there", [](const std::string&) {}, "missing/OLD", TFileWrite::NotCreated,
       "Cannot create file", "could not be created"},
      {"a read-only old file",
       [](const std::string& t) {
         Put(t, "old");
         MakeReadOnly(t);
       },
       "OLD", TFileWrite::NotReplaced, "Cannot replace file", "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    const std::string target = File(c.Target);
    c.Prepare(target);
    const bool hadFile = fs::is_regular_file(target);
    std::string reason;
    EXPECT_EQ(TryReplaceWholeFile(target, "new", reason), c.Stage);
    if (c.Stage == TFileWrite::Written) {
      EXPECT_EQ(Text(target), "new");
      EXPECT_TRUE(reason.empty());
    } else {
      EXPECT_FALSE(reason.empty()) << "the system says why";
      if (hadFile) {
        EXPECT_EQ(Text(target), "old");
      }
      try {
        ReplaceWholeFile(target, "new");
        ADD_FAILURE() << "replaced";
      } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message.find(std::string(c.Heading) + " \"" + target + "\". "), 0u) << e.Message;
        EXPECT_NE(e.Message.find(c.Named), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find(reason), std::string::npos) << e.Message;
      }
    }
    const std::vector<std::string> expected =
        fs::exists(File("OLD")) ? std::vector<std::string>{"OLD"} : std::vector<std::string>{};
    EXPECT_EQ(Entries(), expected) << "no temporary file is left";
  }
}

// Only copies by the seam's own names are ever touched, and only those of saves that no longer
// run: nobody holds them, whatever process has the id in their names now (Wine hands ids out
// afresh in every session, so a program that runs may have it). One still being written goes;
// a complete one is never lost: where the name holds nothing the next reading, or a look for
// the file by name, puts it in its place; a save, which would write over it there, and one that
// finds a file in its place (which may be older than the copy) keep it beside the file. Either
// is told once, under the file's name. Names a user might give stay.
TEST_F(WholeFiles, ACopyOfASaveThatNoLongerRunsIsNeverLostWhateverProcessHasItsIdNow) {
  test_support::OtherProcess running;
  const std::string ended = std::to_string(test_support::EndedProcessId());
  const std::vector<std::string> kept = {"OLD.2024.tmp",
                                         "OLD." + ended + ".tmp",
                                         "OLD.tmp",
                                         "OLD.~12x.ready",
                                         "OLD.~12.x.ready",
                                         "OLD.~abc.ready",
                                         "OTHER.~" + ended + ".ready",
                                         "OLD.~.ready",
                                         "OLD.~" + ended + ".ready.txt"};
  enum Action { Save, Read, Look };
  struct Case {
    const char* What;
    bool NameHoldsFile;
    Action Act;
    TFileRead Reading;  // when read
    const char* Left;   // what the name holds after
    const char* Told;   // in the one notice, followed by the kept copy's name; empty: none
  };
  const Case cases[] = {
      {"a save over a file", true, Save, TFileRead::Read, "new", "may be newer than the file: it is kept there as"},
      {"a reading of a file", true, Read, TFileRead::Read, "old", ""},
      {"a look for a file", true, Look, TFileRead::Read, "old", ""},
      {"a reading where the name holds nothing", false, Read, TFileRead::Restored, "whole", "is now in its place"},
      {"a look where the name holds nothing", false, Look, TFileRead::Read, "whole", "is now in its place"},
      {"a save where the name holds nothing", false, Save, TFileRead::Read, "new", "It was missing"},
  };
  // The id of a program that ended, and of one that runs but never saved this file; the copy
  // under the id's first name, or under a later one (another system's program held the first).
  for (const std::string& owner : {ended, std::to_string(running.Id())}) {
    const std::string keptCopy = "OLD.~" + owner + ".kept";
    for (const std::string& copy : {"OLD.~" + owner, "OLD.~" + owner + ".7"})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ", " + copy + (owner == ended ? " (ended)" : " (runs)"));
        TearDown();
        SetUp();
        for (const std::string& name : kept) Put(File(name.c_str()), "kept");
        Put(File((copy + ".saving").c_str()), std::string(1 << 20, 'h'));
        Put(File((copy + ".ready").c_str()), "whole");
        if (c.NameHoldsFile) Put(File("OLD"), "old");

        test_support::ToldLeftovers notices;
        if (c.Act == Save) {
          ReplaceWholeFile(File("OLD"), "new");
        } else if (c.Act == Look) {
          EXPECT_TRUE(WholeFileExists(File("OLD")));
        } else {
          std::string bytes, reason;
          EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), c.Reading);
          EXPECT_EQ(bytes, c.Left);
          EXPECT_EQ(reason.empty(), c.Reading != TFileRead::Restored) << reason;
        }
        EXPECT_EQ(Text(File("OLD")), c.Left);
        if (*c.Told == 0) {
          EXPECT_TRUE(notices.Told.empty()) << notices.Told[0].Text;
        } else {
          ASSERT_EQ(notices.Told.size(), 1u);
          EXPECT_EQ(notices.Told[0].Name, File("OLD"));
          EXPECT_NE(notices.Told[0].Text.find("did not finish"), std::string::npos) << notices.Told[0].Text;
          EXPECT_NE(notices.Told[0].Text.find(c.Told), std::string::npos) << notices.Told[0].Text;
          if (c.Act == Save) {
            EXPECT_NE(notices.Told[0].Text.find("\"" + keptCopy + "\""), std::string::npos) << notices.Told[0].Text;
          }
        }
        std::vector<std::string> expected = kept;
        expected.push_back("OLD");
        if (c.Act != Save && c.NameHoldsFile) {  // a reading of a file there settles nothing
          expected.push_back(copy + ".saving");
          expected.push_back(copy + ".ready");
        }
        if (c.Act == Save) {
          expected.push_back(keptCopy);
          EXPECT_EQ(Text(File(keptCopy.c_str())), "whole");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(), expected);
      }
    // What a save kept beside the file stays through the saves and readings that follow.
    ReplaceWholeFile(File("OLD"), "next");
    std::string bytes, reason;
    EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Read);
    EXPECT_EQ(Text(File(keptCopy.c_str())), "whole");
  }
}

#ifdef _WIN32
// Names that differ only in case are one file here; a copy put back, or kept, keeps the letters
// its save gave the file, not those of the name it was looked for by.
TEST_F(WholeFiles, ACopyPutBackOrKeptKeepsTheLettersOfItsSave) {
  const std::string ended = std::to_string(test_support::EndedProcessId());
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "a save" : "a look");
    TearDown();
    SetUp();
    Put(File(("Mixed.Hex.~" + ended + ".ready").c_str()), "whole");
    if (save) ReplaceWholeFile(File("MIXED.HEX"), "new");
    else EXPECT_TRUE(WholeFileExists(File("MIXED.HEX")));
    const std::vector<std::string> expected =
        save ? std::vector<std::string>{"MIXED.HEX", "Mixed.Hex.~" + ended + ".kept"}
             : std::vector<std::string>{"Mixed.Hex"};
    EXPECT_EQ(Entries(), expected);
  }
}
#endif

// Where the name holds nothing every complete copy may be all that is left of its save, and
// none is lost: of two such copies a reading puts one in the name's place and keeps the other
// beside it, and a save keeps its copy under a name that an earlier kept copy does not hold
// (Wine hands ids out again). What stays beside the file is only kept copies, which no later
// settling removes, and each copy is told once under the file's name.
TEST_F(WholeFiles, NoCompleteCopyWhereTheNameHeldNothingIsLost) {
  const std::string ended = std::to_string(test_support::EndedProcessId());
  const std::string own = std::to_string(test_support::OwnProcessId());  // of an ended program too
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Beside;  // name, text
    bool Save;
  };
  const Case cases[] = {
      {"a reading of two copies", {{"OLD.~" + ended + ".ready", "one"}, {"OLD.~" + own + ".ready", "two"}}, false},
      {"a save beside a copy kept before",
       {{"OLD.~" + ended + ".kept", "earlier"}, {"OLD.~" + ended + ".ready", "whole"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    for (const auto& [name, text] : c.Beside) Put(File(name.c_str()), text);
    test_support::ToldLeftovers notices;
    if (c.Save) {
      ReplaceWholeFile(File("OLD"), "new");
    } else {
      std::string bytes, reason;
      EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Restored);
    }
    std::vector<std::string> texts;
    for (const std::string& entry : Entries()) {
      texts.push_back(Text(File(entry.c_str())));
      if (entry != "OLD") {
        EXPECT_TRUE(entry.ends_with(".kept")) << entry;
      }
    }
    std::vector<std::string> expected = {"new"};
    if (!c.Save) expected.clear();
    size_t copies = 0;
    for (const auto& [name, text] : c.Beside) {
      expected.push_back(text);
      copies += name.ends_with(".ready");
    }
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected) << "every copy's text, and the save's";
    EXPECT_EQ(notices.Told.size(), copies);
    for (const auto& notice : notices.Told) {
      EXPECT_EQ(notice.Name, File("OLD"));
    }
  }
  ReplaceWholeFile(File("OLD"), "next");
  std::string bytes, reason;
  EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Read);
  EXPECT_EQ(Entries().size(), 3u) << "the kept copies stay";
}

// A save ended at any of its steps, as a killed program's ends: the name holds the old file or
// the new one, whole, and the next start reads one of them (without an old file, a complete
// copy is put in the name's place); the next save leaves nothing beside the file but a
// complete copy that did not replace the old file, kept and told. The next start may have the
// killed program's process id: Wine hands ids out again.
TEST_F(WholeFiles, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
  const std::string old(300000, 'o'), fresh(200000, 'n');
  const uint32_t ended = test_support::EndedProcessId();
  for (bool sameId : {false, true}) {
    for (bool hadFile : {true, false}) {
      for (TSaveStep step : test_support::kSaveSteps) {
        SCOPED_TRACE(std::string(test_support::SaveStepName(step)) + (hadFile ? ", over a file" : ", a new file") +
                     (sameId ? ", the same id" : ""));
        TearDown();
        SetUp();
        const std::string target = File("OLD");
        if (hadFile) Put(target, old);
        {
          test_support::KillSavesAt kill(step);
          EXPECT_THROW(ReplaceWholeFile(target, fresh), test_support::SaveKilled);
        }
        const bool replaced = step == TSaveStep::Replaced;
        ASSERT_EQ(fs::exists(target), replaced || hadFile);
        if (fs::exists(target)) {
          EXPECT_TRUE(Text(target) == (replaced ? fresh : old)) << "whole";
        }

        if (!sameId) test_support::HandOverLeftovers(folder, ended);
        std::string bytes, reason;
        const TFileRead read = ReadWholeFile(target, bytes, reason);
        if (replaced || hadFile) {
          EXPECT_EQ(read, TFileRead::Read);
          EXPECT_TRUE(bytes == (replaced ? fresh : old)) << "whole";
        } else if (step == TSaveStep::Ready) {
          EXPECT_EQ(read, TFileRead::Restored) << "the complete copy is all there is";
          EXPECT_TRUE(bytes == fresh) << "whole";
        } else {
          EXPECT_EQ(read, TFileRead::Missing) << "nothing complete was left";
        }

        test_support::ToldLeftovers notices;
        ReplaceWholeFile(target, "next");
        EXPECT_EQ(Text(target), "next");
        std::vector<std::string> expected = {"OLD"};
        if (step == TSaveStep::Ready && hadFile) {
          const std::string kept = "OLD.~" + std::to_string(sameId ? test_support::OwnProcessId() : ended) + ".kept";
          expected.push_back(kept);
          EXPECT_TRUE(Text(File(kept.c_str())) == fresh) << "whole";
          EXPECT_EQ(notices.Told.size(), 1u);
        } else {
          EXPECT_TRUE(notices.Told.empty());
        }
        EXPECT_EQ(Entries(), expected);
      }
    }
  }
}

// The old file gone from its name when the new copy cannot be moved there (a system's
// replacement may move the old file aside and then fail): the complete new copy is all that is
// left, so it stays, and the reason names it.
TEST_F(WholeFiles, ANewCopyThatCannotTakeTheGoneOldFilesPlaceIsKept) {
  const std::string target = File("OLD");
  Put(target, "old");
#ifdef _WIN32
  FileRetryClock clock;
#endif
  TSaveStepHook previous = SetSaveStepHook([&](TSaveStep step) {
    if (step != TSaveStep::Ready) return;
    fs::remove(target);
    fs::create_directory(target);  // nothing can move there now
  });
  std::string reason;
  EXPECT_EQ(TryReplaceWholeFile(target, "new", reason), TFileWrite::NotReplaced);
  SetSaveStepHook(std::move(previous));
  const std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(Text(File(entries[1].c_str())), "new");
  EXPECT_NE(reason.find(entries[1]), std::string::npos) << reason;
}

// Of several copies that saves which no longer run left where the name holds nothing, a
// reading puts the newest in its place, whichever the folder lists first, and keeps the others.
TEST_F(WholeFiles, OfSeveralCopiesTheNewestTakesTheEmptyName) {
  const std::string ended = std::to_string(test_support::EndedProcessId());
  const std::string own = std::to_string(test_support::OwnProcessId());  // of an ended program too
  for (const std::string& newest : {ended, own}) {
    SCOPED_TRACE("the newest by " + newest);
    TearDown();
    SetUp();
    const auto now = fs::file_time_type::clock::now();
    for (const std::string& id : {ended, own}) {
      const std::string copy = File(("OLD.~" + id + ".ready").c_str());
      Put(copy, id);
      fs::last_write_time(copy, id == newest ? now : now - std::chrono::hours(1));
    }
    std::string bytes, reason;
    EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Restored);
    EXPECT_EQ(bytes, newest);
    const std::string older = newest == ended ? own : ended;
    EXPECT_EQ(Text(File(("OLD.~" + older + ".kept").c_str())), older);
  }
}

// Links beside the program for the cases below, each naming a file not made yet: dangling.ini
// names gone.ini beside it, lost.ini a file in a folder that is not there. Made here where the
// system makes links; on Windows by the build (Wine's own call makes none). Empty when there
// are none.
fs::path LinksToNothing(const fs::path& folder) {
#ifdef _WIN32
  static_cast<void>(folder);
  const fs::path links = fs::absolute("whole_files_links");
  return fs::is_directory(links) ? links : fs::path();
#else
  fs::create_symlink("gone.ini", folder / "dangling.ini");
  fs::create_symlink("nowhere/lost.ini", folder / "lost.ini");
  return folder;
#endif
}

// Through a link whose file is not made yet, what a save that did not finish left beside that
// file is found: a save keeps it beside and tells, and the link stays. A reading puts it in the
// file's place where the system tells where the link leads without making the file; on Windows
// only the file made there would tell, and a reading makes none: it finds nothing, and the copy
// waits for the save. A copy beside the link's own name never takes the link's place.
TEST_F(WholeFiles, ThroughALinkToNothingTheCopyBesideItsFileIsFound) {
#ifdef _WIN32
  constexpr bool kReadingFindsIt = false;
#else
  constexpr bool kReadingFindsIt = true;
#endif
  const fs::path links = LinksToNothing(folder);
  if (links.empty()) GTEST_SKIP() << "no links were made beside the program";
  const std::string ended = std::to_string(test_support::EndedProcessId());
  const std::string link = (links / "dangling.ini").string(), file = (links / "gone.ini").string();
  const std::string copy = (links / ("gone.ini.~" + ended + ".ready")).string();
  const std::string kept = (links / ("gone.ini.~" + ended + ".kept")).string();
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "a save" : "a reading");
    Put(copy, "whole");
    test_support::ToldLeftovers notices;
    std::error_code error;
    if (save) {
      ReplaceWholeFile(link, "new");
      EXPECT_EQ(Text(kept), "whole");
    } else {
      std::string bytes, reason;
      EXPECT_EQ(ReadWholeFile(link, bytes, reason), kReadingFindsIt ? TFileRead::Restored : TFileRead::Missing);
      EXPECT_EQ(bytes, kReadingFindsIt ? "whole" : "");
      if (!kReadingFindsIt) {
        EXPECT_FALSE(fs::exists(file, error)) << "the link's file";
        EXPECT_EQ(Text(copy), "whole");
        EXPECT_TRUE(notices.Told.empty());
        continue;
      }
    }
    EXPECT_EQ(Text(file), save ? "new" : "whole") << "the link's file";
    EXPECT_FALSE(fs::exists(copy));
    ASSERT_EQ(notices.Told.size(), 1u);
    EXPECT_EQ(notices.Told[0].Name, link);
    for (const std::string& made : {file, kept}) fs::remove(made, error);  // the link names nothing again
  }
  const std::string lost = (links / "lost.ini").string();
  const std::string besideLink = (links / ("lost.ini.~" + ended + ".ready")).string();
  Put(besideLink, "whole");
  std::string bytes, reason;
  EXPECT_EQ(ReadWholeFile(lost, bytes, reason), TFileRead::Missing);
  EXPECT_FALSE(WholeFileExists(lost));
  EXPECT_EQ(Text(besideLink), "whole");
  EXPECT_FALSE(fs::exists(lost)) << "the link was replaced by a file";
  std::error_code error;
  fs::remove(besideLink, error);
}

// Another program's saves: this test program started again, or forked, for them alone. It
// saves a large file over and over, two versions in turn, until it is killed (a save the
// test's reader held back is tried again); or it saves "theirs" once and stands still at one of
// the save's steps until the test lets it go on or kills it there.
constexpr size_t kKilledFileSize = 2 << 20;
std::string Version(int k) { return std::string(kKilledFileSize, k % 2 ? 'a' : 'b'); }

// A moment the other program and the test tell each other of: a named event the program
// started again opens by its name (Windows), a pipe the fork shares (POSIX). A wait is bounded
// only so that a run that hangs ends with a failure naming what it waited for; a negative
// bound is none.
constexpr int kSignalSeconds = 120;
class Signal {
 public:
#ifdef _WIN32
  explicit Signal(const std::string& name) : event_(CreateEventA(nullptr, TRUE, FALSE, name.c_str())) {}
  ~Signal() { CloseHandle(event_); }
  void Raise() { SetEvent(event_); }
  bool Raised(int seconds) {
    return WaitForSingleObject(event_, seconds < 0 ? INFINITE : static_cast<DWORD>(seconds) * 1000) == WAIT_OBJECT_0;
  }
#else
  Signal() {
    if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Signal() {
    for (int end : ends_) close(end);
  }
  void Raise() { [[maybe_unused]] const ssize_t put = write(ends_[1], "!", 1); }
  bool Raised(int seconds) {
    pollfd ready{ends_[0], POLLIN, 0};
    return poll(&ready, 1, seconds < 0 ? -1 : seconds * 1000) == 1;
  }
#endif
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

 private:
#ifdef _WIN32
  HANDLE event_;
#else
  int ends_[2];
#endif
};

// The other program's side of the two moments: it has reached what the test waits for (its
// first save in place, or the step it stands still at); the test lets it go on.
struct SaverSignals {
  Signal& Reached;
  Signal& GoOn;
};

[[noreturn]] void SaveUntilKilled(const std::string& target, Signal& firstSaved) {
  const std::string versions[] = {Version(0), Version(1)};
  for (int k = 0;; ++k) {
    try {
      ReplaceWholeFile(target, versions[k % 2]);
      if (k == 0) firstSaved.Raise();
    } catch (const EFCreateError&) {
    }
  }
}

void SavePausedAt(const std::string& target, TSaveStep step, SaverSignals signals) {
  SetSaveStepHook([&](TSaveStep done) {
    if (done != step) return;
    signals.Reached.Raise();
    signals.GoOn.Raised(-1);
  });
  ReplaceWholeFile(target, "theirs");
}

// The other program ends once the test program that started it has ended, however that ended
// (a crash, a time-out's kill): it would otherwise save on, or stand still, for ever, and its
// copies would meet every later run in the test's folder, left beside the file after the last
// save and held when the folder is removed. Wine starts a program outside the process tree of
// the one that started it, so nothing else ends it.
#ifdef _WIN32
void EndWithTheTestProgram(DWORD testProgram) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, testProgram);
  if (!process) TerminateProcess(GetCurrentProcess(), 1);
  std::thread([process] {
    WaitForSingleObject(process, INFINITE);
    TerminateProcess(GetCurrentProcess(), 1);
  }).detach();
}
#else
void EndWithTheTestProgram(pid_t testProgram) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != testProgram) _exit(1);  // ended before the line above
}
#endif

// A step to stand still at, or none: saves until killed.
void SaverWork(const std::string& target, std::optional<TSaveStep> pauseAt, SaverSignals signals) {
  if (!pauseAt) SaveUntilKilled(target, signals.Reached);
  SavePausedAt(target, *pauseAt, signals);
}

#ifdef _WIN32
constexpr const char* kSaverVariable = "WHOLE_FILES_SAVER";
constexpr const char* kPauseVariable = "WHOLE_FILES_SAVER_PAUSE";
constexpr const char* kSignalsVariable = "WHOLE_FILES_SAVER_SIGNALS";
constexpr const char* kTestProgramVariable = "WHOLE_FILES_SAVER_TEST_PROGRAM";

// The names of one saver's two events: the test's process id and a count keep them apart.
std::string ReachedName(const std::string& base) { return base + ".reached"; }
std::string GoOnName(const std::string& base) { return base + ".go"; }

// The other program's work: this test program started again for it alone (see Saver).
TEST(WholeFilesSaver, DISABLED_Saves) {
  const char* target = std::getenv(kSaverVariable);
  const char* signals = std::getenv(kSignalsVariable);
  const char* testProgram = std::getenv(kTestProgramVariable);
  if (!target || !signals || !testProgram) GTEST_SKIP();
  EndWithTheTestProgram(static_cast<DWORD>(std::strtoul(testProgram, nullptr, 10)));
  const char* pause = std::getenv(kPauseVariable);
  Signal reached(ReachedName(signals)), goOn(GoOnName(signals));
  SaverWork(target, pause ? std::optional(static_cast<TSaveStep>(std::atoi(pause))) : std::nullopt, {reached, goOn});
}
#endif

class Saver {
 public:
  explicit Saver(const std::string& target, std::optional<TSaveStep> pauseAt = std::nullopt)
#ifdef _WIN32
      : signals_(SignalsName()), reached_(ReachedName(signals_)), goOn_(GoOnName(signals_)) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line =
        "\"" + std::string(self) + "\" --gtest_also_run_disabled_tests --gtest_filter=WholeFilesSaver.DISABLED_Saves";
    SetEnvironmentVariableA(kSaverVariable, target.c_str());
    SetEnvironmentVariableA(kPauseVariable, pauseAt ? std::to_string(static_cast<int>(*pauseAt)).c_str() : nullptr);
    SetEnvironmentVariableA(kSignalsVariable, signals_.c_str());
    SetEnvironmentVariableA(kTestProgramVariable, std::to_string(GetCurrentProcessId()).c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    }
    for (const char* variable : {kSaverVariable, kPauseVariable, kSignalsVariable, kTestProgramVariable})
      SetEnvironmentVariableA(variable, nullptr);
#else
  {
    const pid_t testProgram = getpid();
    child_ = fork();
    if (child_ != 0) return;
    EndWithTheTestProgram(testProgram);
    SaverWork(target, pauseAt, {reached_, goOn_});
    _exit(0);
#endif
  }
  ~Saver() { Kill(); }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

#ifdef _WIN32
  bool Started() const { return process_ != nullptr; }
  // Ended and forgotten.
  void Kill() {
    if (!process_) return;
    TerminateProcess(process_, 9);
    Forget();
  }
#else
  bool Started() const { return child_ > 0; }
  void Kill() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    Forget();
  }
#endif
  // Stands still at its step, having done every step before; or, saving until killed, has
  // put its first save in place.
  bool Reached() { return reached_.Raised(kSignalSeconds); }
  // Its save goes on to its end, and so does the program.
  void GoOn() {
    goOn_.Raise();
    Forget();
  }

 private:
  // Waits for its end.
  void Forget() {
#ifdef _WIN32
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(std::exchange(process_, nullptr));
#else
    waitpid(child_, nullptr, 0);
    child_ = -1;
#endif
  }

#ifdef _WIN32
  static std::string SignalsName() {
    static int made = 0;
    return "WholeFilesSaver." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(made++);
  }
  std::string signals_;
#endif
  Signal reached_, goOn_;
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  pid_t child_ = -1;
#endif
};

// Killed at random moments of its saves, the program leaves the old or the new file, whole,
// and a reader meanwhile never finds the name without one; the next save leaves nothing beside
// the file but a complete copy that a kill kept from its move, kept whole. (Wine's ReplaceFile,
// which removes the old file before it moves the new one in, fails this.)
TEST_F(WholeFiles, AProgramKilledAtRandomMomentsOfItsSavesLeavesTheOldOrTheNewFileWhole) {
  const std::string target = File("OLD");
  const std::string versions[] = {Version(0), Version(1)};
  std::mt19937 random(testing::UnitTest::GetInstance()->random_seed());
  int missing = 0, wrong = 0, reads = 0;
  std::string firstWrong;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Saver saver(target);
    ASSERT_TRUE(saver.Started());
    // Its first save in place: the name holds a file from then on.
    ASSERT_TRUE(saver.Reached()) << "no first save in " << kSignalSeconds << " s";
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      while (!stop) {
        std::string bytes, reason;
        const TFileRead read = ReadWholeFile(target, bytes, reason);
        ++reads;
        if (read == TFileRead::Missing) ++missing;
        else if (bytes != versions[0] && bytes != versions[1] && ++wrong == 1)
          firstWrong = std::to_string(bytes.size()) + " bytes, " + reason;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // lets the saves through
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
    saver.Kill();
    stop = true;
    reader.join();
    const std::string left = Text(target);
    EXPECT_TRUE(left == versions[0] || left == versions[1]) << left.size() << " bytes";
  }
  EXPECT_EQ(missing, 0) << "of " << reads << " readings";
  EXPECT_EQ(wrong, 0) << "of " << reads << " readings, the first: " << firstWrong;
  ReplaceWholeFile(target, "next");
  for (const std::string& entry : Entries()) {
    if (entry == "OLD") continue;
    EXPECT_TRUE(entry.ends_with(".kept")) << entry;
    const std::string kept = Text(File(entry.c_str()));
    EXPECT_TRUE(kept == versions[0] || kept == versions[1]) << entry << ": " << kept.size() << " bytes";
  }
}

// A save that runs in another program holds its copy: a reading, a look and a save here leave
// it alone wherever that save stands, though the name holds nothing, and that save then ends
// as it would have. Killed there, its complete copy is a dead save's like any other.
TEST_F(WholeFiles, TheCopyOfASaveThatRunsIsLeftAlone) {
  enum Action { Read, Look, Save };
  constexpr const char* kActions[] = {"a reading", "a look", "a save"};
  for (TSaveStep step : {TSaveStep::HalfWritten, TSaveStep::Ready}) {
    for (Action act : {Read, Look, Save}) {
      SCOPED_TRACE(std::string(test_support::SaveStepName(step)) + ", " + kActions[act]);
      TearDown();
      SetUp();
      const std::string target = File("OLD");
      Saver other(target, step);
      ASSERT_TRUE(other.Reached()) << "not at its step in " << kSignalSeconds << " s";
      std::vector<std::string> expected = Entries();
      ASSERT_EQ(expected.size(), 1u) << "its copy";
      test_support::ToldLeftovers notices;
      if (act == Save) {
        ReplaceWholeFile(target, "mine");
        EXPECT_EQ(Text(target), "mine");
        expected.insert(expected.begin(), "OLD");
      } else if (act == Look) {
        EXPECT_FALSE(WholeFileExists(target));
      } else {
        std::string bytes, reason;
        EXPECT_EQ(ReadWholeFile(target, bytes, reason), TFileRead::Missing);
      }
      EXPECT_EQ(Entries(), expected);
      EXPECT_TRUE(notices.Told.empty()) << notices.Told[0].Text;
      other.GoOn();
      EXPECT_EQ(Text(target), "theirs");
      EXPECT_EQ(Entries(), std::vector<std::string>{"OLD"});
    }
  }
  TearDown();
  SetUp();
  Saver other(File("OLD"), TSaveStep::Ready);
  ASSERT_TRUE(other.Reached()) << "not at its step in " << kSignalSeconds << " s";
  other.Kill();
  test_support::ToldLeftovers notices;
  std::string bytes, reason;
  EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Restored);
  EXPECT_EQ(bytes, "theirs");
  EXPECT_EQ(notices.Told.size(), 1u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"OLD"});
}

// Another system's program that holds copies by the names given, in the test's folder: a Linux
// program, which Wine starts too, so a save under Wine meets it as it meets a program of
// another Wine server (each server gives its first program the id 32, and checks no sharing
// with another server's programs). Each file it makes with bytes of its own and locks whole,
// as the Wine server keeps a Windows program's lock: a record lock on the file. It holds them
// until let go, and tells through a mark beside the folder that it holds them, and when it
// has let go.
class OtherSystemsCopies {
 public:
  OtherSystemsCopies(const fs::path& folder, const std::vector<std::string>& names)
      : mark_(folder.string() + ".held"), go_(folder.string() + ".go") {
    fs::remove(mark_);
    fs::remove(go_);
    const std::string marks = folder.filename().string();
    // Waits a bounded while to be let go: a test that failed on the way does not leave it.
    const std::string code =
        "import fcntl, os, sys, time\n"
        "held = [open(n, 'xb') for n in sys.argv[1:]]\n"
        "for f in held: f.write(b'theirs'); f.flush(); fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
        "open('../" +
        marks +
        ".held', 'w').close()\n"
        "any(os.path.exists('../" +
        marks +
        ".go') or time.sleep(0.05) for _ in range(2400))\n"
        "for f in held: f.close()\n"
        "os.remove('../" +
        marks + ".held')\n";
#ifdef _WIN32
    std::string line = "/usr/bin/python3 -c \"" + code + "\"";
    for (const std::string& name : names) line += " " + name;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine starts a Linux program as one of its own, with a handle that tells nothing of it.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.string().c_str(), &si, &pi))
      return;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    started_ = true;
#else
    const pid_t child = fork();
    if (child == 0) {
      std::vector<std::string> words = {"python3", "-c", code};
      words.insert(words.end(), names.begin(), names.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      if (chdir(folder.c_str()) == 0) execv("/usr/bin/python3", argv.data());
      _exit(127);
    }
    child_ = child;
    started_ = child > 0;
#endif
  }
  ~OtherSystemsCopies() { LetGo(); }
  OtherSystemsCopies(const OtherSystemsCopies&) = delete;
  OtherSystemsCopies& operator=(const OtherSystemsCopies&) = delete;

  // Holds every file, locked.
  bool Holding() const {
    return started_ && Until([&] { return fs::exists(mark_); });
  }
  // Has let go of them and ended.
  void LetGo() {
    if (!started_) return;
    std::ofstream(go_).put('!');
    Until([&] { return !fs::exists(mark_); });
#ifndef _WIN32
    waitpid(child_, nullptr, 0);
#endif
    fs::remove(go_);
    started_ = false;
  }

 private:
  // Within the signals' bound.
  static bool Until(const std::function<bool()>& done) {
    for (int k = 0; k < kSignalSeconds * 20; ++k) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  fs::path mark_, go_;
  bool started_ = false;
#ifndef _WIN32
  pid_t child_ = -1;
#endif
};

// Another program holds, locked and with bytes of its own, a name this save's copy would take:
// a program with the same id (another Wine server's first program, as this one may be). The
// save never opens its file: it keeps its name and its bytes, and the save takes the next name
// of its own, or, where every one is held, stops before it writes anything and says so. The
// file holds the old bytes or the new ones, whole; nothing else is left beside it.
TEST_F(WholeFiles, ASaveLeavesTheCopyAnotherProgramHoldsUnderItsNameWhole) {
  const std::string copy = "OLD.~" + std::to_string(test_support::OwnProcessId());
  std::vector<std::string> everyName = {copy + ".saving"};
  for (int n = 2; n <= 100; ++n) everyName.push_back(copy + "." + std::to_string(n) + ".saving");
  struct Case {
    const char* What;
    std::vector<std::string> Held;
    TFileWrite Stage;
    const char* Named;  // in the reason; empty: none
  };
  const Case cases[] = {
      {"its first copy's name, being written", {copy + ".saving"}, TFileWrite::Written, ""},
      {"its first copy's name once complete", {copy + ".ready"}, TFileWrite::Written, ""},
      {"every name of its copy", everyName, TFileWrite::NotCreated, "hold every name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    Put(File("OLD"), std::string(1 << 20, 'o'));
    OtherSystemsCopies other(folder, c.Held);
    ASSERT_TRUE(other.Holding()) << "the other program holds nothing in " << kSignalSeconds << " s";
    test_support::ToldLeftovers notices;
    const std::string mine(1 << 21, 'm');
    std::string reason;
    EXPECT_EQ(TryReplaceWholeFile(File("OLD"), mine, reason), c.Stage);
    EXPECT_NE(reason.find(c.Named), std::string::npos) << reason;
    EXPECT_TRUE(Text(File("OLD")) == (c.Stage == TFileWrite::Written ? mine : std::string(1 << 20, 'o')))
        << Text(File("OLD")).size() << " bytes";
    std::vector<std::string> expected = c.Held;
    expected.push_back("OLD");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    for (const std::string& held : c.Held) EXPECT_EQ(Text(File(held.c_str())), "theirs") << held;
    EXPECT_TRUE(notices.Told.empty()) << notices.Told[0].Text;
  }
}

// In the moment between the making of a save's copy and its lock, another program may take the
// copy for a dead save's and remove it, and a save of another system with the same id may then
// make its own copy under that name. The save gives the name up for its next: it writes into
// no file the name no longer leads to, and moves no other program's copy into the file's place.
TEST_F(WholeFiles, ASaveGivesUpACopyWhoseNameNoLongerLeadsToItOnceHeld) {
  struct Case {
    const char* What;
    bool MadeAgain;  // another program's copy made under the name
  };
  for (const Case& c : {Case{"removed", false}, Case{"removed, and another program's copy made there", true}}) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    Put(File("OLD"), "old");
    std::string first;  // the save's first copy
    std::optional<OtherSystemsCopies> other;
    test_support::AtCopyMoment moment([&](TCopyMoment at, const std::string& copy) {
      if (at != TCopyMoment::Made || !first.empty()) return;
      first = fs::path(copy).filename().string();
      if (!c.MadeAgain) {
        fs::remove(copy);
        return;
      }
      fs::rename(copy, File("aside"));  // as good as removed, and looked at below
      other.emplace(folder, std::vector<std::string>{first});
      EXPECT_TRUE(other->Holding()) << "the other program holds nothing in " << kSignalSeconds << " s";
    });
    std::string reason;
    EXPECT_EQ(TryReplaceWholeFile(File("OLD"), "mine", reason), TFileWrite::Written) << reason;
    EXPECT_EQ(Text(File("OLD")), "mine");
    std::vector<std::string> expected = {"OLD"};
    if (c.MadeAgain) {
      EXPECT_EQ(Text(File(first.c_str())), "theirs");
      EXPECT_EQ(Text(File("aside")), "") << "written after the name no longer led to it";
      expected = {"OLD", first, "aside"};
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
  }
}

// In the moment between the opening of a dead save's copy, by whoever settles it, and its lock,
// another program may settle it first, and a running save of another system with the same id
// make its own copy under that name. What settles copies acts on their names: it leaves that
// name alone, neither removing the running save's copy nor putting it in the file's place.
TEST_F(WholeFiles, WhatSettlesACopyLeavesANameThatNoLongerLeadsToItOnceHeld) {
  const std::string ended = std::to_string(test_support::EndedProcessId());
  for (const char* state : {".saving", ".ready"}) {
    SCOPED_TRACE(state);
    TearDown();
    SetUp();
    const std::string copy = "OLD.~" + ended + state;
    Put(File(copy.c_str()), "dead");
    std::optional<OtherSystemsCopies> other;
    test_support::AtCopyMoment moment([&](TCopyMoment at, const std::string& name) {
      if (at != TCopyMoment::Opened || other) return;
      fs::rename(name, File("aside"));  // settled by the other program, and looked at below
      other.emplace(folder, std::vector<std::string>{copy});
      EXPECT_TRUE(other->Holding()) << "the other program holds nothing in " << kSignalSeconds << " s";
    });
    test_support::ToldLeftovers notices;
    std::string bytes, reason;
    EXPECT_EQ(ReadWholeFile(File("OLD"), bytes, reason), TFileRead::Missing) << bytes;
    EXPECT_EQ(Text(File(copy.c_str())), "theirs");
    EXPECT_EQ(Text(File("aside")), "dead");
    EXPECT_TRUE(notices.Told.empty()) << notices.Told[0].Text;
    std::vector<std::string> expected = {copy, "aside"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
  }
}

// In the moment between the making of a save's copy and its lock, a reading that finds no file
// may take the copy for a dead save's, and remove it. It holds its lock from the take to the
// removal, so the save, which tries its own lock meanwhile, gives that copy up for its next,
// rather than write into a copy that is removed under it. (Under Wine a removal waits for the
// save's handle to close, and the save's rename takes the file from the name first: there only
// a program of another Wine server, or a Linux one, would remove the copy at once.)
TEST_F(WholeFiles, ASaveGivesUpTheCopyAReadingTookBeforeItWasHeld) {
  constexpr auto kBound = std::chrono::seconds(kSignalSeconds);
  std::promise<void> took, lockTried;
  std::future<void> readerTook = took.get_future(), saveTriedItsLock = lockTried.get_future();
  std::string first;  // the save's first copy
  std::thread reader;
  TFileRead read = TFileRead::Failed;
  // The save, its first copy made: the reading runs until it has taken that copy.
  // The reading, the copy taken: it waits until the save has tried its lock.
  test_support::AtCopyMoment moment([&](TCopyMoment at, const std::string& copy) {
    const std::string name = fs::path(copy).filename().string();
    if (at == TCopyMoment::Made && first.empty()) {
      first = name;
      reader = std::thread([&] {
        std::string bytes, reason;
        read = ReadWholeFile(File("OLD"), bytes, reason);
      });
      EXPECT_EQ(readerTook.wait_for(kBound), std::future_status::ready) << "the reading took no copy";
    } else if (at == TCopyMoment::Taken && name == first) {
      took.set_value();
      EXPECT_EQ(saveTriedItsLock.wait_for(kBound), std::future_status::ready) << "the save did not go on";
    }
  });
  // The save, a copy held: the reading goes on to its end.
  TSaveStepHook previous = SetSaveStepHook([&](TSaveStep step) {
    if (step != TSaveStep::Created || !reader.joinable()) return;
    lockTried.set_value();
    reader.join();
  });
  std::string reason;
  EXPECT_EQ(TryReplaceWholeFile(File("OLD"), "mine", reason), TFileWrite::Written) << reason;
  SetSaveStepHook(std::move(previous));
  if (reader.joinable()) {
    ADD_FAILURE() << "the save held no copy";
    lockTried.set_value();
    reader.join();
  }
  EXPECT_EQ(read, TFileRead::Missing);
  EXPECT_EQ(Text(File("OLD")), "mine");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OLD"});
}

#ifdef _WIN32
// What became of the names in a folder, as the system reports it to a program that watches it:
// each change's action and name, from the watch's start to a mark the test makes at the end.
class FolderChanges {
 public:
  struct Change {
    DWORD Action;
    std::string Name;
  };
  explicit FolderChanges(const fs::path& folder)
      : folder_(folder),
        watch_(CreateFileA(folder.string().c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
        done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    Listen();
  }
  ~FolderChanges() {
    CancelIo(watch_);
    CloseHandle(watch_);
    CloseHandle(done_);
  }
  // Every change up to the end mark, made and removed now; empty when the system told none
  // within the bound.
  std::vector<Change> UpToNow() {
    const fs::path mark = folder_ / "end.mark";
    std::ofstream(mark) << "end";
    fs::remove(mark);
    std::vector<Change> changes;
    while (WaitForSingleObject(done_, kSignalSeconds * 1000) == WAIT_OBJECT_0) {
      DWORD got = 0;
      if (!GetOverlappedResult(watch_, &pending_, &got, FALSE)) return {};
      for (DWORD at = 0; got > 0;) {
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
        const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
        if (name == L"end.mark" && change->Action == FILE_ACTION_REMOVED) return changes;
        changes.push_back({change->Action, std::string(name.begin(), name.end())});
        if (change->NextEntryOffset == 0) break;
        at += change->NextEntryOffset;
      }
      Listen();
    }
    return {};
  }

 private:
  void Listen() {
    ResetEvent(done_);
    pending_ = OVERLAPPED{};
    pending_.hEvent = done_;
    ReadDirectoryChangesW(watch_, buffer_, sizeof buffer_, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &pending_,
                          nullptr);
  }

  fs::path folder_;
  HANDLE watch_, done_;
  OVERLAPPED pending_{};
  alignas(DWORD) char buffer_[16384];
};

// Where the name held nothing, the first file it holds is the save's complete copy, moved in:
// nothing was made there for a moment before, which another program would read as the file,
// empty.
TEST_F(WholeFiles, WhereTheNameHeldNothingTheFirstFileThereIsTheCompleteCopy) {
  struct Named {
    DWORD Action;
    const char* What;
  };
  constexpr Named kActions[] = {{FILE_ACTION_ADDED, "made"},
                                {FILE_ACTION_REMOVED, "removed"},
                                {FILE_ACTION_MODIFIED, "changed"},
                                {FILE_ACTION_RENAMED_OLD_NAME, "moved away"},
                                {FILE_ACTION_RENAMED_NEW_NAME, "moved in"}};
  FolderChanges changes(folder);
  ReplaceWholeFile(File("NEW"), "new");
  const std::vector<FolderChanges::Change> seen = changes.UpToNow();
  ASSERT_FALSE(seen.empty()) << "the system told no change of the folder";
  std::vector<std::string> there;
  for (const FolderChanges::Change& change : seen)
    for (const Named& action : kActions)
      if (change.Name == "NEW" && change.Action == action.Action) there.push_back(action.What);
  EXPECT_EQ(there, std::vector<std::string>{"moved in"});
  EXPECT_EQ(Text(File("NEW")), "new");
}

// The attributes Windows lets a user set on a file stay on the new one.
TEST_F(WholeFiles, TheNewFileKeepsTheOldOnesAttributes) {
  for (DWORD kept : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                     DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(kept);
    const std::string target = File("OLD");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    Put(target, "old");
    SetFileAttributesA(target.c_str(), kept);
    ReplaceWholeFile(target, "new");
    EXPECT_EQ(Text(target), "new");
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), kept);
  }
  SetFileAttributesA(File("OLD").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program reading the file without sharing its deletion: the move waits for it, a
// little, then says why it could not.
TEST_F(WholeFiles, AReaderThatHoldsTheFileDelaysTheMoveForASecondAtMost) {
  struct Case {
    const char* What;
    bool LetsGo;
    TFileWrite Stage;
  };
  for (const Case& c : {Case{"a reader that lets go", true, TFileWrite::Written},
                        Case{"a reader that keeps it open", false, TFileWrite::NotReplaced}}) {
    SCOPED_TRACE(c.What);
    const std::string target = File("OLD");
    Put(target, "old");
    HANDLE reader = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    FileRetryClock clock;
    clock.onWait = [&] {
      if (c.LetsGo && reader) CloseHandle(std::exchange(reader, nullptr));
    };
    std::string reason;
    EXPECT_EQ(TryReplaceWholeFile(target, "new", reason), c.Stage) << reason;
    if (reader) CloseHandle(reader);
    EXPECT_GE(clock.waits, 1);
    EXPECT_LE(clock.waits, 20) << "a second of waits";
    EXPECT_EQ(Text(target), c.LetsGo ? "new" : "old");
    if (!c.LetsGo) {
      EXPECT_EQ(DescribeFailedWrite(target, c.Stage, reason),
                "Cannot replace file \"" + target +
                    "\". The new copy could not be moved into its place: Another program holds the file open")
          << "the stage, and why, where the system says only that access was denied";
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"OLD"}) << "no temporary file is left";
  }
}

// Another program that holds the file sharing nothing: a reading says so.
TEST_F(WholeFiles, AFileAnotherProgramHoldsIsSaidToBeHeld) {
  const std::string target = File("OLD");
  Put(target, "old");
  HANDLE holder = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::string bytes, reason;
  EXPECT_EQ(ReadWholeFile(target, bytes, reason), TFileRead::Failed);
  CloseHandle(holder);
  EXPECT_EQ(reason, "Another program holds the file open");
}

// Links the build made beside the program, a relative one and one naming it: the file they
// name gets the bytes, and its folder keeps no temporary file. A link naming a file not made
// yet (which Wine shows as nothing at all) stays, and that file is made.
TEST_F(WholeFiles, ALinkIsSavedThroughToTheFileItNames) {
  const fs::path links = fs::absolute("whole_files_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  for (const char* link : {"link.ini", "chain.ini"}) {
    ReplaceWholeFile((links / link).string(), link);
    EXPECT_EQ(Text((links / "target.ini").string()), link);
  }
  ASSERT_FALSE(fs::exists(links / "made.ini")) << "made by the build's links anew";
  ReplaceWholeFile((links / "unmade.ini").string(), "made");
  EXPECT_EQ(Text((links / "made.ini").string()), "made");
  std::string bytes, reason;
  EXPECT_EQ(ReadWholeFile((links / "unmade.ini").string(), bytes, reason), TFileRead::Read);
  EXPECT_EQ(bytes, "made") << "through the link";
  EXPECT_EQ(test_support::NamesIn(links),
            (std::vector<std::string>{"chain.ini", "link.ini", "made.ini", "target.ini", "unmade.ini"}));
  fs::remove(links / "made.ini");  // the link names nothing again, for the next run
}

// First saves through a link whose file is not made yet, again and again, while another
// thread reads through the link: to learn where the link leads, each save looks through it with
// a file made for a moment. No reading takes that file for the saved one (empty) or is told it
// cannot read; no look removes a file a save has just put there; the link stays a link.
TEST_F(WholeFiles, FirstSavesThroughALinkBesideAReaderLeaveTheLinkAndEverySavedFile) {
  const fs::path links = fs::absolute("whole_files_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  const std::string link = (links / "racing.ini").string(), file = (links / "raced.ini").string();
  std::error_code error;
  fs::remove(file, error);
  ASSERT_FALSE(fs::exists(link)) << "made by the build's links anew";
  constexpr int kSaves = 200;
  auto saved = [](int k) { return "save " + std::to_string(k); };
  std::atomic<bool> stop{false};
  std::atomic<int> readings{0};
  std::vector<std::string> wrong;  // the reader's, looked at once it has ended
  std::thread reader([&] {
    while (!stop) {
      std::string bytes, reason;
      const TFileRead read = ReadWholeFile(link, bytes, reason);
      if (read == TFileRead::Failed || (read == TFileRead::Read && bytes.rfind("save ", 0) != 0))
        wrong.push_back("read " + std::to_string(static_cast<int>(read)) + " \"" + bytes + "\" " + reason);
      ++readings;
    }
  });
  std::vector<std::string> lost;
  for (int k = 0; k < kSaves; ++k) {
    std::string reason;
    if (TryReplaceWholeFile(link, saved(k), reason) != TFileWrite::Written) {
      lost.push_back(saved(k) + " failed: " + reason);
      continue;
    }
    // Two more readings: one that began during the save has ended.
    for (const int seen = readings; readings < seen + 2;) std::this_thread::yield();
    // Read by the seam, which waits for the reader's moments of holding the file alone.
    std::string bytes;
    const TFileRead read = ReadWholeFile(file, bytes, reason);
    if (read != TFileRead::Read || bytes != saved(k))
      lost.push_back(saved(k) + " read back " + std::to_string(static_cast<int>(read)) + " \"" + bytes + "\" " +
                     reason);
    fs::remove(file, error);  // the next save is a first one again
  }
  stop = true;
  reader.join();
  EXPECT_EQ(lost, std::vector<std::string>{});
  EXPECT_EQ(wrong, std::vector<std::string>{});
  Put(file, "through the link");
  EXPECT_EQ(Text(link), "through the link") << "the link was replaced by a file";
  fs::remove(file, error);
}

// A reading, and a look for the file by name, through a link whose file is not made yet make no
// file, not even for a moment: only the file made there would tell where the link leads, and
// another program would read it as the file, empty. They find nothing there. A save looks, and
// makes the file.
TEST_F(WholeFiles, AReadingThroughALinkToNothingMakesNoFile) {
  const fs::path links = fs::absolute("whole_files_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  const std::vector<std::string> before = LinksFolder();
  int looks = 0;
  std::vector<std::string> seen;  // the folder at each look
  test_support::AtLinkLook look([&] {
    ++looks;
    seen = LinksFolder();
  });
  for (const char* name : {"dangling.ini", "lost.ini"}) {
    const std::string link = (links / name).string();
    std::string bytes, reason;
    EXPECT_EQ(ReadWholeFile(link, bytes, reason), TFileRead::Missing) << name;
    EXPECT_FALSE(WholeFileExists(link)) << name;
  }
  EXPECT_EQ(looks, 0) << "a reading made the link's file to learn where it leads";
  EXPECT_EQ(LinksFolder(), before);
  looks = 0;
  ReplaceWholeFile((links / "dangling.ini").string(), "saved");
  EXPECT_EQ(looks, 1) << "a save looks";
  EXPECT_EQ(seen, before) << "nothing was made before the save's look";
  EXPECT_EQ(Text((links / "gone.ini").string()), "saved");
  fs::remove(links / "gone.ini");  // the link names nothing again, for the next run
}

// Another program's save puts its file where a link leads in the moment this save is about to
// make that file to learn where the link leads. The look finds the other's bytes there and only
// looks through: this save killed right after it leaves the other's file whole, and one that
// runs to its end replaces it.
TEST_F(WholeFiles, ASavesLookThroughALinkLeavesAFileAnotherProgramPutThere) {
  const fs::path links = fs::absolute("whole_files_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  const std::string link = (links / "looking.ini").string(), file = (links / "looked.ini").string();
  ASSERT_FALSE(fs::exists(file)) << "made by the build's links anew";
  const std::vector<std::string> linksOnly = LinksFolder();
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed after its look" : "run to its end");
    test_support::AtLinkLook theirs([&] { Put(file, "theirs"); });
    std::optional<test_support::KillSavesAt> kill;
    if (killed) kill.emplace(TSaveStep::Settled);
    std::string reason;
    try {
      EXPECT_EQ(TryReplaceWholeFile(link, "ours", reason), TFileWrite::Written) << reason;
      EXPECT_FALSE(killed) << "not killed";
    } catch (const test_support::SaveKilled&) {
    }
    EXPECT_EQ(Text(file), killed ? "theirs" : "ours") << "the link's file";
    EXPECT_EQ(Text(link), Text(file)) << "the link leads there";
    fs::remove(file);
    EXPECT_EQ(LinksFolder(), linksOnly) << "nothing else made or left";
  }
}

// Another program holds the file a link leads to sharing nothing, for the whole second this
// program waits for it: what this program does fails after the second, and says why; it is no
// success, and what the other holds stays as it is, the link a link. Held at each look a save
// makes through a link whose file is not made yet (the other's own looks, one after another),
// where the link leads stays unknown: taking the link's name for its file would put a file in
// the link's place.
TEST_F(WholeFiles, ALinkWhoseFileAnotherProgramHoldsAloneForASecondIsAFailure) {
  const fs::path links = fs::absolute("whole_files_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  const std::string link = (links / "looking.ini").string(), file = (links / "looked.ini").string();
  ASSERT_FALSE(fs::exists(file)) << "made by the build's links anew";
  const std::vector<std::string> linksOnly = LinksFolder();
  enum Hold { AtEachLook, Throughout };
  struct Case {
    const char* What;
    Hold Held;
    bool Save;
    int Outcome;  // the TFileWrite or TFileRead expected
    const char* Reason;
  };
  const Case cases[] = {
      {"a save, held at each of its looks", AtEachLook, true, static_cast<int>(TFileWrite::NotCreated), ""},
      {"a save, held throughout", Throughout, true, static_cast<int>(TFileWrite::NotReplaced),
       "Another program holds the file open"},
      {"a reading, held throughout", Throughout, false, static_cast<int>(TFileRead::Failed),
       "Another program holds the file open"},
  };
  auto hold = [&] {
    return CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    HANDLE holder = nullptr;
    if (c.Held == Throughout) {
      Put(file, "theirs");
      holder = hold();
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    // The other's look: made and held, then let go and gone before the next.
    test_support::AtLinkLook look([&] {
      if (c.Held == AtEachLook) holder = hold();
    });
    FileRetryClock clock;
    clock.onWait = [&] {
      if (c.Held != AtEachLook || !holder) return;
      CloseHandle(std::exchange(holder, nullptr));
      DeleteFileA(file.c_str());
    };
    std::string bytes, reason;
    const int outcome = c.Save ? static_cast<int>(TryReplaceWholeFile(link, "ours", reason))
                               : static_cast<int>(ReadWholeFile(link, bytes, reason));
    EXPECT_EQ(outcome, c.Outcome) << reason;
    EXPECT_GE(clock.Seconds(), 1.0) << "the whole second was waited";
    if (*c.Reason) {
      EXPECT_EQ(reason, c.Reason);
    } else {
      EXPECT_FALSE(reason.empty()) << "the system says why";
    }
    if (holder) CloseHandle(holder);
    EXPECT_EQ(Text(file), c.Held == Throughout ? "theirs" : "");
    Put(file, "through the link");
    EXPECT_EQ(Text(link), "through the link") << "the link was replaced by a file";
    fs::remove(file);
    EXPECT_EQ(LinksFolder(), linksOnly) << "nothing else made or left";
  }
}
#else
// The permission bits stay, and a symbolic link stays a link: the file it names (through a
// chain of links, relative or not) gets the new bytes.
TEST_F(WholeFiles, TheNewFileKeepsTheOldOnesPermissionsAndLinks) {
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0604}}) {
    const std::string target = File("OLD");
    Put(target, "old");
    chmod(target.c_str(), mode);
    ReplaceWholeFile(target, "new");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }

  fs::create_directory(folder / "real");
  Put(File("real/OLD"), "old");
  fs::create_symlink("real/OLD", folder / "relative");
  fs::create_symlink(folder / "relative", folder / "absolute");
  for (const char* link : {"relative", "absolute"}) {
    ReplaceWholeFile(File(link), link);
    EXPECT_EQ(Text(File("real/OLD")), link);
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  }
  EXPECT_TRUE(fs::is_symlink(folder / "relative"));
  fs::create_symlink("real/NEW", folder / "unmade");  // its file is not made yet
  ReplaceWholeFile(File("unmade"), "made");
  EXPECT_EQ(Text(File("real/NEW")), "made");
  EXPECT_TRUE(fs::is_symlink(folder / "unmade"));
  EXPECT_EQ(test_support::NamesIn(folder / "real"), (std::vector<std::string>{"NEW", "OLD"}))
      << "the temporary file went beside the real one";

  fs::create_symlink("loop_b", folder / "loop_a");
  fs::create_symlink("loop_a", folder / "loop_b");
  std::string reason;
  EXPECT_NE(TryReplaceWholeFile(File("loop_a"), "new", reason), TFileWrite::Written);
  EXPECT_FALSE(reason.empty());
}

// A write the system stops part-way (a file size limit here, a full disk in use): the old file
// keeps every byte, and the half-written copy goes.
TEST_F(WholeFiles, AWriteStoppedPartWayLeavesTheOldFileByteForByte) {
  const std::string target = File("OLD");
  const std::string old(3000, 'o');
  Put(target, old);
  const int code = test_support::ExitCodeUnderFileSizeLimit(4096, [&] {
    std::string reason;
    const TFileWrite stage = TryReplaceWholeFile(target, std::string(64 * 1024, 'n'), reason);
    return stage == TFileWrite::NotWritten && !reason.empty() ? 0 : 1 + static_cast<int>(stage);
  });
  EXPECT_EQ(code, 0) << "1 + the stage reported";
  EXPECT_EQ(Text(target), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"OLD"}) << "no temporary file is left";
}
#endif

}  // namespace
