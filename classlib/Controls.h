// The platform's Controls unit: controls over real windows.
//
// Messages
//   Every control has a replaceable WindowProc (initially its WndProc). Window messages of a
//   windowed control arrive through one window procedure that calls WindowProc inside a
//   try block: exceptions never leave it, they go to the exception hook (the application's
//   HandleException). Perform sends a message straight to WindowProc. WndProc does the
//   control's common work (mouse capture, enter and leave, hints) and then Dispatch, which a
//   class overrides to handle the messages it knows, passing the rest to its inherited
//   Dispatch; what nobody handles reaches DefaultHandler (the window's original procedure).
//   The component messages (CM_*) and the notifications a parent reflects to its child
//   (CN_* = CN_BASE + the window message) have the platform's numbers.
//
// Windows
//   A windowed control makes its window on first use of Handle (HandleNeeded): CreateParams
//   fills the class name, styles and bounds, CreateWnd registers the class (a subclass of a
//   system class such as "BUTTON" keeps that class's procedure as the default) and makes the
//   window, CreateWindowHandle calls CreateWindowEx. DestroyWnd keeps the text; RecreateWnd
//   destroys the window so the next use makes it again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;
class TActionLink;
class TControlActionLink;

// ---- Messages -----------------------------------------------------------------------------
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
inline constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr UINT CM_CANCELMODE = CM_BASE + 4;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_HITTEST = CM_BASE + 10;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
inline constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr UINT CM_ENTER = CM_BASE + 26;
inline constexpr UINT CM_EXIT = CM_BASE + 27;
inline constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
inline constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
inline constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;
inline constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr UINT CM_WININICHANGE = CM_BASE + 37;
inline constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
inline constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
inline constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
inline constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr UINT CM_GETDATALINK = CM_BASE + 45;
inline constexpr UINT CM_CHILDKEY = CM_BASE + 46;
inline constexpr UINT CM_DRAG = CM_BASE + 47;
inline constexpr UINT CM_HINTSHOW = CM_BASE + 48;
inline constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr UINT CM_RECREATEWND = CM_BASE + 51;
inline constexpr UINT CM_INVALIDATE = CM_BASE + 52;
inline constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr UINT CM_CHANGED = CM_BASE + 55;
inline constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr UINT CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 64;
inline constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
inline constexpr UINT CM_ISSHORTCUT = CM_BASE + 68;

inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
inline constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
inline constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
inline constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr UINT CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
inline constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
inline constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
inline constexpr UINT CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
inline constexpr UINT CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;

// ---- Enumerations and small types ---------------------------------------------------------
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
CLASSLIB_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
CLASSLIB_ENUM(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
using TAnchors = TSet<TAnchorKind>;

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
CLASSLIB_ENUM(TShiftStateFlag, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble")
using TShiftState = TSet<TShiftStateFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
CLASSLIB_ENUM(TMouseButton, "mbLeft", "mbRight", "mbMiddle")

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = TSet<TControlStateFlag>;

// Cursors: the platform's numbers; the screen maps them to cursor handles.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                         crSizeAll = -22;

CLASSLIB_EVENT(TKeyEvent, void(TObject* Sender, WORD& Key, TShiftState Shift));
CLASSLIB_EVENT(TKeyPressEvent, void(TObject* Sender, char& Key));
CLASSLIB_EVENT(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y));
CLASSLIB_EVENT(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int X, int Y));
CLASSLIB_EVENT(TContextPopupEvent, void(TObject* Sender, POINT MousePos, bool& Handled));
// WheelDelta as the message gives it (a multiple of WHEEL_DELTA, positive away from the user),
// MousePos in screen coordinates; Handled stops the wheel going on to the parent.
CLASSLIB_EVENT(TMouseWheelEvent,
               void(TObject* Sender, TShiftState Shift, int WheelDelta, POINT MousePos, bool& Handled));

