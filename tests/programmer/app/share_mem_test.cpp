// The shared memory of the single-instance hand-over: TShMem's five operations and its
// properties, the hand-over text (its NUL always within 1024 bytes, taken once, copied only
// while the mutex is owned, a later start's put only into an empty area under a token of its
// own and taken back when nobody takes it or the instance closes; once taken, what became of
// it), the instance's ownership, and bringing a window to the front through a fake system.
// Areas and mutexes are named after the test process, so runs side by side never meet.
#include "Foreground.h"
#include "Unit_ShareMem.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

std::string AreaName(const std::string& Stem) {
  return "quillon test " + Stem + " " + std::to_string(test_support::process_id());
}

std::unique_ptr<TShMem> Area(const std::string& Name, std::int32_t Size = HandOverAreaSize) {
  auto area = std::make_unique<TShMem>(nullptr);
  area->ShareName = Name;
  area->Size = Size;
  return area;
}

bool MutexExists(const std::string& Name) {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, Name.c_str());
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

// A later start's waits, on the test's time: each costs its length and lets the test act
// (as the running instance would meanwhile).
class TWaitClock final : public TClock {
 public:
  double Seconds() override { return now_; }
  TDateTime DateTimeNow() override { return 0; }
  void Idle(double MaxSeconds) override {
    now_ += MaxSeconds;
    ++Waits;
    if (Meanwhile) Meanwhile(Waits);
  }
  int Waits = 0;
  std::function<void(int Waits)> Meanwhile;

 private:
  double now_ = 0;
};

// The hand-over area of this test process, made as the first instance makes it.
class HandOverTextTest : public testing::Test {
 protected:
  void SetUp() override {
    HandOverAreaName = AreaName("hand-over");
    Running = MakeHandOverArea();
    ASSERT_TRUE(Running->CreateMapping());
  }
  void TearDown() override { HandOverAreaName = "8051-Dare App Mem"; }

  // The area's first bytes as a later start or the receiver sees them.
  std::vector<char> Bytes(std::size_t Count) {
    auto view = static_cast<const char*>(Running->MapView());
    std::vector<char> bytes(view, view + Count);
    Running->UnmapView(const_cast<char*>(view));
    return bytes;
  }

  std::unique_ptr<TShMem> Running;
};

}  // namespace

TEST(ShMem, MakesANewAreaOnceAndOpensItFromElsewhere) {
  const std::string name = AreaName("area");
  auto first = Area(name);
  EXPECT_FALSE(first->Holds());
  ASSERT_TRUE(first->CreateMapping());
  EXPECT_TRUE(MutexExists(name + "_SMMutex"));

  // A second making finds it: false, and it holds no area (only the mutex beside it).
  auto second = Area(name);
  EXPECT_FALSE(second->CreateMapping());
  EXPECT_FALSE(second->Holds());
  EXPECT_EQ(second->MapView(), nullptr);
  EXPECT_FALSE(second->UnmapView(nullptr));

  ASSERT_TRUE(second->OpenMapping());
  EXPECT_FALSE(second->OpenMapping()) << "an area is held already";
  auto* written = static_cast<char*>(first->MapView());
  ASSERT_NE(written, nullptr);
  std::strcpy(written + 4000, "seen from the other handle");
  auto* read = static_cast<char*>(second->MapView());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read + 4000, "seen from the other handle");
  EXPECT_TRUE(second->UnmapView(read));
  EXPECT_TRUE(first->UnmapView(written));

  EXPECT_TRUE(second->CloseMapping());
  EXPECT_FALSE(second->Holds());
  EXPECT_TRUE(second->CloseMapping()) << "closing nothing is no failure";
  first.reset();
  second.reset();
  EXPECT_FALSE(MutexExists(name + "_SMMutex")) << "the destructors closed every handle";
  EXPECT_FALSE(Area(name)->OpenMapping()) << "the area went with its last handle";
}

TEST(ShMem, AReadOnlyViewCannotBeWritten) {
  auto area = Area(AreaName("read only"), 4096);
  ASSERT_TRUE(area->CreateMapping());
  area->ReadOnly = true;
  void* view = area->MapView();
  ASSERT_NE(view, nullptr);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_NE(VirtualQuery(view, &info, sizeof info), 0u);
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
  area->UnmapView(view);
}

