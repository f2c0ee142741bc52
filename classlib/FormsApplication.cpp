// The application object: its window, message loop, idle and action updates, exceptions
// and message boxes; the application events; the classes the program registers at start.
#include "Forms.h"

#include <algorithm>

#include "ActnList.h"
#include "Buttons.h"
#include "CheckLst.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FormsInternal.h"
#include "Grids.h"
#include "ImgList.h"
#include "Menus.h"
#include "Spin.h"
#include "StdCtrls.h"
#include "Streaming.h"

using namespace forms_internal;

// ---- TApplication -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TApplication)
CLASSLIB_IMPLEMENT(TApplicationEvents)

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // The default title is the program's file name without folder or extension:
  // "C:\Tools\Viewer.exe" gives "Viewer". A path with no separator is kept whole, because npos + 1
  // wraps to 0, and a name with no dot is kept whole as well.
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of("\\/") + 1);
  title_ = name.substr(0, name.rfind('.'));
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = ClasslibInstance();
  wc.lpszClassName = "TApplication";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The result is not checked. When an earlier application object has already registered the
  // class, this call fails and the window below uses the existing registration.
  RegisterClassA(&wc);
  handle_ = CreateWindowExA(0, "TApplication", title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                            nullptr, ClasslibInstance(), nullptr);
  // Messages sent while CreateWindowExA runs arrive before this pointer is stored. WndProc finds
  // null for them and leaves them to the system.
  SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ApplicationHandle = handle_;
}

TApplication::~TApplication() {
  // The hint goes before the forms, so no hint is pending for a control that DestroyComponents is
  // about to delete.
  CancelHint();
  delete hintWindow_;
  hintWindow_ = nullptr;
  DestroyComponents();  // forms first, while the application window still owns them
  ApplicationHandle = nullptr;
  if (handle_) DestroyWindow(handle_);
}

LRESULT CALLBACK TApplication::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (!app) return DefWindowProcA(wnd, msg, wParam, lParam);
  // Hooks get this copy by reference and may change it for the hooks after them. The switch and
  // the default handling below still use the original parameters.
  TMessage m{msg, wParam, lParam, 0};
  try {
    // A copy: a hook may unhook itself or others.
    const std::vector<TWindowHook> hooks = app->windowHooks_;
    // Hooks run in the order they were added, and the first to return true ends the handling with
    // the Result it left. One unhooked during this loop is still called for the current message,
    // as it remains in the copy.
    for (const TWindowHook& hook : hooks)
      if (hook(m)) return m.Result;
    switch (msg) {
      case WM_CLOSE:
        // Closing the application window closes the main form, with its usual queries. Returning 0
        // keeps the default handling from destroying this window, which still owns the forms.
        if (app->mainForm_) app->mainForm_->Close();
        return 0;
      case WM_MEASUREITEM:
      case WM_DRAWITEM:
        if (HandleMenuOwnerDraw(m)) return m.Result;
        break;
      case WM_TIMER:
        if (wParam == kHintTimer) {
          // System timers repeat until killed, so both hint timers are stopped on their first tick
          // to act once.
          KillTimer(wnd, kHintTimer);
          app->hintTimer_ = 0;
          if (app->hintControl_) app->DoShowHint(app->hintControl_, app->hintMousePos_);
          return 0;
        }
        if (wParam == kHintHideTimer) {
          KillTimer(wnd, kHintHideTimer);
          app->HideHintWindow();
          return 0;
        }
        break;
      case WM_ACTIVATEAPP:
        if (wParam) {
          app->OnActivate(app);
          ForEachEvents([&](TApplicationEvents* e) { e->OnActivate(app); });
        } else {
          app->CancelHint();
          // Posted, for the message hooks of modal loops (a menu bar's keyboard mode ends).
          PostMessageA(wnd, CM_DEACTIVATE, 0, 0);
          app->OnDeactivate(app);
          ForEachEvents([&](TApplicationEvents* e) { e->OnDeactivate(app); });
        }
        break;
      default: break;
    }
  } catch (...) {
    // An exception must not leave a window procedure through the system's code that called it. It
    // is reported here, and the message gets 0 without default handling.
    app->HandleException(app);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

void TApplication::HookMainWindow(TWindowHook hook) { windowHooks_.push_back(std::move(hook)); }

// Without an equal hook in the list nothing happens. A hook added twice needs two calls to go
// away.
void TApplication::UnhookMainWindow(const TWindowHook& hook) {
  auto it = std::find(windowHooks_.begin(), windowHooks_.end(), hook);
  if (it != windowHooks_.end()) windowHooks_.erase(it);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextA(handle_, title.c_str());
}

// The loop ends once ProcessMessage has taken WM_QUIT. It also runs without a main form, and then
// only Terminate or another quit message ends it.
void TApplication::Run() {
  // Only a hidden main form is shown: showing it again would raise it over the windows shown
  // since, a floating tool window among them.
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

// Only posts the request: Terminated() stays false until ProcessMessage takes WM_QUIT from the
// queue, so code after this call still runs normally.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
  // A Unicode window's messages are taken and dispatched wide, so that its characters keep
  // what the 8-bit code page cannot hold.
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
  // Messages without a window, WM_QUIT among them, take the narrow path.
  const bool wide = msg.hwnd && IsWindowUnicode(msg.hwnd);
  if (!(wide ? PeekMessageW : PeekMessageA)(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // True is returned for WM_QUIT too, so HandleMessage does not go on to idle and wait for a
    // message that may never come.
    terminated_ = true;
    return true;
  }
  bool handled = false;
  try {
    OnMessage(msg, handled);
    if (!handled)
      ForEachEvents([&](TApplicationEvents* e) {
        // The walk over the event objects goes on after one has handled the message, so each call
        // tests the flag again.
        if (!handled) e->OnMessage(msg, handled);
      });
    // The order matters. IsHintMsg always answers false and is called for its effect; controls get
    // a key before the MDI shortcuts do. A key eaten by either skips TranslateMessage, so no
    // character message follows it. A message handled by OnMessage skips all of this, the hint's
    // cancelling included.
    if (!handled && !IsHintMsg(msg) && !IsKeyMsg(msg) && !IsMDIMsg(msg)) {
      TranslateMessage(&msg);
      if (wide) DispatchMessageW(&msg);
      else DispatchMessageA(&msg);
    }
  } catch (...) {
    HandleException(this);
  }
  return true;
}

// Empties the queue without idling or waiting. WM_QUIT does not stop this loop; it only sets the
// flag that Run tests.
void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const MSG&) {
  // A handler that wants more idle time sets done to false. Actions are then not updated and the
  // thread does not wait, so the loop comes straight back here while the queue is empty. Every
  // handler shares the one flag, and the last to write it decides.
  bool done = true;
  try {
    OnIdle(this, done);
    ForEachEvents([&](TApplicationEvents* e) { e->OnIdle(this, done); });
    if (done) UpdateActions();
  } catch (...) {
    HandleException(this);
  }
  if (done) WaitMessage();
}

void TApplication::UpdateActions() {
  if (!Screen) return;
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TCustomForm* form = Screen->Forms(f);
    if (!form->Visible()) continue;
    // Only components the form owns directly are visited. An action list updates its own actions;
    // a visible control is asked to start its own update.
    for (int i = 0; i < form->ComponentCount(); ++i) {
      if (auto* list = dynamic_cast<TCustomActionList*>(form->Components(i))) list->UpdateActions();
      else if (auto* c = dynamic_cast<TControl*>(form->Components(i)); c && c->Visible()) c->InitiateAction();
    }
  }
}

