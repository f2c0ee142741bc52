// The run-time objects over real windows: the timer pool driven by WM_TIMER and by a real
// timer, window-procedure hooks on forms (MDI parent and child included) and on the
// application window, the theme manager, the INI control and the application object.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "VclTestSupport.h"
#include "VmrClass.h"
#include "VmrWndProcComponent.h"
#include "VmrXPThemeManager.h"
#include "temp_names.h"

namespace {
// ---- Timer pool ---------------------------------------------------------------------------
class TimerPool : public VclTest {
 protected:
  // A pool whose own window timer would tick only after a minute: the tests send WM_TIMER.
  TVmrTimerPool pool{nullptr, 60000};
  // One row per Tick, holding the idents reported during it in call order. A row stays empty when
  // no timer reports.
  std::vector<std::vector<int>> ticks;

  // The handler writes into the last row, so a tick has to come through Tick, which adds that row
  // first; back() on an empty vector is undefined.
  void Record() {
    pool.OnTimer = [this](TObject* sender, uint16_t ident, int32_t) {
      EXPECT_EQ(sender, &pool);
      ticks.back().push_back(ident);
    };
  }
  void Tick() {
    ticks.emplace_back();
    // SendMessageA returns only after the window procedure has run, so the row is complete when
    // Tick ends. The pool has no window until UpdateBaseTimer(true), so that call must come before
    // the first Tick.
    SendMessageA(pool.Window(), WM_TIMER, 1, 0);
  }
};

TEST_F(TimerPool, FiresEachTimerOnItsIntervalInListOrder) {
  new TVmrTimer(&pool, 1, 1);
  new TVmrTimer(&pool, 2, 2);
  new TVmrTimer(&pool, 3, 3);
  Record();
  EXPECT_EQ(pool.Window(), nullptr) << "no window before the first start";
  pool.UpdateBaseTimer(true);
  ASSERT_NE(pool.Window(), nullptr);
  EXPECT_TRUE(pool.Active());
  for (int i = 0; i < 6; ++i) Tick();
  // A timer fires on the ticks its interval divides: tick 4 gives 1 and 2, tick 5 only 1, tick 6
  // all three. Within a tick the order is that of creation.
  EXPECT_EQ(ticks, (std::vector<std::vector<int>>{{1}, {1, 2}, {1, 3}, {1, 2}, {1}, {1, 2, 3}}));
  // Six ticks leave the counter at 7, so it runs one ahead of the ticks already handled.
  EXPECT_EQ(pool.TickCounter(), 7);
  // Held, the ticks are ignored and the count stands.
  pool.Hold = 1;
  Tick();
  // Tick added a fresh row, so an empty last row shows that the handler was not called at all.
  EXPECT_TRUE(ticks.back().empty());
  EXPECT_EQ(pool.TickCounter(), 7);
  pool.Hold = 0;
  pool.UpdateBaseTimer(false);
  EXPECT_FALSE(pool.Active());
}

TEST_F(TimerPool, RepeatLimitsAndOwnEvents) {
  // The fourth argument limits the firings: with interval 1 and limit 2 this timer fires on ticks
  // 1 and 2, then disables itself and no longer counts as active.
  auto* limited = new TVmrTimer(&pool, 5, 1, 2);
  auto* own = new TVmrTimer(&pool, 6, 2);
  int ownTicks = 0;
  // A timer's own event takes the place of the pool's, which is why ident 6 never shows up in the
  // rows. The sender is still the pool, not the timer.
  own->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &pool);
    ++ownTicks;
  };
  Record();
  pool.UpdateBaseTimer(true);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(ticks, (std::vector<std::vector<int>>{{5}, {5}, {}, {}}));
  EXPECT_FALSE(limited->Enabled);
  EXPECT_EQ(limited->FireCount, 2);
  EXPECT_EQ(ownTicks, 2);
  EXPECT_EQ(pool.ActiveTimerCount(), 1);
  // Without any event a timer only counts.
  pool.OnTimer = nullptr;
  own->OnTimer = nullptr;
  Tick();
  Tick();
  // Two firings came from ticks 2 and 4. Of the two further ticks only the sixth is a multiple of
  // 2, so the count goes from 2 to 3 even with no handler set.
  EXPECT_EQ(own->FireCount, 3);
  // The count starts again at 0 past its largest value.
  own->FireCount = INT32_MAX;
  Tick();
  Tick();
  // Ticks 7 and 8 bring one firing, on tick 8, and that one step takes INT32_MAX to 0 instead of
  // overflowing.
  EXPECT_EQ(own->FireCount, 0);
  delete own;
  EXPECT_EQ(pool.TimerCount(), 1) << "a freed timer leaves its pool";
}