TEST(ShMem, OpeningFailsWithoutTheMutexAndLeavesNothingOpen) {
  const std::string name = AreaName("no mutex");
  HANDLE bare = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(bare, nullptr);
  auto area = Area(name);
  EXPECT_FALSE(area->OpenMapping());
  EXPECT_FALSE(area->Holds());
  CloseHandle(bare);
}

TEST(ShMem, PublishesItsPropertiesAndFollowsItsNameAtDesignTime) {
  TShMem area(nullptr);
  EXPECT_EQ(area.Size, 0);
  EXPECT_FALSE(area.ReadOnly);
  EXPECT_EQ(area.ShareName, "");
  ASSERT_NE(GetPropInfo(&area, "ShareName"), nullptr);
  ASSERT_NE(GetPropInfo(&area, "Size"), nullptr);
  ASSERT_NE(GetPropInfo(&area, "ReadOnly"), nullptr);

  area.SetName("Running");
  EXPECT_EQ(area.ShareName, "") << "only at design time";
  area.SetDesigning(true);
  area.SetName("ShMem1");
  EXPECT_EQ(area.ShareName, "ShMem1");
  area.SetName("ShMem2");
  EXPECT_EQ(area.ShareName, "ShMem2") << "it was the old name";
  area.ShareName = "Chosen";
  area.SetName("ShMem3");
  EXPECT_EQ(area.ShareName, "Chosen") << "a name of its own stays";
}

TEST_F(HandOverTextTest, TheTextEndsWithItsNulAndZerosAndIsTakenOnce) {
  auto later = MakeHandOverArea();
  ASSERT_TRUE(later->OpenMapping());
  // Something left in the text bytes before is overwritten up to the 1024th byte.
  std::memset(Running->MapView(), 'x', 1100);
  ASSERT_TRUE(WriteHandOverText(*later, {"Q.EXE -PKV330 -E -Q"}));
  const std::vector<char> bytes = Bytes(1100);
  EXPECT_EQ(std::string(bytes.data()), "Q.EXE -PKV330 -E -Q");
  EXPECT_TRUE(std::all_of(bytes.begin() + 19, bytes.begin() + 1024, [](char c) { return c == 0; }));
  EXPECT_EQ(bytes[1024], 'x') << "the rest of the area is not the text's";

  EXPECT_EQ(TakeHandOverText(), "Q.EXE -PKV330 -E -Q");
  EXPECT_EQ(Bytes(1)[0], 0) << "the receiver empties what it took";
  EXPECT_EQ(TakeHandOverText(), "") << "a second broadcast runs nothing again";
}

TEST_F(HandOverTextTest, ALineOfMoreThan1023CharactersIsNeverCut) {
  const std::string longest(1023, 'A'), tooLong(1024, 'B');
  EXPECT_TRUE(FitsHandOver(longest));
  EXPECT_FALSE(FitsHandOver(tooLong));
  ASSERT_TRUE(WriteHandOverText(*Running, {longest}));
  EXPECT_EQ(TakeHandOverText(), longest);
  EXPECT_FALSE(WriteHandOverText(*Running, {tooLong}));
  EXPECT_EQ(TakeHandOverText(), "") << "nothing of it reached the area";
}

TEST_F(HandOverTextTest, TextWithoutANulIsTaken1024CharactersLong) {
  std::memset(Running->MapView(), 'C', 2000);
  EXPECT_EQ(TakeHandOverText(), std::string(1024, 'C'));
}

TEST_F(HandOverTextTest, NothingIsCopiedWhileAnotherOwnsTheMutex) {
  ASSERT_TRUE(WriteHandOverText(*Running, {"OLD"}));
  // Another thread (a writer in the midst of its copy) owns the mutex.
  HANDLE owned = CreateEventA(nullptr, TRUE, FALSE, nullptr), release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread writer([&] {
    auto other = MakeHandOverArea();
    other->OpenMapping();
    other->Lock(INFINITE);
    SetEvent(owned);
    WaitForSingleObject(release, 60000);
    other->Unlock();
  });
  ASSERT_EQ(WaitForSingleObject(owned, 60000), WAIT_OBJECT_0);
  EXPECT_FALSE(WriteHandOverText(*Running, {"NEW"}, 10));
  EXPECT_EQ(std::string(Bytes(4).data()), "OLD");
  SetEvent(release);
  writer.join();
  CloseHandle(owned);
  CloseHandle(release);
  EXPECT_TRUE(WriteHandOverText(*Running, {"NEW"}, 10)) << "free again";
  EXPECT_EQ(TakeHandOverText(), "NEW");
}

