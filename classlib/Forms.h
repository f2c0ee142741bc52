// The platform's Forms unit: forms, the application object, the screen and application
// events.
//
// Creating forms
//   A form's stored description (a text resource of type RCDATA named after its class, in
//   upper case) is read once the whole object is constructed, so that the derived class's
//   fields and handlers are there to bind: create forms with Application->CreateForm<T>() or
//   TCustomForm::Create<T>(owner), which construct, read the descriptions of the class and
//   its ancestors (base first) and then fire OnCreate.
//
// Message boxes
//   Every message box of the program goes through ShowMessageBox (MessageBoxes.h), whose
//   one seam tests replace to read the text and choose the answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "MessageBoxes.h"

class TMainMenu;
class TMenuItem;
class TTimer;

using TFormBorderStyle = TBorderStyle;

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
CLASSLIB_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = TSet<TBorderIcon>;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
CLASSLIB_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
CLASSLIB_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

// Sent to an MDI frame's window whenever one of its children comes, goes, is activated,
// renamed, maximized, minimized or restored, so parties that subclass the frame (a menu bar
// drawing the active child's caption buttons) hear of it. The class library's own number.
inline constexpr UINT CM_MDICHILDCHANGE = CM_BASE + 0x100;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
CLASSLIB_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

enum TCloseAction { caNone, caHide, caFree, caMinimize };
CLASSLIB_ENUM(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                              mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO, mrAll = mrNo + 1, mrNoToAll = mrAll + 1,
                              mrYesToAll = mrNoToAll + 1;

CLASSLIB_EVENT(TCloseEvent, void(TObject* Sender, TCloseAction& Action));
CLASSLIB_EVENT(TCloseQueryEvent, void(TObject* Sender, bool& CanClose));
CLASSLIB_EVENT(TShortCutEvent, void(WORD key, TShiftState shift, bool& Handled));
CLASSLIB_EVENT(TMessageEvent, void(MSG& Msg, bool& Handled));
CLASSLIB_EVENT(TExceptionEvent, void(TObject* Sender, std::exception& E));
CLASSLIB_EVENT(TIdleEvent, void(TObject* Sender, bool& Done));
CLASSLIB_EVENT(TShowHintEvent, void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo));

// ---- Scrolling windows --------------------------------------------------------------------
class TScrollingWinControl : public TWinControl {
  CLASSLIB_CLASS(TScrollingWinControl, TWinControl)
  explicit TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}
  int HorzPosition() const { return horzPos_; }
  int VertPosition() const { return vertPos_; }
  void ScrollInView(TControl* control);
  // The extent the children need; scroll bars appear when the client is smaller.
  void UpdateScrollBars();
  // Off: no scroll bars whatever the children need (the area scrolls back to its start).
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  void Dispatch(TMessage& message) override;

 protected:
  void AlignControls(TControl* control, RECT& rect) override;
  void CreateWnd() override;

 private:
  void SetRanges();
  void ScrollBy(int dx, int dy);
  void ScrollTo(int bar, int pos);
  int horzPos_ = 0, vertPos_ = 0;
  int horzRange_ = 0, vertRange_ = 0;
  bool updating_ = false, autoScroll_ = true;
};

// A client area that scrolls over its children.
class TScrollBox : public TScrollingWinControl {
  CLASSLIB_CLASS(TScrollBox, TScrollingWinControl)
  explicit TScrollBox(TComponent* owner);
  static void Publish(TPublisher<TScrollBox>& p);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TBorderStyle borderStyle_ = bsSingle;
};

// ---- Forms --------------------------------------------------------------------------------
class TCustomForm : public TScrollingWinControl {
  CLASSLIB_CLASS(TCustomForm, TScrollingWinControl)
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  static void Publish(TPublisher<TCustomForm>& p);

  // Constructs a form of class F, reads its stored descriptions and fires OnCreate.
  template <class F>
  static F* Create(TComponent* owner) {
    F* form = new F(owner);
    form->AfterConstruction();
    return form;
  }
  // Reads the descriptions of the class chain (EResNotFound when a form class other than
  // the library's own has none) and fires OnCreate.
  virtual void AfterConstruction();
  // Reads one description text into this form (for forms built from text at run time).
  void ReadDescription(const std::string& text, const std::string& sourceName = {});