TEST_F(TimerPool, AFailingHandlerStopsNothing) {
  new TVmrTimer(&pool, 1, 1);
  int calls = 0;
  // Only the first call throws. The exception has to end up in Application->OnException, with the
  // busy state cleared, or the second tick would not reach the handler.
  pool.OnTimer = [&](TObject*, uint16_t, int32_t) {
    if (++calls == 1) throw Exception("handler failed");
  };
  std::vector<std::string> caught;
  Application->OnException = [&](TObject*, std::exception& e) { caught.push_back(e.what()); };
  pool.UpdateBaseTimer(true);
  Tick();
  EXPECT_FALSE(pool.Busy());
  Tick();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(caught, std::vector<std::string>{"handler failed"});
}

TEST_F(TimerPool, IntervalChangesOnlyWhileLoadingAndNothingStartsWithoutTimers) {
  pool.SetMinInterval(10);
  // Outside loading the setter is ignored without an error, so the value from the constructor
  // stands.
  EXPECT_EQ(pool.MinInterval(), 60000);
  pool.SetState(csLoading, true);
  pool.SetMinInterval(10);
  pool.SetState(csLoading, false);
  EXPECT_EQ(pool.MinInterval(), 10);
  pool.UpdateBaseTimer(true);
  EXPECT_FALSE(pool.Active()) << "no enabled timer";
  // Starting an empty pool still creates its window; only the timer itself is held back. A pool in
  // design mode, below, does not even get the window, although it has a timer.
  EXPECT_NE(pool.Window(), nullptr);
  TVmrTimerPool designed(nullptr);
  designed.SetDesigning(true);
  new TVmrTimer(&designed, 1, 1);
  designed.UpdateBaseTimer(true);
  EXPECT_EQ(designed.Window(), nullptr);
}

TEST_F(TimerPool, RunsOnARealTimer) {
  TVmrTimerPool fast(nullptr, 10);
  new TVmrTimer(&fast, 1, 1);
  int fired = 0;
  fast.OnTimer = [&](TObject*, uint16_t, int32_t) { ++fired; };
  fast.UpdateBaseTimer(true);
  // Real WM_TIMER messages arrive only while messages are pumped. The test waits for at least 3
  // firings, since one round of pumping may deliver more.
  EXPECT_TRUE(PumpUntil([&] { return fired >= 3; }));
  fast.FreeAllTimers();
  EXPECT_EQ(fast.TimerCount(), 0);
  EXPECT_FALSE(fast.Active());
}

// ---- Window hooks -------------------------------------------------------------------------
constexpr UINT kProbe = WM_USER + 77;

// Records the probe message as it passes OwnerWndProc, and as the application window shows
// it to the hook.
class TRecorder : public TVmrWndProcComponent {
 public:
  explicit TRecorder(TComponent* owner) : TVmrWndProcComponent(owner) {}
  // The probe is noted before the inherited method decides what becomes of it; the inherited call
  // is what carries messages on to the owner's former procedure.
  void OwnerWndProc(TMessage& message) override {
    if (message.Msg == kProbe) seen.push_back(message.Msg);
    TVmrWndProcComponent::OwnerWndProc(message);
  }
  bool AppMessageHook(TMessage& message) override {
    if (message.Msg == kProbe) appSeen.push_back(message.Msg);
    return false;
  }
  // Two lists keep the routes apart: seen for the owner's window, appSeen for the application
  // window.
  std::vector<UINT> seen, appSeen;
};

