// The unit of the Unicode controls: its start-up, the input-method seam and the wide-window
// layer (creation, the trap, wide text, parked characters, input-method results). The
// controls are in KsgUniEdits.cpp, KsgUniCombo.cpp, the wide lists in KsgUniStrings.cpp.
#include "KsgUni.h"

#include <algorithm>
#include <utility>

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TWideCaptionHolder)

// ---- The unit ------------------------------------------------------------------------------
namespace {
// Zero until StartUnicodeControls and again after EndUnicodeControls. No trap can be stored or
// found while it is zero.
ATOM trapAtom = 0;

LPCWSTR TrapProp() { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(trapAtom)); }

TWideControlTrap* TrapOf(HWND wnd) { return static_cast<TWideControlTrap*>(GetPropW(wnd, TrapProp())); }

[[noreturn]] void AssertionFailure() { throw EAssertionFailed("Assertion failure (KsgUni)"); }
}  // namespace

void StartUnicodeControls() {
  // Global atoms are shared between processes, so the process id keeps each program's property
  // name its own.
  const std::string name = Format("WideControlTrap.UnicodeClass.%d", {static_cast<int>(GetCurrentProcessId())});
  trapAtom = GlobalAddAtomA(name.c_str());
}

void EndUnicodeControls() {
  // Every trapped window must be gone by now, because TrapOf finds traps through this atom.
  if (trapAtom) GlobalDeleteAtom(trapAtom);
  trapAtom = 0;
}

ATOM WideControlTrapAtom() { return trapAtom; }

// ---- The input method seam ----------------------------------------------------------------
namespace {
class TSystemInputMethod : public TInputMethodPort {
 public:
  HIMC GetContext(HWND wnd) override { return ImmGetContext(wnd); }
  void ReleaseContext(HWND wnd, HIMC context) override { ImmReleaseContext(wnd, context); }
  LONG ResultString(HIMC context, void* buffer, DWORD bytes) override {
    return ImmGetCompositionStringW(context, GCS_RESULTSTR, buffer, bytes);
  }
};
TSystemInputMethod systemInputMethod;
// Never null, as SetInputMethodPort turns null into the system port, so InputMethodPort can
// dereference it. A port set here is not owned and must outlive its use.
TInputMethodPort* inputMethod = &systemInputMethod;
}  // namespace

TInputMethodPort& InputMethodPort() { return *inputMethod; }
void SetInputMethodPort(TInputMethodPort* port) { inputMethod = port ? port : &systemInputMethod; }

// A negative size is an error and reads nothing; no string is ever sized from it.
bool DispatchImeResult(HWND wnd, const TMessage& m) {
  if (m.Msg != WM_IME_COMPOSITION || !(m.LParam & GCS_RESULTSTR)) return false;
  TInputMethodPort& port = InputMethodPort();
  HIMC context = port.GetContext(wnd);
  // Returning false lets the message go on to the window's former procedure.
  if (!context) return false;
  std::wstring result;
  // The first call only asks for the size in bytes, two per code unit: 6 bytes make a string of 3.
  const LONG bytes = port.ResultString(context, nullptr, 0);
  if (bytes > 0) {
    result.resize(static_cast<size_t>(bytes) / 2);
    const LONG read = port.ResultString(context, result.data(), static_cast<DWORD>(result.size() * 2));
    // The second read may fail or bring less than announced, so the string is cut to what was read
    // and never grows.
    result.resize(read > 0 ? std::min(result.size(), static_cast<size_t>(read) / 2) : 0);
  }
  // The context is released before the characters are sent, since their handlers can run code of
  // any kind. A character outside the basic plane goes out as two WM_CHARs.
  port.ReleaseContext(wnd, context);
  for (wchar_t unit : result) SendMessageW(wnd, WM_CHAR, unit, 1);
  return true;
}

// ---- Characters and text messages ---------------------------------------------------------
bool IsWindowTextMessage(UINT msg) { return msg == WM_SETTEXT || msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH; }

void ParkWideChar(TMessage& m) {
  // The high word must be free, because that is where the code is parked.
  if (m.Msg != WM_CHAR || HIWORD(m.WParam) != 0) AssertionFailure();
  const WORD code = LOWORD(m.WParam);
  // U+0416 becomes 255 in the low word with 0x0416 above it. U+00E9 is below 256 and stays as it
  // is.
  if (code >= 256) m.WParam = MAKEWPARAM(255, code);
}

void UnparkWideChar(TMessage& m) {
  if (m.Msg != WM_CHAR) AssertionFailure();
  const WORD parked = HIWORD(m.WParam);
  WORD code = LOWORD(m.WParam);
  // If a key-press handler turned the 255 into 42, then 42 is kept and the parked code is lost. A
  // plain U+00FF has a zero high word and stays 255.
  if (parked != 0 && code == 255) code = parked;
  m.WParam = code;
}

