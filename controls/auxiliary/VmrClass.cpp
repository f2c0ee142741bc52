/*
 * Runs many logical timers from one window timer and keeps the process-wide application state.
 * WM_TIMER reaches WindowProc, which finds the pool in the window's user data and passes the
 * message to PoolWndProc; DispatchTicks then calls Tick on the timers that are due. Creating a
 * timer only registers it, so UpdateBaseTimer must be called for ticks to start. The application
 * object owns a pool and an INI control, and a change of its theme switch is passed on to the
 * visible forms.
 */
#include "VmrClass.h"

#include <algorithm>
#include <climits>

#include "Forms.h"
#include "KsqXPVS.h"

CLASSLIB_IMPLEMENT(TVmrTimer)
CLASSLIB_IMPLEMENT(TVmrTimerPool)
CLASSLIB_IMPLEMENT(TVmrApplication)

bool ThemeLibraryLoaded = false;
TVmrApplication* GlobalApplication = nullptr;

namespace {
constexpr UINT_PTR kBaseTimer = 1;
constexpr const char* kPoolWindowClass = "TVmrTimerPoolWindow";
constexpr int kCheckBoxesBitmap = 32759;  // OBM_CHECKBOXES: 4 glyphs across, 3 down
constexpr DWORD kThemeNonClientAndControls = 3;

// Counters run up to their largest value and start again at 0, without a signed overflow.
int32_t NextCount(int32_t count) { return count == INT32_MAX ? 0 : count + 1; }

void RegisterPoolWindowClass(WNDPROC procedure) {
  WNDCLASSA wc{};
  // The class is registered once per module; a later pool finds it and leaves it as it is.
  if (GetClassInfoA(ClasslibInstance(), kPoolWindowClass, &wc)) return;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ClasslibInstance();
  wc.lpszClassName = kPoolWindowClass;
  RegisterClassA(&wc);
}

// Clears a flag however the scope ends.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { flag_ = false; }

 private:
  bool& flag_;
};
}  // namespace

bool ModuleIsLibrary() {
  HMODULE module = nullptr;
  // The function's own address identifies the module containing this code. The reference count is
  // left unchanged, so there is no handle to release.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleIsLibrary), &module);
  return module != GetModuleHandleA(nullptr);
}

// ---- TVmrTimer ----------------------------------------------------------------------------
TVmrTimer::TVmrTimer(TVmrTimerPool* pool, uint16_t ident, int32_t interval, int32_t repeatLimit)
    : Ident(ident), RepeatLimit(repeatLimit), pool_(pool), interval_(std::max(interval, 1)) {
  // The pool holds plain pointers and deletes whatever is still listed in FreeAllTimers, so a
  // timer must be created on the heap.
  pool_->timers_.push_back(this);
}

// A freed timer leaves its pool, so that freeing every timer ends.
TVmrTimer::~TVmrTimer() {
  auto& timers = pool_->timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TVmrTimer::Tick() {
  if (!Enabled) return;
  FireCount = NextCount(FireCount);
  // The timer is disabled before its handler runs, so the handler already sees the final state and
  // may enable it again. With a limit of 3, the third firing is the last.
  if (FireCount == RepeatLimit) Enabled = false;
  if (OnTimer) OnTimer(pool_);
  else pool_->OnTimer(pool_, Ident, FireCount);
}

// ---- TVmrTimerPool ------------------------------------------------------------------------
TVmrTimerPool::TVmrTimerPool(TComponent* owner, TVmrTimerInterval interval)
    : TVmrCustomComponent(owner), minInterval_(interval) {}

TVmrTimerPool::~TVmrTimerPool() {
  // The timers must go while the pool still exists, because their destructors edit its list.
  FreeAllTimers();
  if (window_) DestroyWindow(window_);
}

void TVmrTimerPool::Publish(TPublisher<TVmrTimerPool>& p) {
  using T = TVmrTimerPool;
  p.Property("About", &T::About, &T::About);
  p.Property("MinInterval", &T::MinInterval, &T::SetMinInterval).Default(1000);
  p.Event("OnTimer", &T::OnTimer);
}

void TVmrTimerPool::SetMinInterval(TVmrTimerInterval interval) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) minInterval_ = interval;
}

// Every call outside design mode stops the window timer and, if it is to run, starts it anew with
// the tick count back at 1. Call it again after adding or enabling a timer if the pool was idle.
void TVmrTimerPool::UpdateBaseTimer(bool enable) {
  if (ComponentState().Contains(csDesigning)) return;
  if (enable && !window_) {
    RegisterPoolWindowClass(&TVmrTimerPool::WindowProc);
    window_ =
        CreateWindowExA(0, kPoolWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ClasslibInstance(), nullptr);
    // Messages sent during window creation arrive before this pointer is set, and WindowProc gives
    // those to the default procedure.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // Marked inactive before the restart, so a failing SetTimer leaves the pool correctly reported
  // as stopped.
  active_ = false;
  if (window_) KillTimer(window_, kBaseTimer);
  if (!enable || ActiveTimerCount() == 0) return;
  if (!SetTimer(window_, kBaseTimer, minInterval_, nullptr)) throw EOutOfResources("Not enough timers available");
  // Counting from 1 makes a timer wait its full interval: with a 50 ms period and an interval of
  // 20, it first fires on the 20th tick, after about one second.
  tickCounter_ = 1;
  active_ = true;
}

int TVmrTimerPool::ActiveTimerCount() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](TVmrTimer* t) { return t->Enabled; }));
}