  void Show();
  void Hide() { SetVisible(false); }
  virtual int ShowModal();
  // Asks CloseQuery and OnClose; the action OnClose leaves (hide, or free for an MDI child,
  // unless it says otherwise) then applies. The main form ends the application.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages now queued have been handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }
  bool Active() const { return active_; }

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* icon);
  bool KeyPreview = false;
  // What the designer measured the description with; kept, not applied.
  int PixelsPerInch = 96;
  int TextHeight = 13;
  // Whether the designer's sizes were to follow the screen's resolution; kept, not applied.
  bool Scaled = true;
  bool OldCreateOrder = false;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  void MenuChanged();

  // MDI. A frame (fsMDIForm) keeps its children (fsMDIChild forms, made while a frame
  // exists) in the system's MDI client window, which fills the client area its aligned
  // controls leave. The system lists the children in the frame's WindowMenu unless the
  // frame's menu is owner-drawn (such a menu lists them itself); a frame asks its client to
  // refresh that list (WM_MDIREFRESHMENU) whenever a child comes, goes, is activated or
  // renamed (and tells the frame, CM_MDICHILDCHANGE).
  HWND ClientHandle() const { return clientHandle_; }
  TMenuItem* WindowMenu() const { return windowMenu_; }
  void SetWindowMenu(TMenuItem* item);
  TCustomForm* ActiveMDIChild() const;
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int index) const;
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Takes the focus for control (from WM_SETFOCUS); false when refused.
  bool SetFocusedControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // The wheel goes to the focused control, or to the form itself when none has the focus.
  void MouseWheelHandler(TMessage& message) override;
  void DefocusControl(TWinControl* control, bool removing);
  // The form's shortcuts: OnShortCut, the main menu, then the action lists it owns.
  virtual bool IsShortCut(TMessage& message);
  std::string GetText() const override;

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy, OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  void Dispatch(TMessage& message) override;
  RECT ClientRect() override;
  void SetClientSize(int width, int height) override;
  bool Showing() const override;
  void SetFocus() override;
  bool CanFocus() override;
  TCanvas* Canvas() const { return canvas_.get(); }
  // Docks the form in another control (a child window) or, with null, makes it top-level.
  void SetParent(TWinControl* parent) override;
  // Its controls, then the components it owns that sit in no parent (menus, action lists,
  // timers, dialogs, image lists): what a written description holds.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DestroyWindowHandle() override;
  void DefaultHandler(TMessage& message) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void PaintWindow(HDC dc) override;
  virtual void DoCreate() { OnCreate(this); }
  virtual void DoClose(TCloseAction& action) { OnClose(this, action); }
  // The form stopped showing: OnHide.
  virtual void DoHide() { OnHide(this); }
  virtual void Activate() { OnActivate(this); }
  virtual void Deactivate() { OnDeactivate(this); }
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  void DoShowing();
  // Hidden while active, the form hands the activation back (see Forms.cpp).
  void ReturnActivation();
  void PlaceByPosition();
  void CloseModal();
  void SetWindowToMonitor();
  RECT FrameOf() const;
  DWORD WindowStyle() const;
  DWORD WindowExStyle() const;
  void UpdateMenuHandle();
  // MDI (FormsMDI.cpp).
  bool IsMDIChild() const { return formStyle_ == fsMDIChild && !Parent(); }
  void CreateMDIClient();
  void MDIChildParams(TCreateParams& params) const;
  void DestroyMDIChildren();
  void ShowMDIChild();
  HMENU WindowMenuForClient() const;
  void RefreshMDIMenu() const;
  void MDIChildDispatch(TMessage& message);
  // An MDI child's accelerator typed with Alt, or its Alt or F10, that none of its controls
  // took goes to its frame.
  void DialogCharToFrame(TMessage& message);
  void MenuKeyToFrame(TMessage& message);
  TCustomForm* MDIFrame() const;

  TBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = {biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDefaultPosOnly;
  TWindowState windowState_ = wsNormal;
  std::unique_ptr<TIcon> icon_;
  TMainMenu* menu_ = nullptr;
  TMenuItem* windowMenu_ = nullptr;
  HWND clientHandle_ = nullptr;
  WPARAM mdiSizeState_ = SIZE_RESTORED;  // an MDI child's last size state
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  HWND shownFrom_ = nullptr;  // the window active when the form was last shown
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
  bool created_ = false;
  bool releasePosted_ = false;
  SIZE loadedClientSize_{-1, -1};
  std::unique_ptr<TControlCanvas> canvas_;
};

class TForm : public TCustomForm {
  CLASSLIB_CLASS(TForm, TCustomForm)
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// A frame: a container placed on a form whose own components belong to it, not to the form
// (a stored description's components inside a frame are owned by the frame).
class TFrame : public TScrollingWinControl {
  CLASSLIB_CLASS(TFrame, TScrollingWinControl)
  explicit TFrame(TComponent* owner);
  TComponent* GetChildOwner() override { return this; }
};

using TFormClass = TClass;

// The form that holds the control, or null.
TCustomForm* GetParentForm(TControl* control);
// The form whose window is the top-level window around the control, which keeps and gives
// back the control's focus: the form that holds it, or the nearest form on the way whose
// window is a pop-up of its own though it has a parent control (a drop-down).
TCustomForm* GetFocusForm(TControl* control);
// Disables every enabled top-level window of the thread except one; returns the list to
// give back to EnableTaskWindows.
std::vector<HWND> DisableTaskWindows(HWND except);
void EnableTaskWindows(const std::vector<HWND>& list);

// ---- TScreen ------------------------------------------------------------------------------
class TScreen : public TComponent {
  CLASSLIB_CLASS(TScreen, TComponent)
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  RECT WorkAreaRect() const;
  int WorkAreaWidth() const;
  int WorkAreaHeight() const;
  int PixelsPerInch() const { return ScreenPixelsPerInch(); }
  // The installed font families, sorted.
  TStrings* Fonts();
  HCURSOR Cursors(TCursor cursor) const;
  void SetCursors(TCursor cursor, HCURSOR handle);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_[index]; }
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  TFont* HintFont() const { return hintFont_.get(); }
  TFont* MenuFont() const { return menuFont_.get(); }
  TNotifyEvent OnActiveFormChange, OnActiveControlChange;

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  std::unique_ptr<TStrings> fonts_;
  std::vector<std::pair<TCursor, HCURSOR>> cursors_;
  TCursor cursor_ = crDefault;
  std::unique_ptr<TFont> hintFont_, menuFont_;
};