// Returns false unless the handler sets the flag. TApplicationEvents objects have no such event
// and are not asked.
bool TApplication::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  OnActionExecute(action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* action) {
  bool handled = false;
  OnActionUpdate(action, handled);
  return handled;
}

// A key or a press ends the hint, also one still waiting out its pause: a drop-down the press
// opens would otherwise get the hint over it when the pause ends.
bool TApplication::IsHintMsg(const MSG& msg) {
  // The mouse range starts at WM_LBUTTONDOWN, one above WM_MOUSEMOVE, so moving the mouse does not
  // cancel the hint here, while releases and the wheel do.
  if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
      (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST) || msg.message == WM_NCLBUTTONDOWN)
    CancelHint();
  return false;
}

bool TApplication::IsMDIMsg(MSG& msg) {
  // The client handle is null unless the main form is an MDI frame, and then no key is translated.
  HWND client = mainForm_ ? mainForm_->ClientHandle() : nullptr;
  return client && TranslateMDISysAccel(client, &msg);
}

// Keys go to the control first as CN_* (shortcuts, dialog keys); a nonzero answer eats them.
bool TApplication::IsKeyMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  TWinControl* control = nullptr;
  // The focused window may belong to no control of the library, such as the edit window inside a
  // combo box. The search climbs the parents to the nearest one that does.
  for (HWND wnd = msg.hwnd; wnd && !control; wnd = GetParent(wnd)) control = TWinControl::FindControl(wnd);
  if (!control) return false;
  // The message number is shifted by CN_BASE, so WM_KEYDOWN arrives as CN_BASE + WM_KEYDOWN and
  // the control can tell this first offer from the ordinary message dispatched later.
  return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

void TApplication::Minimize() {
  // The window is touched only if it exists already. The events fire either way.
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  OnMinimize(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnMinimize(this); });
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_RESTORE);
  OnRestore(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnRestore(this); });
}

void TApplication::BringToFront() {
  if (mainForm_ && mainForm_->HandleAllocated()) SetForegroundWindow(mainForm_->Handle());
}