// Starts close together: the later one's line goes in only once the receiver has taken the
// earlier one's, and the start waits until its own has been taken.
TEST_F(HandOverTextTest, ALaterStartPutsItsLineOnlyIntoAnEmptyAreaAndWaitsUntilItIsTaken) {
  ASSERT_TRUE(WriteHandOverText(*Running, {"EARLIER"}));
  auto later = MakeHandOverArea();
  ASSERT_TRUE(later->OpenMapping());
  TWaitClock clock;
  std::vector<std::string> taken;
  clock.Meanwhile = [&](int Waits) {
    if (Waits % 3 == 0) taken.push_back(TakeHandOverText());
  };
  const std::uint64_t token = PutHandOverText(*later, {"LATER"}, clock, 1.0);
  ASSERT_NE(token, 0u);
  EXPECT_EQ(taken, std::vector<std::string>{"EARLIER"}) << "not overwritten";
  EXPECT_EQ(std::string(Bytes(6).data()), "LATER");
  EXPECT_TRUE(HandOverTaken(*later, token, clock, 1.0));
  EXPECT_EQ(taken, (std::vector<std::string>{"EARLIER", "LATER"}));
}

// The folder a start was typed in and the program it started go with its line and are taken
// with it; a line put without them leaves none of the line before, and a pair too long for
// the area goes as none.
TEST_F(HandOverTextTest, WhereALineWasTypedGoesWithItOnce) {
  auto later = MakeHandOverArea();
  ASSERT_TRUE(later->OpenMapping());
  TWaitClock clock;
  // The area beyond the text, the tokens, the closing mark and the lines begun and done holds
  // both with their NULs.
  const std::string program = "C:\\PROG\\Q.EXE";
  const std::string longest(HandOverAreaSize - 1064 - program.size() - 2, 'F');
  const struct {
    THandedLine Put, Taken;
  } cases[] = {
      {{"LINE", "C:\\WORK\\HEX", program}, {"LINE", "C:\\WORK\\HEX", program}},
      {{"LINE", "", ""}, {"LINE", "", ""}},
      {{"LINE", "", program}, {"LINE", "", program}},
      {{"LINE", longest, program}, {"LINE", longest, program}},
      {{"LINE", longest + "F", program}, {"LINE", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Put.Folder.size());
    ASSERT_NE(PutHandOverText(*later, c.Put, clock, 1.0), 0u);
    const THandedLine put = TakeHandedLine().Line;
    EXPECT_EQ(std::tie(put.Text, put.Folder, put.Program), std::tie(c.Taken.Text, c.Taken.Folder, c.Taken.Program));
    ASSERT_TRUE(WriteHandOverText(*later, c.Put));
    const THandedLine written = TakeHandedLine().Line;
    EXPECT_EQ(std::tie(written.Text, written.Folder, written.Program),
              std::tie(c.Taken.Text, c.Taken.Folder, c.Taken.Program));
    const THandedLine none = TakeHandedLine().Line;
    EXPECT_EQ(none.Text + none.Folder + none.Program, "") << "taken with its line";
  }
  ASSERT_NE(PutHandOverText(*later, {"TYPED", "C:\\WORK", program}, clock, 1.0), 0u);
  EXPECT_EQ(TakeHandOverText(), "TYPED");
  ASSERT_TRUE(WriteHandOverText(*later, {"NONE"}));
  const THandedLine none = TakeHandedLine().Line;
  EXPECT_EQ(none.Text, "NONE");
  EXPECT_EQ(none.Folder + none.Program, "") << "nothing of the line before";
}

// Two starts with the same line, the running instance taking the first and then no more (it
// closes): each start knows its own line by its token, not by its text. The first, whose line
// was taken, ends as handed over; the second takes its own line back.
TEST_F(HandOverTextTest, TwoStartsWithTheSameLineEachKnowTheirOwn) {
  auto first = MakeHandOverArea(), second = MakeHandOverArea();
  ASSERT_TRUE(first->OpenMapping());
  ASSERT_TRUE(second->OpenMapping());
  TWaitClock clock;
  const std::uint64_t mine = PutHandOverText(*first, {"SAME"}, clock, 1.0);
  EXPECT_EQ(TakeHandOverText(), "SAME");
  const std::uint64_t theirs = PutHandOverText(*second, {"SAME"}, clock, 1.0);
  ASSERT_NE(mine, 0u);
  ASSERT_NE(theirs, 0u);
  EXPECT_NE(mine, theirs);
  EXPECT_TRUE(HandOverTaken(*first, mine, clock, 1.0)) << "its line was taken";
  EXPECT_FALSE(HandOverTaken(*second, theirs, clock, 1.0)) << "its line was not";
  EXPECT_EQ(TakeHandOverText(), "") << "taken back by its own start";
}

// An instance that closes takes no more lines: a start finds it so before it puts its line, or
// while it waits for its line to be taken, and then takes its line back at once, to run it
// after the instance's end.
TEST_F(HandOverTextTest, ALineIsNotLeftToAnInstanceThatCloses) {
  auto later = MakeHandOverArea();
  ASSERT_TRUE(later->OpenMapping());
  TWaitClock clock;
  const std::uint64_t token = PutHandOverText(*later, {"MINE"}, clock, 30.0);
  ASSERT_NE(token, 0u);
  EXPECT_FALSE(InstanceClosing(*later));
  clock.Meanwhile = [&](int Waits) {
    if (Waits == 2) MarkHandOverClosing(TLinesLeft::GivenBack);
  };
  EXPECT_FALSE(HandOverTaken(*later, token, clock, 30.0));
  EXPECT_LT(clock.Seconds(), 1.0) << "not kept waiting";
  EXPECT_TRUE(InstanceClosing(*later));
  EXPECT_EQ(TakeHandOverText(), "") << "taken back";
  EXPECT_EQ(PutHandOverText(*later, {"AGAIN"}, clock, 30.0), 0u) << "nothing put to a closing instance";
  EXPECT_LT(clock.Seconds(), 1.0);
}

// Nobody takes the lines: a later start gives up on an area that stays full, leaving the line
// there as it is, and takes its own line back, so it never runs once the start has said so.
TEST_F(HandOverTextTest, ALineNotTakenInTimeIsTakenBackAndAFullAreaLeftAlone) {
  auto later = MakeHandOverArea();
  ASSERT_TRUE(later->OpenMapping());
  TWaitClock clock;
  const std::uint64_t token = PutHandOverText(*later, {"MINE"}, clock, 1.0);
  ASSERT_NE(token, 0u);
  EXPECT_EQ(clock.Waits, 0) << "an empty area takes the line at once";
  EXPECT_EQ(PutHandOverText(*later, {"ANOTHER"}, clock, 1.0), 0u);
  EXPECT_GE(clock.Seconds(), 1.0);
  EXPECT_EQ(std::string(Bytes(5).data()), "MINE");
  EXPECT_FALSE(HandOverTaken(*later, token, clock, 1.0));
  EXPECT_EQ(TakeHandOverText(), "") << "taken back";
}

// The running instance owns the single instance until it has written its last file: a start
// that finds it closing waits until it gives its ownership up, or ends without (killed), and
// waits not at all where no instance holds it.
TEST_F(HandOverTextTest, AStartWaitsUntilTheInstanceGivesUpItsOwnership) {
  WaitForInstanceEnd();
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "given up");
    const HANDLE owned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE waited = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread instance([&] {
      auto* ownership = new TInstanceOwnership;
      SetEvent(owned);
      WaitForSingleObject(release, 60000);
      if (!killed) delete ownership;  // else its thread ends owning it, as a killed program does
    });
    ASSERT_EQ(WaitForSingleObject(owned, 60000), WAIT_OBJECT_0);
    std::thread start([&] {
      WaitForInstanceEnd();
      SetEvent(waited);
    });
    EXPECT_EQ(WaitForSingleObject(waited, 200), static_cast<DWORD>(WAIT_TIMEOUT)) << "waits while it is owned";
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(waited, 60000), WAIT_OBJECT_0);
    instance.join();
    start.join();
    for (const HANDLE event : {owned, release, waited}) CloseHandle(event);
  }
}