// ---- The trap -----------------------------------------------------------------------------
namespace {
// The window's procedure while trapped.
LRESULT CALLBACK TrapWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWideControlTrap* trap = TrapOf(wnd);
  if (!trap) return DefWindowProcW(wnd, msg, wParam, lParam);
  try {
    if (msg == WM_DESTROY) {
      // The trap goes now: what it replaced is taken first.
      const WNDPROC previous = trap->PrevWindowProc;
      // The text is read while the window still exists. The trap is deleted in this call, so it
      // must not be touched afterwards.
      ReleaseWideWindow(trap->Control);
      return CallWindowProcA(previous, wnd, msg, wParam, lParam);
    }
    const TMessage m{msg, wParam, lParam, 0};
    // The result has already been sent as characters; passing the message on as well could enter
    // the text twice.
    if (DispatchImeResult(wnd, m)) return 0;
  } catch (...) {
    // An exception must not escape through the system's call into this procedure.
    HandleCaughtException(trap->Control);
    return 0;
  }
  // Marks the message as come through the window, for ControlWindowProc to read and clear.
  trap->LastNativeMessage = msg;
  return CallWindowProcW(trap->PrevWindowProc, wnd, msg, wParam, lParam);
}

// The control's default procedure while trapped: a parked character comes back first.
LRESULT CALLBACK TrapDefaultProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWideControlTrap* trap = TrapOf(wnd);
  if (!trap) return DefWindowProcW(wnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  // The 8-bit key processing is over at this point, so the system's edit gets the real character.
  if (msg == WM_CHAR) UnparkWideChar(m);
  return CallWindowProcW(trap->PrevDefWndProc, wnd, m.Msg, m.WParam, m.LParam);
}
}  // namespace

// The library's own 8-bit text requests (not come through the window) go to the window with
// the 8-bit call, so the system converts the text.
void TWideControlTrap::ControlWindowProc(TMessage& m) {
  // Clearing the mark at once makes any text request performed while this message is handled count
  // as the library's own.
  const UINT native = std::exchange(LastNativeMessage, 0);
  if (native == 0 && IsWindowTextMessage(m.Msg)) {
    // The sent message returns through TrapWindowProc, which sets the mark, so the second pass
    // goes to PrevControlProc. Without the mark it would be sent again without end.
    m.Result = SendMessageA(Handle, m.Msg, m.WParam, m.LParam);
    return;
  }
  if (m.Msg == WM_CHAR) ParkWideChar(m);
  PrevControlProc(m);
}

void AttachWideControlTrap(TWinControl* control) {
  HWND wnd = control->Handle();
  if (!IsWindowUnicode(wnd)) return;
  auto trap = std::make_unique<TWideControlTrap>();
  trap->Control = control;
  trap->Handle = wnd;
  // All three former procedures are saved before any is replaced, since the trap forwards to them
  // and DetachWideControlTrap puts them back.
  trap->PrevWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
  trap->PrevDefWndProc = control->DefWndProc();
  trap->PrevControlProc = control->WindowProc;
  // The property has to be there before the procedures are swapped, because they find the trap
  // through it. If this fails, trap still owns the object and frees it.
  if (!SetPropW(wnd, TrapProp(), trap.get())) RaiseLastOSError();
  // From here the window property holds the only owning pointer, until DetachWideControlTrap takes
  // it back.
  TWideControlTrap* installed = trap.release();
  SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrapWindowProc));
  control->SetDefWndProc(&TrapDefaultProc);
  control->WindowProc = [installed](TMessage& m) { installed->ControlWindowProc(m); };
}

void DetachWideControlTrap(TWinControl* control) {
  if (!control->HandleAllocated()) return;
  HWND wnd = control->Handle();
  if (!IsWindowUnicode(wnd)) return;
  // Takes ownership back, so the trap is freed on return. A second call finds no property and does
  // nothing.
  std::unique_ptr<TWideControlTrap> trap(TrapOf(wnd));
  if (!trap) return;
  RemovePropW(wnd, TrapProp());
  control->WindowProc = trap->PrevControlProc;
  control->SetDefWndProc(trap->PrevDefWndProc);
  SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(trap->PrevWindowProc));
}

void ReleaseWideWindow(TWinControl* control) {
  // A control being destroyed needs no saved text, and no holder should be added to it then.
  if (!control->ComponentState().Contains(csDestroying))
    WideCaptionHolderOf(control, {})->Text = GetWideWindowText(control);
  DetachWideControlTrap(control);
}

