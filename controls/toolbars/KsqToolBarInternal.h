// What the toolbar library's source files share and nobody else needs: publishing a row's
// values, the assignment rule of the settings objects, the sizes several parts agree on and
// the small drawing and measuring helpers.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "KsqToolBarLists.h"

class TKsqCustomGlowButton;

namespace ksq_toolbar_detail {

// Publishes a value of the row with its initial value as the stream default.
template <auto F, class T>
void PublishValue(TPublisher<T>& p, const char* name) {
  static const typename T::V initial{};
  p.Property(name, &T::template Get<F>, &T::template Set<F>).Default(initial.*F);
}
// The same without a stream default: always stored.
template <auto F, class T>
void PublishAlways(TPublisher<T>& p, const char* name) {
  p.Property(name, &T::template Get<F>, &T::template Set<F>);
}

// The source as a T; anything else goes to the platform's Assign, which raises.
template <class T>
T* SourceOrError(TPersistent* self, TPersistent* source) {
  auto* other = dynamic_cast<T*>(source);
  if (!other) self->TPersistent::Assign(source);
  return other;
}

// The component or an owner of it is being freed.
inline bool GoingAway(const TComponent* c) {
  for (; c; c = c->Owner())
    if (c->ComponentState().Contains(csDestroying)) return true;
  return false;
}

// A layout saved while its owner goes: a store that refuses the write (a read-only file, a
// key without access) loses the layout, never the program, and the user hears of it from the
// application's handler, since nothing may leave a destructor.
template <class F>
void SaveWhileGoing(TObject* owner, F save) {
  try {
    save();
  } catch (const Exception&) {
    HandleCaughtException(owner);
  }
}

// The work area of the monitor showing the point, else the primary one's.
RECT WorkAreaAt(POINT p);

// ---- Sizes several parts agree on
// A toolbar is never thinner than this, nor is a row of toolbars.
constexpr int kLeastThickness = 26;
// The ribbon's scroll buttons (a page's toolbars, the pager's tabs): their width and the
// pixels one pass of the scrolling moves.
constexpr int kScrollButtonWidth = 12, kScrollStep = 5;
// The glass a form or a pager extends into the client area: its top (deeper maximized), and
// the composited frame's side and bottom.
constexpr int kGlassTop = 29, kGlassTopMaximized = 35, kFrameInset = 8;
// The title's indent in the pager's caption-only mode.
constexpr int kCaptionOnlyIndent = 5;
// The most parents a walk up from the focused window looks at.
constexpr int kFocusChainLimit = 50;
// The theme's caption font (TMT_CAPTIONFONT).
constexpr int kCaptionFontId = 801;

// ---- Rectangles, controls, lines and text
// The pager's answer for a part it does not show (a hidden caption, a tab scrolled away).
inline const TRect kNoRect(-1, -1, -1, -1);
inline bool Exists(const TRect& r) { return r != kNoRect; }

// A mouse message's signed coordinates. The library does without <windowsx.h>: its macros
// take names the library and its neighbours use (SubclassWindow, SelectFont).
inline int XOf(LPARAM lParam) { return short(LOWORD(lParam)); }
inline int YOf(LPARAM lParam) { return short(HIWORD(lParam)); }

// The lists of controls hold them untyped.
inline TControl* ControlAt(const TDbgList* list, int i) { return static_cast<TControl*>(list->GetItem(i)); }
// Where the control ends in its parent.
inline int RightEdge(const TControl* c) { return c->Left() + c->Width(); }

// A line in the canvas's pen, its end point left out.
inline void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
// The same in a one-pixel pen of the colour.
inline void Line(TCanvas* c, TColor colour, int x1, int y1, int x2, int y2) {
  c->Pen()->SetColor(colour);
  c->Pen()->SetWidth(1);
  Line(c, x1, y1, x2, y2);
}

// The width of one line of text in the font, as the platform measures it: the wide text when
// there is one, else the narrow.
int TextWidth(TFont* font, const std::string& text, const std::wstring& wide);

// ---- Key tips
// The thread's view of the key (tests set it with SetKeyboardState).
inline bool KeyIsDown(int key) { return GetKeyState(key) < 0; }
// Only digits and capital letters type a key tip: the codes from 97 on are the numeric pad
// and function keys (F1 would type "p").
bool TypesKeyTip(WORD key);
std::string Upper(std::string s);
// One glow button against the typed text (upper case): pressed on a full match (true); a
// candidate while its tip starts with the text; else its tip goes.
bool MatchGlowButton(TKsqCustomGlowButton* b, const std::string& text, int& candidates);
// A press of a mouse button (down or double click).
bool IsButtonPress(UINT msg);
// Key-tip mode holds the mouse, so the press that ends it came to the window holding it:
// with the mouse given back, the press goes on to the window under the pointer, as it would
// have without the tips (a click on a button of the ribbon only ended the mode).
void PassPressOn(HWND from, const TMessage& press);

}  // namespace ksq_toolbar_detail

using ksq_toolbar_detail::ControlAt;
using ksq_toolbar_detail::Exists;
using ksq_toolbar_detail::GoingAway;
using ksq_toolbar_detail::IsButtonPress;
using ksq_toolbar_detail::kCaptionFontId;
using ksq_toolbar_detail::kCaptionOnlyIndent;
using ksq_toolbar_detail::KeyIsDown;
using ksq_toolbar_detail::kFocusChainLimit;
using ksq_toolbar_detail::kFrameInset;
using ksq_toolbar_detail::kGlassTop;
using ksq_toolbar_detail::kGlassTopMaximized;
using ksq_toolbar_detail::kLeastThickness;
using ksq_toolbar_detail::kNoRect;
using ksq_toolbar_detail::kScrollButtonWidth;
using ksq_toolbar_detail::kScrollStep;
using ksq_toolbar_detail::Line;
using ksq_toolbar_detail::MatchGlowButton;
using ksq_toolbar_detail::PassPressOn;
using ksq_toolbar_detail::PublishAlways;
using ksq_toolbar_detail::PublishValue;
using ksq_toolbar_detail::RightEdge;
using ksq_toolbar_detail::SaveWhileGoing;
using ksq_toolbar_detail::SourceOrError;
using ksq_toolbar_detail::TextWidth;
using ksq_toolbar_detail::TypesKeyTip;
using ksq_toolbar_detail::Upper;
using ksq_toolbar_detail::WorkAreaAt;
using ksq_toolbar_detail::XOf;
using ksq_toolbar_detail::YOf;