class Hooks : public FormTest {
 protected:
  // A spy as the form's own procedure, so that what passes on can be seen.
  void Spy(TControl* control) {
    // The former procedure is copied into the lambda, so the chain still works after Spy has
    // returned. Call Spy before hooking, so that the hook sits in front of the spy and passes
    // messages to it.
    TWndMethod original = control->WindowProc;
    control->WindowProc = [this, original](TMessage& m) {
      if (m.Msg == kProbe || m.Msg == WM_DESTROY) passed.push_back(m.Msg);
      original(m);
      // Set after the original procedure has run, so that it cannot overwrite the value. A sender
      // that gets 42 back knows the message came all the way through.
      if (m.Msg == kProbe) m.Result = 42;
    };
  }
  // Counts probes alone, because passed also collects the WM_DESTROY of a recreated window.
  int Probes() const { return static_cast<int>(std::count(passed.begin(), passed.end(), kProbe)); }
  std::vector<UINT> passed;
};

TEST_F(Hooks, MessagesPassTheComponentOnTheirWayToTheForm) {
  Spy(form);
  auto* recorder = new TRecorder(form);
  EXPECT_EQ(recorder->MDIKind(), 0);
  EXPECT_FALSE(recorder->IsHooked());
  recorder->StartHook();
  ASSERT_TRUE(recorder->IsHooked());
  EXPECT_EQ(SendMessageA(form->Handle(), kProbe, 0, 0), 42);
  EXPECT_EQ(recorder->seen, std::vector<UINT>{kProbe});
  EXPECT_EQ(passed, std::vector<UINT>{kProbe});
  SendMessageA(form->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hooked"));
  EXPECT_EQ(form->GetText(), "hooked");

  recorder->Ignoring = true;
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(Probes(), 1) << "dropped while ignoring";
  recorder->Ignoring = false;
  // Cleared so that the next size check counts only the probe sent to the new window.
  recorder->seen.clear();

  // A new window is hooked again.
  const HWND old = form->Handle();
  form->RecreateWnd();
  EXPECT_NE(form->Handle(), old);
  EXPECT_TRUE(recorder->IsHooked());
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(recorder->seen.size(), 1u);

  // Unhooked, the form's procedure is back; silently, it stays as it is once.
  recorder->StopHook();
  EXPECT_FALSE(recorder->IsHooked());
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(recorder->seen.size(), 1u);
  // Three probes got through: the first one, the one after RecreateWnd and the one after StopHook.
  // The one sent while ignoring did not.
  EXPECT_EQ(Probes(), 3);
  // Silently, the window is left as it is: its procedure goes back by other means.
  const TWndMethod spy = form->WindowProc;
  recorder->StartHook();
  recorder->Silent = true;
  recorder->UnhookOwner();
  // Silent holds for a single unhooking and resets itself.
  EXPECT_FALSE(recorder->Silent);
  EXPECT_FALSE(recorder->IsHooked());
  // The silent unhook did not restore WindowProc, so this must happen before the delete; otherwise
  // the form would go on calling into a freed recorder.
  form->WindowProc = spy;
  delete recorder;
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(Probes(), 4);
}

TEST_F(Hooks, DisabledOrDesignedOwnersStayUnhooked) {
  auto* recorder = new TRecorder(form);
  recorder->Enabled = false;
  recorder->StartHook();
  EXPECT_FALSE(recorder->IsHooked());
  recorder->Enabled = true;
  form->SetDesigning(true);
  // A designed owner is refused unless DesignEnabled is set. HookOwner also returns false when the
  // hook is already in place, so false alone does not mean unhooked; ask IsHooked for that.
  EXPECT_FALSE(recorder->HookOwner());
  recorder->DesignEnabled = true;
  EXPECT_TRUE(recorder->HookOwner());
  EXPECT_FALSE(recorder->HookOwner()) << "hooked already";
  recorder->DesignEnabled = false;
  recorder->SetDesigning(true);
  // With DesignEnabled off again and the recorder itself in design mode, this call removes the
  // hook that was set above.
  recorder->DesignModeChanged();
  EXPECT_FALSE(recorder->IsHooked());
  form->SetDesigning(false);
  TComponent plain(nullptr);
  TRecorder unowned(&plain);
  EXPECT_FALSE(unowned.HookOwner());
  EXPECT_EQ(unowned.OwnerWindow(), nullptr);
}

TEST_F(Hooks, AnMdiParentsClientWindowIsHooked) {
  form->SetFormStyle(fsMDIForm);
  form->HandleNeeded();  // an MDI parent's window comes with its client window
  HWND client = form->ClientHandle();
  ASSERT_NE(client, nullptr);
  // The client window is compared by its raw window procedure, as the hook replaces that one here
  // and not the form's WindowProc. The saved value shows later that unhooking put it back.
  const LONG_PTR clientProc = GetWindowLongPtrA(client, GWLP_WNDPROC);
  Spy(form);
  auto* recorder = new TRecorder(form);
  EXPECT_EQ(recorder->MDIKind(), 2);
  EXPECT_EQ(recorder->OwnerWindow(), client);
  ASSERT_TRUE(recorder->HookOwner());
  EXPECT_NE(GetWindowLongPtrA(client, GWLP_WNDPROC), clientProc);
  SendMessageA(client, kProbe, 0, 0);
  EXPECT_EQ(recorder->seen, std::vector<UINT>{kProbe});
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(recorder->seen.size(), 1u) << "the form itself is not hooked";
  recorder->UnhookOwner();
  EXPECT_EQ(GetWindowLongPtrA(client, GWLP_WNDPROC), clientProc);

  // With HandleMDI the form itself.
  recorder->HandleMDI = true;
  ASSERT_TRUE(recorder->HookOwner());
  SendMessageA(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(recorder->seen.size(), 2u);
  EXPECT_EQ(GetWindowLongPtrA(client, GWLP_WNDPROC), clientProc);
  recorder->UnhookOwner();

  // A client window destroyed while hooked leaves nothing behind.
  recorder->HandleMDI = false;
  ASSERT_TRUE(recorder->HookOwner());
  DestroyWindow(client);
  EXPECT_FALSE(recorder->IsHooked());
}

TEST_F(Hooks, AnMdiChildUnhooksAtItsEndAndPassesItOn) {
  TForm parent(nullptr);  // an MDI child's window needs an MDI parent's client window
  parent.SetFormStyle(fsMDIForm);
  parent.HandleNeeded();
  form->SetFormStyle(fsMDIChild);
  Spy(form);
  auto* recorder = new TRecorder(form);
  EXPECT_EQ(recorder->MDIKind(), 1);
  ASSERT_TRUE(recorder->HookOwner());
  form->RecreateWnd();  // the old window's end unhooks; the new window is hooked again
  EXPECT_TRUE(recorder->IsHooked());
  // RecreateWnd has already sent a WM_DESTROY through the spy; without clearing, the check below
  // would find two.
  passed.clear();
  DestroyWindow(form->Handle());
  EXPECT_FALSE(recorder->IsHooked());
  // The hook goes away during this very message, yet the form still receives it, and exactly once.
  EXPECT_EQ(passed, std::vector<UINT>{WM_DESTROY});
  // The parent is a local and is destroyed at the end of the test, so the child has to go first.
  // The pointer is then nulled so that the fixture is not left with a dangling one.
  delete form;  // before its parent
  form = nullptr;
}

TEST_F(Hooks, TheApplicationWindowToo) {
  auto* recorder = new TRecorder(form);
  recorder->HandleApplication = true;
  ASSERT_TRUE(recorder->HookOwner());
  EXPECT_TRUE(recorder->ApplicationHooked());
  SendMessageA(Application->Handle(), kProbe, 0, 0);
  EXPECT_EQ(recorder->appSeen, std::vector<UINT>{kProbe});
  delete recorder;  // unhooks first
  // If the deleted recorder were still registered with the application, this probe would call into
  // freed memory.
  SendMessageA(Application->Handle(), kProbe, 0, 0);
}

TEST_F(Hooks, AThemeManagerWithAnOwnerPassesMessagesOn) {
  Spy(form);
  auto* manager = new TVmrXPThemeManager(form);
  ASSERT_TRUE(manager->HookOwner());
  EXPECT_EQ(SendMessageA(form->Handle(), kProbe, 0, 0), 42);
  SendMessageA(form->Handle(), WM_THEMECHANGED, 0, 0);
  SendMessageA(form->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("themed"));
  EXPECT_EQ(form->GetText(), "themed");
  // The spy notes only the probe and WM_DESTROY, so the theme and text messages are not expected
  // here.
  EXPECT_EQ(passed, std::vector<UINT>{kProbe});
}

// ---- INI control --------------------------------------------------------------------------
TEST(IniCtrl, NamesTargetsAndLimits) {
  TVmrIniCtrl ini(nullptr);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  ini.SetIniFile("settings");
  EXPECT_EQ(ini.IniFile(), "settings.INI");
  ini.SetIniFile("keep.cfg");
  // The extension is added only to a name that has none.
  EXPECT_EQ(ini.IniFile(), "keep.cfg");
  ini.IniPrefix = ppFixed;
  EXPECT_EQ(ini.ResolveIniName(), "keep.cfg");
  ini.IniPrefix = ppProgram;
  EXPECT_EQ(ini.ResolveIniName(), AppFolder() + "keep.cfg");
  ini.SetIniFile("");
  // An empty name falls back to the program's own path with .INI as its extension.
  EXPECT_EQ(ini.ResolveIniName(), ChangeFileExt(ProgramFileName(), ".INI"));

  ini.SetTarget(itMemIniFile);
  ASSERT_NE(ini.MemIniFile(), nullptr);
  EXPECT_EQ(ini.MemIniFile()->FileName(), ChangeFileExt(ProgramFileName(), ".INI"));
  ini.SetIniFile("other");
  // Renaming while the memory INI exists moves it to the new name at once; leaving the target,
  // below, drops the object.
  EXPECT_EQ(ini.MemIniFile()->FileName(), AppFolder() + "other.INI");
  ini.SetTarget(itAuto);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  EXPECT_EQ(ini.MemIniFile(), nullptr);

  ini.SetMaxEntries(40);
  ini.SetAlphaCounter(true);
  // Switching the alphabetic counter on cuts an existing 40 down to 26, and later values are
  // capped the same way: 27 becomes 26, while 5 stays.
  EXPECT_EQ(ini.MaxEntries(), 26);
  ini.SetMaxEntries(27);
  EXPECT_EQ(ini.MaxEntries(), 26);
  ini.SetMaxEntries(5);
  EXPECT_EQ(ini.MaxEntries(), 5);
  ini.SetNetUser(true);
  EXPECT_EQ(ini.User, ini.QueryUserName());
  EXPECT_FALSE(ini.User.empty());
}

// Another program holds the file, sharing nothing: the memory INI is there, empty, and never
// writes over the file.
TEST(IniCtrl, AFileThatCannotBeReadIsKeptAsItWas) {
  TVmrIniCtrl ini(nullptr);
  ini.IniPrefix = ppFixed;
  const std::string name = test_support::temp_path("aux_locked").string() + ".INI";
  const std::string held = "[Kept]\r\nK=1\r\n";
  TStringList lines;
  lines.SetText(held);
  lines.SaveToFile(name);
  ini.SetIniFile(name);
  // Share mode 0 makes any other attempt to open the file fail until the handle is closed.
  HANDLE lock = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_THROW(ini.SetTarget(itMemIniFile), EFOpenError);
  CloseHandle(lock);
  ASSERT_NE(ini.MemIniFile(), nullptr);
  EXPECT_EQ(ini.MemIniFile()->ReadString("Kept", "K", "none"), "none");
  ini.MemIniFile()->WriteString("Mine", "K", "2");
  // The lock is already gone, so the refusal comes from the INI object itself: after a failed load
  // it will not replace contents it never read.
  EXPECT_THROW(ini.MemIniFile()->UpdateFile(), EFCreateError);
  lines.LoadFromFile(name);
  EXPECT_EQ(lines.Text(), held);
  std::filesystem::remove(name);
}

TEST(IniCtrl, EncodesPerMode) {
  TVmrIniCtrl ini(nullptr);
  const std::string value = "Secret \xe9 value";
  EXPECT_EQ(ini.EncodeValue(value), KeyedEncode(value, 31406));
  ini.CryptMode = icmTextKey;
  const std::string text = ini.EncodeValue(value);
  // The text mode puts the six-bit encoding on top of the keyed one, so decoding has to undo them
  // in reverse order.
  EXPECT_EQ(text, SixBitEncode(KeyedEncode(value, 31406)));
  EXPECT_EQ(ini.DecodeValue(text), value);
  ini.CryptMode = icmCustom;
  EXPECT_EQ(ini.EncodeValue(value), value) << "no handler: unchanged";
  ini.OnEncodeString = [](TObject*, std::string& data) { data = "<" + data + ">"; };
  // Strips the first and last character, so it needs input that carries both brackets: for "<x>"
  // it takes one character from index 1.
  ini.OnDecodeString = [](TObject*, std::string& data) { data = data.substr(1, data.size() - 2); };
  EXPECT_EQ(ini.EncodeValue("x"), "<x>");
  EXPECT_EQ(ini.DecodeValue("<x>"), "x");
  ini.CryptMode = icmKey;
  ini.EncKey = 7;
  EXPECT_EQ(ini.DecodeValue(ini.EncodeValue(value)), value);
}

// ---- Application object -------------------------------------------------------------------
TEST(ApplicationObject, HoldsItsSettingsAndMakesNoWindow) {
  TVmrApplication app;
  EXPECT_EQ(app.Options, 0x36);
  EXPECT_EQ(app.MaskText, "#tdl");
  EXPECT_EQ(app.LogFileName(), ChangeFileExt(ProgramFileName(), ".LOG"));
  EXPECT_FALSE(FileExists(app.LogFileName())) << "the log is named, never written";
  EXPECT_NE(app.Mutex(), nullptr);
  EXPECT_FALSE(app.PreviousInstance());
  EXPECT_EQ(app.TimerPool()->MinInterval(), 50);
  EXPECT_EQ(app.TimerPool()->Window(), nullptr);
  EXPECT_NE(app.IniCtrl(), nullptr);
  EXPECT_GT(app.TimerFrequency(), 0);
  EXPECT_GT(app.CheckWidth(), 0);
  EXPECT_GT(app.CheckHeight(), 0);
  // The same program again finds the mutex.
  TVmrApplication second;
  EXPECT_TRUE(second.PreviousInstance());

  app.SetLogFileName("trace.txt");
  EXPECT_EQ(app.LogFileName(), AppFolder() + "trace.txt");
  app.SetLogFileName("C:\\logs\\trace");
  // With the default prefix the given folder is dropped and only the file name is kept, placed in
  // the program's folder. With ppFixed, below, the full path is kept.
  EXPECT_EQ(app.LogFileName(), AppFolder() + "trace.LOG");
  app.LogPrefix = ppFixed;
  app.SetLogFileName("C:\\logs\\trace");
  EXPECT_EQ(app.LogFileName(), "C:\\logs\\trace.LOG");
  app.SetLogFileName("   ");
  // A name of blanks counts as empty and gives the default, even with ppFixed.
  EXPECT_EQ(app.LogFileName(), ChangeFileExt(ProgramFileName(), ".LOG"));
}

TEST(ApplicationObject, ThemesNeedTheLibraryAndAnActiveTheme) {
  TVmrApplication app;
  ThemeLibraryLoaded = false;
  EXPECT_FALSE(app.ThemesAvailable());
  EXPECT_FALSE(app.ThemesInUse());
  // Asking for themes does not override the missing library: the request and the later
  // initialisation both leave them off.
  app.SetThemesInUse(true);
  app.InitThemeUse();
  EXPECT_FALSE(app.ThemesInUse());
}

class ThemeBroadcast : public FormTest {};

TEST_F(ThemeBroadcast, ReachesVisibleFormsAndTheirWindowedControls) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  std::vector<std::string> log;
  auto watch = [&log](TControl* control, const std::string& name) {
    // Name and former procedure are copied because the new procedure outlives this call; the log
    // is shared by reference so both controls write into one sequence. Each entry is made before
    // passing on, so the order is that of arrival.
    TWndMethod original = control->WindowProc;
    control->WindowProc = [&log, name, original](TMessage& m) {
      if (m.Msg == CM_VMRTHEMECHANGED) log.push_back(name + " library");
      if (m.Msg == WM_THEMECHANGED) log.push_back(name + " system");
      original(m);
    };
  };
  watch(form, "form");
  watch(edit, "edit");
  form->Show();
  TVmrApplication app;
  app.BroadcastThemeChange();
  // The library's notice goes to the form's controls, the system's to them and the form.
  EXPECT_EQ(log, (std::vector<std::string>{"edit library", "edit system", "form system"}));
  log.clear();
  app.LibraryOnlyThemes = true;
  app.BroadcastThemeChange();
  // LibraryOnlyThemes removes only the system message to the form; the edit still gets both.
  EXPECT_EQ(log, (std::vector<std::string>{"edit library", "edit system"}));
  log.clear();
  form->Hide();
  app.BroadcastThemeChange();
  // A hidden form is skipped together with its controls.
  EXPECT_TRUE(log.empty());
}
}  // namespace