// ---- Creation -----------------------------------------------------------------------------
namespace {
// "<class>.UnicodeClass", registered wide from the class the library registered for the
// control (its procedure is the library's window procedure).
std::wstring RegisterWideClass(const TCreateParams& params) {
  const std::wstring name = AnsiToWide(params.WinClassName.substr(0, 64)) + L".UnicodeClass";
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSW existing{};
  // The class is registered once; later windows of the same class reuse it.
  if (GetClassInfoW(instance, name.c_str(), &existing)) return name;
  WNDCLASSA ansi{};
  if (!GetClassInfoA(instance, params.WinClassName.c_str(), &ansi)) ansi = params.WindowClass;
  // Declared outside the branch because wide.lpszMenuName may point into it until RegisterClassW
  // has run.
  std::wstring menu;
  WNDCLASSW wide{};
  wide.style = ansi.style;
  wide.lpfnWndProc = ansi.lpfnWndProc;
  wide.cbClsExtra = ansi.cbClsExtra;
  wide.cbWndExtra = ansi.cbWndExtra;
  wide.hInstance = instance;
  wide.hIcon = ansi.hIcon;
  wide.hCursor = ansi.hCursor;
  wide.hbrBackground = ansi.hbrBackground;
  // A resource number or null is not a string and is passed on unconverted.
  if (IS_INTRESOURCE(ansi.lpszMenuName)) {
    wide.lpszMenuName = reinterpret_cast<LPCWSTR>(ansi.lpszMenuName);
  } else {
    menu = AnsiToWide(ansi.lpszMenuName);
    wide.lpszMenuName = menu.c_str();
  }
  wide.lpszClassName = name.c_str();
  if (!RegisterClassW(&wide)) RaiseLastOSError();
  return name;
}
}  // namespace

void CreateWideWindow(TWinControl* control, const TCreateParams& p, const wchar_t* systemClass) {
  WNDCLASSW system{};
  const bool known = systemClass && *systemClass && GetClassInfoW(nullptr, systemClass, &system);
  // Set before the window is created, as messages arrive during creation, and before the trap,
  // which saves it as PrevDefWndProc.
  control->SetDefWndProc(known ? system.lpfnWndProc : DefWindowProcW);
  const std::wstring className = RegisterWideClass(p);
  HWND wnd = CreateWindowExW(p.ExStyle, className.c_str(), nullptr, p.Style, p.X, p.Y, p.Width, p.Height, p.WndParent,
                             nullptr, GetModuleHandleA(nullptr), p.Param);
  if (!wnd) return;
  // Read 8-bit and written wide: the system takes the window for a Unicode one.
  SetWindowLongPtrW(wnd, GWLP_WNDPROC, GetWindowLongPtrA(wnd, GWLP_WNDPROC));
  AttachWideControlTrap(control);
  // A holder left by an earlier window wins over p.Caption, so characters that the 8-bit caption
  // lost come back.
  SetWideWindowText(control, WideCaptionHolderOf(control, AnsiToWide(p.Caption))->Text);
}

// ---- Wide text ----------------------------------------------------------------------------
TWideCaptionHolder* WideCaptionHolderOf(TWinControl* control, const std::wstring& defaultText) {
  for (int i = 0; i < control->ComponentCount(); ++i)
    if (auto* holder = dynamic_cast<TWideCaptionHolder*>(control->Components(i))) return holder;
  // The control owns the holder and frees it. The default text is used only here; an existing
  // holder keeps its own.
  auto* holder = new TWideCaptionHolder(control);
  holder->Text = defaultText;
  return holder;
}

namespace {
bool HasUnicodeWindow(TWinControl* control) { return control->HandleAllocated() && IsWindowUnicode(control->Handle()); }
}  // namespace

std::wstring GetWideWindowText(TWinControl* control) {
  if (HasUnicodeWindow(control)) {
    HWND wnd = control->Handle();
    // One extra unit makes room for the terminating null. The resize then drops it, along with any
    // excess, as the reported length may be larger than the text.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size())), 0)));
    return text;
  }
  // The 8-bit text only fills a new holder; one that exists already answers with its wide text.
  return WideCaptionHolderOf(control, AnsiToWide(control->GetText()))->Text;
}

void SetWideWindowText(TWinControl* control, const std::wstring& text) {
  if (HasUnicodeWindow(control)) {
    if (text == GetWideWindowText(control)) return;
    SetWindowTextW(control->Handle(), text.c_str());
    control->Perform(CM_TEXTCHANGED);
    return;
  }
  control->SetText(WideToAnsi(text));
  // Assigned even after the lookup, because an existing holder ignores the default. It keeps the
  // characters that the 8-bit text can't hold.
  WideCaptionHolderOf(control, text)->Text = text;
}