void TVmrTimerPool::DispatchTicks() {
  // The tick count stands still as well, so after a hold the intervals continue where they
  // stopped.
  if (Hold != 0) return;
  // By index: a handler may free timers.
  for (size_t i = 0; i < timers_.size(); ++i) {
    TVmrTimer* timer = timers_[i];
    // The constructor raises intervals to at least 1, so this division never meets a zero.
    if (timer->Enabled && tickCounter_ % timer->Interval() == 0) timer->Tick();
  }
  tickCounter_ = NextCount(tickCounter_);
}

void TVmrTimerPool::FreeAllTimers() {
  if (window_) KillTimer(window_, kBaseTimer);
  active_ = false;
  while (!timers_.empty()) delete timers_.back();
}

void TVmrTimerPool::PoolWndProc(TMessage& message) {
  if (message.Msg != WM_TIMER) {
    message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
    return;
  }
  // A handler that runs its own message loop, such as a modal dialog, can receive further WM_TIMER
  // messages; these are dropped rather than nested.
  if (busy_) return;
  // Cleared however the dispatch ends: one failing handler must not stop every timer.
  BusyScope busy(busy_);
  try {
    DispatchTicks();
  } catch (...) {
    // Exceptions must not pass out of a window procedure into the system, so they end here.
    HandleCaughtException(this);
  }
}

LRESULT CALLBACK TVmrTimerPool::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* pool = reinterpret_cast<TVmrTimerPool*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!pool) return DefWindowProcA(window, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  pool->PoolWndProc(message);
  return message.Result;
}

// ---- TVmrApplication ----------------------------------------------------------------------
TVmrApplication::TVmrApplication()
    : TComponent(nullptr),
      iniCtrl_(std::make_unique<TVmrIniCtrl>(nullptr)),
      timerPool_(std::make_unique<TVmrTimerPool>(nullptr, 50)) {
  SetLogFileName("");
  if (!ComponentState().Contains(csDesigning) && !ModuleIsLibrary()) {
    const std::string name = ExtractFileName(AnsiUpperCase(ProgramFileName()));
    // Only the existence of the mutex matters, so it is created without being owned. Upper case
    // makes differently typed names of the program match, and the folder plays no part.
    mutex_ = CreateMutexA(nullptr, FALSE, name.c_str());
    // CreateMutexA returns a valid handle even if the mutex already existed; only the last error
    // tells the difference, so it must be read before any other system call.
    previousInstance_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
  }
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  timerFrequency_ = frequency.QuadPart;
  TBitmap glyphs;
  glyphs.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kCheckBoxesBitmap)));
  // The system bitmap is a grid of glyphs, so a bitmap of 52 by 39 would give a check box of 13 by
  // 13.
  checkWidth_ = glyphs.Width() / 4;
  checkHeight_ = glyphs.Height() / 3;
}

TVmrApplication::~TVmrApplication() {
  // Both objects are released before the mutex is closed, so a new instance still detects this one
  // while they shut down.
  iniCtrl_.reset();
  timerPool_.reset();
  if (mutex_ && !ModuleIsLibrary()) CloseHandle(mutex_);
}

void TVmrApplication::SetLogFileName(const std::string& name) {
  std::string file = IsBlankText(name) ? ChangeFileExt(ProgramFileName(), ".LOG") : name;
  if (ExtractFileExt(file).empty()) file += ".LOG";
  // Unless the prefix is ppFixed, a folder given in the name is discarded: "logs\run" becomes
  // "run.LOG" in the prefix's folder.
  logFileName_ = LogPrefix == ppFixed ? file : BuildPathPrefix(LogPrefix, true) + ExtractFileName(file);
}

bool TVmrApplication::ThemesAvailable() const {
  using IsThemeActive = BOOL(WINAPI*)();
  auto active = ThemeApi<IsThemeActive>(teIsThemeActive);
  return ThemeLibraryLoaded && active && active();
}

void TVmrApplication::SetThemesInUse(bool value) {
  // Switching on is ignored when no theme is available; switching off is always accepted.
  if (value == themesInUse_ || (value && !ThemesAvailable())) return;
  themesInUse_ = value;
  if (ComponentState().Contains(csDesigning) || !ThemeLibraryLoaded) return;
  if (Application) SendMessageA(Application->Handle(), WM_THEMECHANGED, 0, 0);
  using SetThemeAppProperties = void(WINAPI*)(DWORD);
  auto setProperties = ThemeApi<SetThemeAppProperties>(teSetThemeAppProperties);
  // These flags apply to the whole process, so switching off clears them only if the class
  // library's own controls are to follow. They are set before the broadcast, so that the forms
  // react to the new state.
  if (setProperties && value) setProperties(kThemeNonClientAndControls);
  else if (setProperties && !LibraryOnlyThemes) setProperties(0);
  BroadcastThemeChange();
}

namespace {
// WM_THEMECHANGED to every windowed control inside the control whose window exists, depth
// first in control order.
void SendThemeChanged(TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!child) continue;
    if (child->HandleAllocated()) SendMessageA(child->Handle(), WM_THEMECHANGED, 0, 0);
    // The descent continues even if this child has no window yet.
    SendThemeChanged(child);
  }
}
}  // namespace

void TVmrApplication::BroadcastThemeChange() {
  if (!Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form->Visible()) continue;
    TMessage message{CM_VMRTHEMECHANGED, 0, 0, 0};
    form->Broadcast(message);
    SendThemeChanged(form);
    if (!LibraryOnlyThemes) SendMessageA(form->Handle(), WM_THEMECHANGED, 0, 0);
  }
}