// A window's border: forms take all values, edits and other controls bsNone and bsSingle.
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
CLASSLIB_ENUM(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")

// Reading order of a control's text; a control follows its parent's unless given its own.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
CLASSLIB_ENUM(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")

// ---- Drag and drop ------------------------------------------------------------------------
// A drag starts with BeginDrag (or a left press on a control whose DragMode is automatic and
// a move past the threshold); the control under the cursor then hears CM_DRAG with a
// TDragRec (enter, move, leave, drop) and answers through DragOver / OnDragOver whether it
// takes the drop; releasing the button drops, Escape or the right button cancels, and the
// source hears OnEndDrag. Docking is not carried.
enum TDragMode { dmManual, dmAutomatic };
CLASSLIB_ENUM(TDragMode, "dmManual", "dmAutomatic")
enum TDragKind { dkDrag, dkDock };
CLASSLIB_ENUM(TDragKind, "dkDrag", "dkDock")
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

// What is dragged: the source control unless OnStartDrag gives an object of its own.
class TDragObject : public TObject {
  CLASSLIB_CLASS(TDragObject, TObject)
  TDragObject() = default;
};
class TDragControlObject : public TDragObject {
  CLASSLIB_CLASS(TDragControlObject, TDragObject)
  explicit TDragControlObject(TControl* control = nullptr) : Control(control) {}
  TControl* Control;
};

// CM_DRAG's LParam: Source is what the events see as their source (the control, or the
// object OnStartDrag made); Accept is the target's answer.
struct TDragRec {
  TDragMessage Msg;
  TObject* Source;
  POINT Pos;  // in the target's client coordinates
  bool Accept;
};

CLASSLIB_EVENT(TStartDragEvent, void(TObject* Sender, TDragObject*& DragObject));
CLASSLIB_EVENT(TDragOverEvent, void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept));
CLASSLIB_EVENT(TDragDropEvent, void(TObject* Sender, TObject* Source, int X, int Y));
CLASSLIB_EVENT(TEndDragEvent, void(TObject* Sender, TObject* Target, int X, int Y));
CLASSLIB_EVENT(TCanResizeEvent, void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize));
CLASSLIB_EVENT(TConstrainedResizeEvent,
               void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight));

// The shift state of a key message's key data, and of the keyboard now.
TShiftState KeyDataToShiftState(LPARAM keyData);
TShiftState KeyboardStateToShiftState();
TShiftState MouseKeysToShiftState(WPARAM keys);

// Alt and F10 go to the form before the focused control, whatever keys it wants: a ribbon on
// the form answers them with its key tips.
inline bool IsFormMenuKey(WPARAM key) { return key == VK_MENU || key == VK_F10; }

// The state of an owner-drawn item (list, combo box or menu): flag n is the system's
// ODS_ bit n (odComboBoxEdit is ODS_COMBOBOXEDIT, bit 12).
enum TOwnerDrawStateFlag {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
TOwnerDrawState OwnerDrawStateOf(UINT itemState);

// What a hint shows: filled by the application and adjusted by CM_HINTSHOW handlers
// (LParam points to it).
// CursorPos and CursorRect are in the control's client coordinates: while the mouse stays in
// CursorRect the hint stays; leaving it asks the control again. HintPos is the screen point of
// the hint window's top-left corner; HintWindowClass, when set, the class of window to show it.
struct THintInfo {
  TControl* HintControl = nullptr;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  RECT CursorRect{};
  POINT CursorPos{};
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  std::string HintStr;
  void* HintData = nullptr;
  POINT HintPos{};
  TClass HintWindowClass = nullptr;
};

// Hands the exception being caught to Application->HandleException.
void HandleCaughtException(TObject* sender);

// True while a message handler of wnd or of a window inside it runs further out than the
// innermost handler (the caller's own): freeing wnd's control now would pull it from under
// that handler.
bool WindowHandlerRunning(HWND wnd);
// Posts msg to wnd at once, or once no handler of wnd or of a window inside it runs any more.
void PostWhenHandlersDone(HWND wnd, UINT msg);

// ---- TSizeConstraints ---------------------------------------------------------------------
class TSizeConstraints : public TPersistent {
  CLASSLIB_CLASS(TSizeConstraints, TPersistent)
  explicit TSizeConstraints(TControl* control = nullptr) : control_(control) {}
  static void Publish(TPublisher<TSizeConstraints>& p);
  void Assign(TPersistent* source) override;

