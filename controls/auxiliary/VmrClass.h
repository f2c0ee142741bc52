// The library's run-time objects: the timer pool (many logical timers served by one window
// timer of a hidden window) and the application object that the start-up makes once per
// process, with its named mutex, timer pool, INI control and theme switches.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "VmrCustomComponent.h"
#include "VmrIniCtrl.h"
#include "VmrUtils.h"

class TVmrTimerPool;

using TVmrTimerInterval = uint16_t;
CLASSLIB_EVENT(TVmrTimerPoolEvent, void(TObject* Sender, uint16_t Ident, int32_t Counter));

// One logical timer: it fires every Interval base ticks of its pool while enabled, and
// disables itself after RepeatLimit firings (0: no limit). It joins its pool when made and
// leaves it when freed.
class TVmrTimer : public TObject {
  CLASSLIB_CLASS(TVmrTimer, TObject)
  TVmrTimer(TVmrTimerPool* pool, uint16_t ident, int32_t interval, int32_t repeatLimit = 0);
  ~TVmrTimer() override;

  TVmrTimerPool* Pool() const { return pool_; }
  int32_t Interval() const { return interval_; }
  // Counts a firing and calls OnTimer (sender the pool), or else the pool's OnTimer.
  void Tick();

  bool Enabled = true;
  uint16_t Ident;
  int32_t RepeatLimit;
  int32_t FireCount = 0;
  TNotifyEvent OnTimer;

 private:
  TVmrTimerPool* pool_;
  int32_t interval_;
};

class TVmrTimerPool : public TVmrCustomComponent {
  CLASSLIB_CLASS(TVmrTimerPool, TVmrCustomComponent)
  explicit TVmrTimerPool(TComponent* owner) : TVmrTimerPool(owner, 1000) {}
  TVmrTimerPool(TComponent* owner, TVmrTimerInterval interval);
  ~TVmrTimerPool() override;
  static void Publish(TPublisher<TVmrTimerPool>& p);

  // The window timer's period in milliseconds; changed only while loading or designing.
  TVmrTimerInterval MinInterval() const { return minInterval_; }
  void SetMinInterval(TVmrTimerInterval interval);

  // Starts (with an enabled timer) or stops the window timer, making the hidden window on
  // first use. EOutOfResources "Not enough timers available" when the system has none.
  void UpdateBaseTimer(bool enable);
  int ActiveTimerCount() const;
  // One base tick: each enabled timer whose interval divides the tick count fires, in list
  // order. Nothing while Hold is not 0.
  void DispatchTicks();
  // Stops the window timer and frees every timer.
  void FreeAllTimers();
  // The hidden window's messages: WM_TIMER dispatches (handlers' exceptions go to the
  // application's handler), everything else goes to the default procedure.
  void PoolWndProc(TMessage& message);

  int TimerCount() const { return static_cast<int>(timers_.size()); }
  TVmrTimer* Timers(int index) const { return timers_[size_t(index)]; }
  HWND Window() const { return window_; }
  bool Active() const { return active_; }
  bool Busy() const { return busy_; }
  int32_t TickCounter() const { return tickCounter_; }

  uint8_t Hold = 0;
  TVmrTimerPoolEvent OnTimer;

 private:
  friend class TVmrTimer;
  static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  TVmrTimerInterval minInterval_;
  std::vector<TVmrTimer*> timers_;
  HWND window_ = nullptr;
  bool active_ = false;
  bool busy_ = false;
  int32_t tickCounter_ = 0;
};

// Theme-change notice to the library's controls.
inline constexpr UINT CM_VMRTHEMECHANGED = 0xB0D6;

class TVmrApplication : public TComponent {
  CLASSLIB_CLASS(TVmrApplication, TComponent)
  // Works out the log file name, takes the program's named mutex (its file name in upper
  // case) and notes whether another process holds it, then makes the timer pool (50 ms) and
  // the INI control and measures the check-box glyph. No window, timer or file is made.
  TVmrApplication();
  ~TVmrApplication() override;

  // The theme library is loaded and the system's theme is active.
  bool ThemesAvailable() const;
  bool ThemesInUse() const { return themesInUse_ && ThemesAvailable(); }
  // Switches the library's use of themes and tells every visible form.
  void SetThemesInUse(bool value);
  void InitThemeUse() { themesInUse_ = ThemesAvailable(); }
  void BroadcastThemeChange();
  // An empty or blank name is the program's name with ".LOG"; a name without extension gets
  // ".LOG"; it lies in the log folder (as given with ppFixed). Nothing is written to it.
  void SetLogFileName(const std::string& name);
  const std::string& LogFileName() const { return logFileName_; }

  TVmrIniCtrl* IniCtrl() const { return iniCtrl_.get(); }
  TVmrTimerPool* TimerPool() const { return timerPool_.get(); }
  HANDLE Mutex() const { return mutex_; }
  bool PreviousInstance() const { return previousInstance_; }
  int64_t TimerFrequency() const { return timerFrequency_; }
  int CheckWidth() const { return checkWidth_; }
  int CheckHeight() const { return checkHeight_; }

  // Bit 0 set: the drawing routines realize a bitmap's palette only on displays of more
  // than 8 bits per pixel.
  uint8_t Options = 0x36;
  std::string MaskText = "#tdl";
  TVmrPathPrefix LogPrefix = ppProgram;
  int32_t LogSizeLimit = -1;
  // When set, theme changes leave the class library's own controls alone.
  bool LibraryOnlyThemes = false;

 private:
  std::unique_ptr<TVmrIniCtrl> iniCtrl_;
  std::unique_ptr<TVmrTimerPool> timerPool_;
  std::string logFileName_;
  HANDLE mutex_ = nullptr;
  bool previousInstance_ = false;
  bool themesInUse_ = true;
  int64_t timerFrequency_ = 0;
  int checkWidth_ = 0, checkHeight_ = 0;
};

// Made by the library's start-up (VmrUnits.h): whether the theme library loaded, and the
// application object (null outside start-up and shutdown).
extern bool ThemeLibraryLoaded;
extern TVmrApplication* GlobalApplication;

// Whether this code runs inside a dynamic library rather than the program itself.
bool ModuleIsLibrary();