void TApplication::HandleException(TObject* sender) {
  // Works only inside a catch block, as its callers use it; elsewhere there is no current
  // exception and nothing happens. Rethrowing it lets the branches below sort it by type.
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
    // Silent by design.
  } catch (std::exception& e) {
    bool handled = false;
    if (OnException) {
      OnException(sender, e);
      // Having a handler assigned counts as handling, whatever it does. The event objects are told
      // even when OnException has run, and the message box appears only if nobody had a handler.
      handled = true;
    }
    ForEachEvents([&](TApplicationEvents* ev) {
      if (ev->OnException) {
        ev->OnException(sender, e);
        handled = true;
      }
    });
    if (!handled) ShowException(e);
  } catch (...) {
    // Something thrown that is not a std::exception goes straight to the box, since the handlers
    // take a std::exception.
    Exception e("Unknown exception");
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = e.what();
  // Letters and digits sort after the full stop, so "File not found" gains one, while text ending
  // in "." or "!" stays as it is.
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  HWND active = GetActiveWindow();
  return ShowMessageBox(active ? active : handle_, text, caption, flags);
}

namespace {
// Modal to every window of the thread, not only the owner, as the platform's boxes are.
class TSystemMessageBoxes final : public TMessageBoxes {
 public:
  int Show(HWND owner, const std::string& text, const std::string& caption, unsigned flags) override {
    // The active window is noted before anything is disabled. Afterwards the others are enabled
    // first, since a disabled window should not take the activation, and IsWindow covers a window
    // destroyed while the box was running its own message loop.
    HWND active = GetActiveWindow();
    std::vector<HWND> disabled = DisableTaskWindows(owner);
    int result = ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
    EnableTaskWindows(disabled);
    if (active && IsWindow(active)) SetActiveWindow(active);
    return result;
  }
};
}  // namespace

TMessageBoxes& SystemMessageBoxes() {
  static TSystemMessageBoxes boxes;
  return boxes;
}

// Switching hints off drops the hint window; switching them on makes one of the current
// HintWindowClass.
// ---- TApplicationEvents -------------------------------------------------------------------
void TApplicationEvents::Publish(TPublisher<TApplicationEvents>& p) {
  // The texts are the names stored descriptions use for the events, so a member can be renamed
  // only if its text stays the same.
  p.Event("OnActivate", &TApplicationEvents::OnActivate);
  p.Event("OnDeactivate", &TApplicationEvents::OnDeactivate);
  p.Event("OnException", &TApplicationEvents::OnException);
  p.Event("OnHint", &TApplicationEvents::OnHint);
  p.Event("OnIdle", &TApplicationEvents::OnIdle);
  p.Event("OnMessage", &TApplicationEvents::OnMessage);
  p.Event("OnMinimize", &TApplicationEvents::OnMinimize);
  p.Event("OnRestore", &TApplicationEvents::OnRestore);
  p.Event("OnShowHint", &TApplicationEvents::OnShowHint);
  p.Event("OnShortCut", &TApplicationEvents::OnShortCut);
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) { applicationEvents.push_back(this); }

TApplicationEvents::~TApplicationEvents() {
  // Events are sent through this list of plain pointers, so an object must leave it before it is
  // gone.
  applicationEvents.erase(std::remove(applicationEvents.begin(), applicationEvents.end(), this),
                          applicationEvents.end());
}

// The flag is cleared before each dispatch; a handler calling CancelDispatch sets it.
void TApplicationEvents::Activate() { cancelled_ = false; }

// ---- Set-up -------------------------------------------------------------------------------
// Stored form descriptions name these classes.
void RegisterStandardClasses() {
  // Registration has to come before the first form is read, which is why InitApplication does it
  // before making the application object.
  RegisterClasses({TForm::StaticClass(),        TFrame::StaticClass(),      TLabel::StaticClass(),
                   TButton::StaticClass(),      TCheckBox::StaticClass(),   TRadioButton::StaticClass(),
                   TGroupBox::StaticClass(),    TEdit::StaticClass(),       TMemo::StaticClass(),
                   TComboBox::StaticClass(),    TListBox::StaticClass(),    TScrollBar::StaticClass(),
                   TScrollBox::StaticClass(),   TStringGrid::StaticClass(), TPanel::StaticClass(),
                   TPaintBox::StaticClass(),    TImage::StaticClass(),      TTimer::StaticClass(),
                   TSpeedButton::StaticClass(), TMainMenu::StaticClass(),   TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass(),    TActionList::StaticClass(), TAction::StaticClass(),
                   TOpenDialog::StaticClass(),  TSaveDialog::StaticClass(), TApplicationEvents::StaticClass(),
                   TImageList::StaticClass(),   TSpinEdit::StaticClass(),   TListView::StaticClass(),
                   TCheckListBox::StaticClass()});
}

void InitApplication() {
  // The two globals are tested separately, so a call makes whichever is absent. The classes are
  // registered again only when the application object is made anew.
  if (!Application) {
    RegisterStandardClasses();
    Application = new TApplication(nullptr);
  }
  if (!Screen) Screen = new TScreen(nullptr);
}

void DoneApplication() {
  TApplication* app = Application;
  TScreen* screen = Screen;
  // The application goes first because deleting it destroys the forms it owns while Screen, which
  // lists forms, still exists. Each global keeps its value until its delete returns. Deleting null
  // does nothing, so a second call is harmless.
  delete app;
  Application = nullptr;
  delete screen;
  Screen = nullptr;
}