  int MaxHeight() const { return maxHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MinHeight() const { return minHeight_; }
  int MinWidth() const { return minWidth_; }
  void SetMaxHeight(int v);
  void SetMaxWidth(int v);
  void SetMinHeight(int v);
  void SetMinWidth(int v);
  // Clamps a size: 0 means no limit.
  void Apply(int& width, int& height) const;

 private:
  void Changed();
  TControl* control_;
  int maxHeight_ = 0, maxWidth_ = 0, minHeight_ = 0, minWidth_ = 0;
};

// ---- TControl -----------------------------------------------------------------------------
class TControl : public TComponent {
  CLASSLIB_CLASS(TControl, TComponent)
  explicit TControl(TComponent* owner);
  ~TControl() override;
  static void Publish(TPublisher<TControl>& p);

  // Messages
  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // Parent and place
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  void SetBoundsRect(const RECT& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
  virtual RECT ClientRect();
  int ClientWidth() { return ClientRect().right; }
  int ClientHeight() { return ClientRect().bottom; }
  void SetClientWidth(int v) { SetClientSize(v, ClientHeight()); }
  void SetClientHeight(int v) { SetClientSize(ClientWidth(), v); }
  virtual void SetClientSize(int width, int height);
  POINT ClientOrigin();
  POINT ClientToScreen(POINT p);
  POINT ScreenToClient(POINT p);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  TSizeConstraints* Constraints() const { return constraints_.get(); }
  void SetConstraints(TSizeConstraints* c) { constraints_->Assign(c); }
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool v);
  // The size AutoSize asks for; false when the control has no preference.
  virtual bool CanAutoSize(int& newWidth, int& newHeight);
  virtual void AdjustSize();

  // State
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  virtual bool Showing() const;
  // Visible, and neither it nor a parent hidden or of no width or height: what a user can
  // see. The keys (Tab, access keys) give the focus to nothing else.
  bool OnScreen() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  TControlStyle ControlStyle;
  TControlState ControlState;