// ---- TApplication -------------------------------------------------------------------------
class TApplication : public TComponent {
  CLASSLIB_CLASS(TApplication, TComponent)
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // The hidden window that owns the forms and carries the title on the task bar.
  HWND Handle() const { return handle_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  TCustomForm* MainForm() const { return mainForm_; }
  void Initialize() {}
  template <class F>
  void CreateForm(F*& reference) {
    F* form = new F(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // Handles one message, or idles and waits for the next.
  void HandleMessage();
  // Runs one message through the hooks, the key handling and dispatch; false when none.
  bool ProcessMessage(MSG& msg);
  void Minimize();
  void Restore();
  void BringToFront();

  // Exceptions caught by window procedures and message loops end here.
  void HandleException(TObject* sender);
  void ShowException(const std::exception& e);

  // A message box over the active window (see ShowMessageBox); flags as the system's.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags = MB_OK);

  // Hints
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  TColor HintColor = clInfoBk;
  int HintPause = 500;
  int HintHidePause = 2500;
  int HintShortPause = 50;
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  void ActivateHint(POINT cursorPos);
  void CancelHint();
  THintWindow* HintWindow() const { return hintWindow_; }
  // The control the mouse rests on for a hint, or null.
  TControl* HintControl() const { return hintControl_; }
  void HintMouseMessage(TControl* control, TMessage& message);
  // Hooks see the application window's messages first; a hook that returns true has
  // handled the message. Unhooking takes the first hook equal to the one given.
  CLASSLIB_EVENT(TWindowHook, bool(TMessage& Message));
  void HookMainWindow(TWindowHook hook);
  void UnhookMainWindow(const TWindowHook& hook);

  // Actions: updates every action of the visible forms (called when idle).
  void UpdateActions();
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);
  int ModalLevel() const { return modalLevel_; }

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint, OnActivate, OnDeactivate, OnMinimize, OnRestore;
  TShowHintEvent OnShowHint;
  TEvent<bool(TBasicAction*Action, bool&Handled)> OnActionExecute, OnActionUpdate;
  TShortCutEvent OnShortCut;

 private:
  friend class TCustomForm;
  friend class TApplicationEvents;
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Idle(const MSG& msg);
  bool IsHintMsg(const MSG& msg);
  bool IsKeyMsg(MSG& msg);
  // The system keys of an MDI frame's children (Ctrl+F4, Ctrl+F6 ...).
  bool IsMDIMsg(MSG& msg);
  void DoShowHint(TControl* control, POINT cursorPos);
  void HideHintWindow();
  void StartHintTimer(UINT_PTR id, int ms);
  void MakeHintWindow(TClass windowClass);

  HWND handle_ = nullptr;
  std::string title_;
  TCustomForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showHint_ = true;
  std::string hint_;
  THintWindow* hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  UINT_PTR hintTimer_ = 0;
  POINT hintMousePos_{};    // screen point of the last mouse move over hintControl_
  RECT hintCursorRect_{};   // screen area in which the hint asked for stays
  bool hintAsked_ = false;  // hintControl_ has been asked for its hint
  int modalLevel_ = 0;
  std::vector<TWindowHook> windowHooks_;
};

// One object's view of the application's events: several may exist, each sees every event
// (latest first); CancelDispatch stops the rest.
class TApplicationEvents : public TComponent {
  CLASSLIB_CLASS(TApplicationEvents, TComponent)
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;
  static void Publish(TPublisher<TApplicationEvents>& p);
  void CancelDispatch() { cancelled_ = true; }
  bool DispatchCancelled() const { return cancelled_; }
  void Activate();

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint, OnActivate, OnDeactivate, OnMinimize, OnRestore;
  TShowHintEvent OnShowHint;
  TShortCutEvent OnShortCut;

 private:
  bool cancelled_ = false;
};

extern TApplication* Application;
extern TScreen* Screen;
// Makes Application and Screen (idempotent); programs and tests call it first.
void InitApplication();
void DoneApplication();