// Once its line is taken, a start waits to learn what became of it from the running instance,
// played here by a thread that owns the single instance while the start waits, and at the
// start's third look begins or does the line, closes, or ends without a word (killed). A line
// done ends the start as handed over; one the instance has not begun when it quits, or ends,
// goes back to its start; one it was closed on by its user, or ended on while it ran, was not
// done. The line before it (token 1) was done, and nothing of it counts for this one.
TEST_F(HandOverTextTest, ATakenLinesStartLearnsWhatBecameOfIt) {
  const struct {
    const char* Name;
    bool Begun, Done;
    std::optional<TLinesLeft> Closes;
    bool Ends;
    THandedLineEnd End;
  } cases[] = {
      {"done", true, true, {}, false, THandedLineEnd::Done},
      {"done, then a quit", true, true, TLinesLeft::GivenBack, true, THandedLineEnd::Done},
      {"a quit before it began", false, false, TLinesLeft::GivenBack, false, THandedLineEnd::GivenBack},
      {"a quit while it ran", true, false, TLinesLeft::GivenBack, false, THandedLineEnd::NotDone},
      {"closed by the user before it began", false, false, TLinesLeft::NotDone, false, THandedLineEnd::NotDone},
      {"closed by the user while it ran", true, false, TLinesLeft::NotDone, false, THandedLineEnd::NotDone},
      {"killed before it began", false, false, {}, true, THandedLineEnd::GivenBack},
      {"killed while it ran", true, false, {}, true, THandedLineEnd::NotDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HandOverAreaName = AreaName(std::string("fate ") + c.Name);
    Running = MakeHandOverArea();
    ASSERT_TRUE(Running->CreateMapping());
    const HANDLE owned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread instance([&] {
      auto* ownership = new TInstanceOwnership;
      SetEvent(owned);
      WaitForSingleObject(release, 60000);
      if (!c.Ends) delete ownership;  // else its thread ends owning it, as a killed program does
    });
    ASSERT_EQ(WaitForSingleObject(owned, 60000), WAIT_OBJECT_0);
    auto later = MakeHandOverArea();
    ASSERT_TRUE(later->OpenMapping());
    TWaitClock clock;
    ASSERT_EQ(PutHandOverText(*later, {"EARLIER"}, clock, 1.0), 1u);
    EXPECT_EQ(TakeHandedLine().Token, 1u);
    MarkHandOverBegun(1);
    MarkHandOverDone(1);
    const std::uint64_t mine = PutHandOverText(*later, {"MINE"}, clock, 1.0);
    EXPECT_EQ(TakeHandedLine().Token, mine);
    ASSERT_TRUE(HandOverTaken(*later, mine, clock, 1.0));
    clock.Meanwhile = [&](int Waits) {
      if (Waits != 3) return;
      if (c.Begun) MarkHandOverBegun(mine);
      if (c.Done) MarkHandOverDone(mine);
      if (c.Closes) MarkHandOverClosing(*c.Closes);
      if (c.Ends) SetEvent(release);
    };
    EXPECT_EQ(WaitForHandedLine(*later, mine, clock), c.End);
    EXPECT_GE(clock.Waits, 3) << "it waited while the instance ran and said nothing";
    SetEvent(release);
    instance.join();
    for (const HANDLE event : {owned, release}) CloseHandle(event);
  }
}

TEST_F(HandOverTextTest, WithoutTheAreaNothingIsTaken) {
  Running.reset();
  EXPECT_EQ(TakeHandOverText(), "");
}

// ---- ForceForeground ---------------------------------------------------------------------------

namespace {

const HWND Window = reinterpret_cast<HWND>(0x1234);
const HWND Other = reinterpret_cast<HWND>(0x5678);

// The system as the test sets it up, with a log of what was asked of it.
class TFakeForeground final : public TForegroundPort {
 public:
  bool Iconic = false;
  bool AttachWorks = true;
  bool SetWorks = true;          // SetForeground makes the window the foreground window
  bool SetWorksUnlocked = true;  // ... also when the lock time-out is 0
  HWND Foreground = Other;
  DWORD TimeOut = 200000;
  std::vector<std::string> Log;

  bool IsIconic(HWND) override { return Iconic; }
  void Restore(HWND) override {
    Log.push_back("restore");
    Iconic = false;
  }
  HWND ForegroundWindow() override { return Foreground; }
  DWORD ThreadOf(HWND W) override { return W == Window ? 1 : 2; }
  bool AttachInput(DWORD Thread, DWORD To, bool Attach) override {
    Log.push_back((Attach ? "attach " : "detach ") + std::to_string(Thread) + " " + std::to_string(To));
    return AttachWorks;
  }
  void BringToTop(HWND) override { Log.push_back("top"); }
  void SetForeground(HWND W) override {
    Log.push_back("foreground");
    if (SetWorks || (SetWorksUnlocked && TimeOut == 0)) Foreground = W;
  }
  DWORD LockTimeOut() override { return TimeOut; }
  void SetLockTimeOut(DWORD Milliseconds) override {
    Log.push_back("time-out " + std::to_string(Milliseconds));
    TimeOut = Milliseconds;
  }
};

OSVERSIONINFOA Os(DWORD Platform, DWORD Major, DWORD Minor) {
  OSVERSIONINFOA os{};
  os.dwPlatformId = Platform;
  os.dwMajorVersion = Major;
  os.dwMinorVersion = Minor;
  return os;
}

struct TForegroundRig {
  TFakeForeground Port;
  TForegroundPort* Previous = SetForegroundPort(&Port);
  ~TForegroundRig() { SetForegroundPort(Previous); }
};

}  // namespace

TEST(ForceForeground, AttachesToTheForegroundWindowsInput) {
  TForegroundRig rig;
  rig.Port.Iconic = true;
  EXPECT_TRUE(ForceForeground(Window, Os(VER_PLATFORM_WIN32_NT, 5, 1)));
  EXPECT_EQ(rig.Port.Log, (std::vector<std::string>{"restore", "attach 1 2", "top", "foreground", "detach 1 2"}));
}

TEST(ForceForeground, LiftsTheLockTimeOutForAMomentAndPutsBackTheValueItFound) {
  for (const bool attachWorks : {false, true}) {
    TForegroundRig rig;
    rig.Port.AttachWorks = attachWorks;
    rig.Port.SetWorks = false;  // refused while the lock time-out runs
    rig.Port.TimeOut = 123456;
    EXPECT_TRUE(ForceForeground(Window, Os(VER_PLATFORM_WIN32_NT, 6, 1)));
    EXPECT_EQ(rig.Port.TimeOut, 123456u) << attachWorks;
    const std::vector<std::string> unlocked = {"time-out 0", "top", "foreground", "time-out 123456"};
    EXPECT_TRUE(std::equal(unlocked.begin(), unlocked.end(), rig.Port.Log.end() - 4)) << attachWorks;
  }
}

TEST(ForceForeground, OlderSystemsOnlyBringTheWindowToTheTop) {
  const OSVERSIONINFOA older[] = {Os(VER_PLATFORM_WIN32_WINDOWS, 4, 0), Os(VER_PLATFORM_WIN32_NT, 4, 0)};
  for (const OSVERSIONINFOA& os : older) {
    TForegroundRig rig;
    rig.Port.SetWorks = false;
    EXPECT_FALSE(ForceForeground(Window, os));
    EXPECT_EQ(rig.Port.Log, (std::vector<std::string>{"top", "foreground"})) << os.dwPlatformId;
  }
  TForegroundRig windows98;
  ForceForeground(Window, Os(VER_PLATFORM_WIN32_WINDOWS, 4, 10));
  EXPECT_EQ(windows98.Port.Log.front(), "attach 1 2") << "Windows 98 locks the foreground";
}

TEST(ForceForeground, TheForegroundWindowNeedsNothing) {
  TForegroundRig rig;
  rig.Port.Foreground = Window;
  EXPECT_TRUE(ForceForeground(Window, Os(VER_PLATFORM_WIN32_NT, 5, 0)));
  EXPECT_TRUE(rig.Port.Log.empty());
}