  // Text, colour, font
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& s) { SetText(s); }
  std::string Text() const { return GetText(); }
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& s);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  // A colour or font taken from the parent is not stored: read back, it would end
  // ParentColor or ParentFont.
  bool OwnColor() const { return !parentColor_; }
  bool OwnFont() const { return !parentFont_; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* f) { font_->Assign(f); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& s) { hint_ = s; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  // The help topic of the control: kept for stored forms and the program (no help viewer is
  // bound here).
  int HelpContext = 0;
  bool MouseCapture();
  void SetMouseCapture(bool v);
  bool MouseInControl() const { return mouseInControl_; }

  // Reading order: its own, or the parent's while ParentBiDiMode holds.
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode mode);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool v);
  bool OwnBiDiMode() const { return !parentBiDiMode_; }
  bool UseRightToLeftReading() const { return biDiMode_ != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return biDiMode_ == bdRightToLeft; }
  // Text flags for the mode: right-to-left reading, and left and right alignment swapped.
  UINT DrawTextBiDiModeFlags(UINT flags) const;

  // Drag and drop (see TDragRec above).
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor c) { dragCursor_ = c; }
  TDragKind DragKind() const { return dragKind_; }
  void SetDragKind(TDragKind k) { dragKind_ = k; }
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode m) { dragMode_ = m; }
  // Starts a drag at once, or once the mouse moved threshold pixels (-1: 5).
  void BeginDrag(bool immediate, int threshold = -1);
  // Ends this control's drag, dropping on the target that accepts when drop is set.
  void EndDrag(bool drop);
  bool Dragging() const;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  // Asked before a new size is taken (Resize false keeps the bounds), then for the
  // constraints to apply to it.
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;

  // Actions
  TBasicAction* Action() const;
  void SetAction(TBasicAction* action);
  virtual void InitiateAction();

  // Painting
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Events
  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TContextPopupEvent OnContextPopup;
  // The wheel goes to the form's focused control first (CM_MOUSEWHEEL), then up through its
  // parents until one handles it; what nobody handles goes on to the system.
  TMouseWheelEvent OnMouseWheel;
  virtual void MouseWheelHandler(TMessage& message);

  virtual void Click();
  virtual void DblClick();
  // Accelerator test: caption has "&" before the character (case-insensitive).
  static bool IsAccel(char key, const std::string& caption);
  TCustomForm* ParentForm() const;

 protected:
  friend class TWinControl;
  friend class TControlActionLink;
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // True when the wheel was handled (OnMouseWheel).
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, POINT mousePos);
  virtual void Resize() { OnResize(this); }
  virtual void Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }
  virtual void VisibleChanging() {}
  virtual void ActionChange(TObject* sender, bool checkDefaults);
  // The link SetAction makes; controls with links of their own class override it.
  virtual std::unique_ptr<TControlActionLink> CreateActionLink();
  TControlActionLink* ActionLink() const { return actionLink_.get(); }
  virtual void DoStartDrag(TDragObject*& dragObject) { OnStartDrag(this, dragObject); }
  // Accepts when OnDragOver is set and says so.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }
  virtual void DoEndDrag(TObject* target, int x, int y) { OnEndDrag(this, target, x, y); }
  virtual bool CanResize(int& newWidth, int& newHeight);
  virtual void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
  // The size a SetBounds may take: false when CanResize refuses; else constrained.
  bool CheckNewSize(int& width, int& height);
  void RequestAlign();
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void FontChanged(TObject*);
  void UpdateAnchorRules();
  // Places the control by its anchors in a parent resized from oldW x oldH.
  void AnchorMove(int oldParentWidth, int oldParentHeight, int newParentWidth, int newParentHeight);
  bool IsParentColorSource() const;

 private:
  void DoMouseDown(TMessage& m, TMouseButton button);
  void DoMouseUp(TMessage& m, TMouseButton button);
  void HandleMouseTracking();
  void CMDrag(TMessage& m);
  void WMMouseWheel(TMessage& m);
  void CMMouseWheel(TMessage& m);
  void CMParentBiDiModeChanged();
  friend struct TDragAccess;

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  TAnchors anchors_ = {akLeft, akTop};
  std::unique_ptr<TSizeConstraints> constraints_;
  bool autoSize_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  TColor color_ = clWindow;
  bool parentColor_ = false;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  TCursor cursor_ = crDefault;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TPopupMenu* popupMenu_ = nullptr;
  bool mouseInControl_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
  TCursor dragCursor_ = crDrag;
  TDragKind dragKind_ = dkDrag;
  TDragMode dragMode_ = dmManual;
  std::unique_ptr<TControlActionLink> actionLink_;
};

// ---- TWinControl --------------------------------------------------------------------------
struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSA WindowClass{};
  std::string WinClassName;
};

class TWinControl : public TControl {
  CLASSLIB_CLASS(TWinControl, TControl)
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  static void Publish(TPublisher<TWinControl>& p);

  HWND Handle();
  // Moves the control under another parent keeping its window, so the window's mouse capture
  // and a loop waiting on it go on (a toolbar dragged from one dock to another). The window
  // goes only when there is no new parent or it has none.
  void SetParentKeepingWindow(TWinControl* parent);

  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded();
  // A control made for a window that exists elsewhere (ParentWindow) is placed in it.
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND wnd);
  static TWinControl* FindControl(HWND wnd);
  void RecreateWnd();

  void DefaultHandler(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void WndProc(TMessage& message) override;

  // Children: all controls, in z-order (graphic ones are painted by this window).
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_[index]; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(TControl* control) const;
  TControl* ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls = false);
  void Broadcast(TMessage& message);
  void NotifyControls(UINT msg);
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();
  void Realign();
  // Lays out again after control's bounds changed: AlignControls hears which control moved.
  void AlignControl(TControl* control);
  virtual void AlignControls(TControl* control, RECT& rect);
  // Mirrors the children in the client area, as a right-to-left layout asks: each takes its
  // mirror image's place, and left and right alignments and lone side anchors change sides;
  // with allLevels each windowed child flips its own children too.
  virtual void FlipChildren(bool allLevels);

  // Focus and tab order
  bool Focused();
  virtual bool CanFocus();
  // What Tab, Shift+Tab and access keys may focus or press: a control no one can see is left
  // out, however it came to have no size.
  bool CanFocusByKey() { return CanFocus() && OnScreen(); }
  virtual void SetFocus();
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  int TabOrder() const;
  void SetTabOrder(int order);
  void GetTabOrderList(std::vector<TWinControl*>& list);
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent);
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  bool Showing() const override { return showing_; }
  bool DoubleBuffered = false;
  bool ParentBackground() const { return ControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  // The sunken 3-D look of a bordered control; a child follows its parent's while ParentCtl3D
  // holds. Controls hear of a change as CM_CTL3DCHANGED.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool v);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool v);
  bool OwnCtl3D() const { return !parentCtl3D_; }
  // The procedure the control's default handling calls (the system class's for a subclass);
  // replaced by layers that route the control's messages through their own.
  WNDPROC DefWndProc() const { return defWndProc_; }
  void SetDefWndProc(WNDPROC proc) { defWndProc_ = proc; }

  RECT ClientRect() override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetText(const std::string& s) override;
  std::string GetText() const override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetEnabled(bool v) override;
  void PaintTo(HDC dc, int x, int y);

  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

 protected:
  friend class TControl;
  friend LRESULT CALLBACK ClasslibWindowProc(HWND, UINT, WPARAM, LPARAM);
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  // Makes params a subclass of a system window class (its procedure becomes the default).
  void CreateSubClass(TCreateParams& params, const char* controlClassName);
  virtual void PaintWindow(HDC dc);
  void PaintControls(HDC dc, TControl* first);
  void PaintHandler(TMessage& message);
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  void UpdateShowing();
  void UpdateControlState();
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }
  // A child's notification to its parent (WM_COMMAND ...) comes back to it as CN_*.
  bool ReflectToChild(TMessage& message, HWND child);
  void Loaded() override;
  void AlignChildren(TControl* moved = nullptr);
  virtual void AdjustClientRect(RECT& rect);
  HBRUSH BrushHandle();

  HWND handle_ = nullptr;
  WNDPROC defWndProc_ = nullptr;

 private:
  void MainWndProc(TMessage& message);
  void UpdateBounds();
  void SetWindowBounds();
  // The window a new window of control is placed under: that of the first windowed child
  // listed after it that has one, or HWND_TOP.
  HWND PrecedingWindow(TWinControl* control) const;
  void DoAlignControls();
  void RemoveFocus();
  void DestroyChildHandles();
  // The window messages of Dispatch, each to a handler named for it.
  bool DispatchWinMessage(TMessage& message);
  HWND MeasuredItemWindow(const TMessage& message);
  void CNCtlColor(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMMove(TMessage& message);
  bool WMSetCursor(TMessage& message);
  void WMMouseLeave(TMessage& message);
  void WMCaptureChanged(TMessage& message);
  void WMWindowPosChanging(TMessage& message);
  bool WMContextMenu(TMessage& message);
  void WMNCDestroy(TMessage& message);
  void CNKeyDown(TMessage& message);
  void CNChar(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMVisibleChanged(TMessage& message);
  void CMShowingChanged(TMessage& message);
  void CMFontChanged(TMessage& message);
  void CMColorChanged(TMessage& message);
  void CMRecreateWnd(TMessage& message);
  void CMParentCtl3DChanged(TMessage& message);

  HWND parentWindow_ = nullptr;
  std::vector<TControl*> controls_;    // all children, z-order
  std::vector<TWinControl*> tabList_;  // windowed children, tab order
  bool tabStop_ = false;
  bool showing_ = false;
  int alignDisabled_ = 0;
  int borderWidth_ = 0;
  std::string savedText_;
  HBRUSH brush_ = nullptr;
  TColor brushColor_ = clNone;
  int oldParentWidth_ = -1, oldParentHeight_ = -1;
  bool aligning_ = false;
  bool ctl3D_ = true, parentCtl3D_ = true;
  bool keepWindow_ = false;
};

// ---- Painted controls ---------------------------------------------------------------------
// A canvas over a control's device context: its own window's, or the parent's for a
// graphic control (clipped and moved to the control).
class TControlCanvas : public TCanvas {
  CLASSLIB_CLASS(TControlCanvas, TCanvas)
  explicit TControlCanvas(TControl* control = nullptr) : control_(control) {}
  ~TControlCanvas() override;
  TControl* Control() const { return control_; }
  void SetControl(TControl* c);
  // Releases a device context this canvas got for itself.
  void FreeHandle();
  HDC AcquireHandle();

 private:
  TControl* control_;
  HDC owned_ = nullptr;
  HWND ownedWnd_ = nullptr;
};

class TGraphicControl : public TControl {
  CLASSLIB_CLASS(TGraphicControl, TControl)
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return canvas_.get(); }
  void Dispatch(TMessage& message) override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TControlCanvas> canvas_;
};

class TCustomControl : public TWinControl {
  CLASSLIB_CLASS(TCustomControl, TWinControl)
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return canvas_.get(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  std::unique_ptr<TControlCanvas> canvas_;
};

// ---- Hints --------------------------------------------------------------------------------
// The window a hint shows in. The application sizes it with CalcHintRect (the hint info's
// HintData passed along), moves the rectangle to the hint position and calls
// ActivateHintData, which shows it without activating it. ShouldHideHint lets a window
// that is asked to go away take note first (or refuse).
class THintWindow : public TCustomControl {
  CLASSLIB_CLASS(THintWindow, TCustomControl)
  explicit THintWindow(TComponent* owner);
  virtual void ActivateHint(RECT rect, const std::string& hint);
  virtual void ActivateHintData(RECT rect, const std::string& hint, void* data);
  virtual RECT CalcHintRect(int maxWidth, const std::string& hint, void* data = nullptr);
  virtual bool ShouldHideHint() { return true; }
  void ReleaseHandle() { DestroyHandle(); }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Dispatch(TMessage& message) override;
};

// The class of the application's hint window (THintWindow unless the program sets another);
// it takes effect when the application makes its hint window again.
extern TClass HintWindowClass;

// The control under the mouse (for hints and cursors), and the one holding the capture.
TControl* FindDragTarget(POINT screenPos, bool allowDisabled);
// The controls of root that heard the pointer come and not go, and are not under it now, hear
// that it left: a window opened, or windows the system moved, under a pointer that stood still
// send them no notice.
void ReleaseMouseNotOver(TWinControl* root);
TControl* CaptureControl();
TWinControl* FindVCLWindow(POINT screenPos);
HINSTANCE ClasslibInstance();
// The application's hidden window, which owns top-level forms (set by the application).
extern HWND ApplicationHandle;
