/*
 * Shows hints in two layouts, a plain text one and an Office one with title, notes, picture and
 * help line. A hint passes through three stages: ShowHintHook records the control and copies its
 * texts into the component's current hint, ActivateHint measures and places the window from that
 * record, and Paint draws from it. The window keeps no pointer to the component but looks it up
 * through MainFormOfficeHint, so only one on the main form supplies the look. Sizing and painting
 * repeat the same margins and gaps, so they have to be changed together.
 */
#include "KsqOfficeHint.h"

#include <algorithm>

#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "MiniHtml.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TKsqHintInfo)
CLASSLIB_IMPLEMENT(TKsqOfficeHint)
CLASSLIB_IMPLEMENT(TKsqOfficeHintWindow)

namespace {
// The comma expression gives the call a value to initialize with, so the class is registered
// during static initialization, ready for form streaming to find it by name.
const bool registeredOfficeHint = (RegisterClasses({TKsqOfficeHint::StaticClass()}), true);
const char* SystemFace() { return OfficeSystemFace(SystemIsVistaOrLater()); }
}  // namespace

// ---- TKsqHintInfo -------------------------------------------------------------------------
TKsqHintInfo::TKsqHintInfo() : notes_(std::make_unique<TStringList>()), picture_(std::make_unique<TGDIPPicture>()) {}

TKsqHintInfo::~TKsqHintInfo() = default;

void TKsqHintInfo::Publish(TPublisher<TKsqHintInfo>& p) {
  p.Property("Title", &TKsqHintInfo::Title, &TKsqHintInfo::SetTitle);
  p.Property("Notes", &TKsqHintInfo::Notes, &TKsqHintInfo::SetNotes);
  p.Property("Picture", &TKsqHintInfo::Picture, &TKsqHintInfo::SetPicture);
  p.Property("ShowHelp", &TKsqHintInfo::ShowHelp, &TKsqHintInfo::SetShowHelp).Default(false);
}

// A null source fails the cast and is ignored like a foreign type. Notes and picture are copied
// into the objects owned here, so the two hints share nothing afterwards.
void TKsqHintInfo::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKsqHintInfo*>(source);
  if (!other || other == this) return;
  title_ = other->title_;
  notes_->Assign(other->notes_.get());
  showHelp_ = other->showHelp_;
  picture_->Assign(other->picture_.get());
  WideTitle = other->WideTitle;
  WideNotes = other->WideNotes;
}

// A picture or the help switch alone does not count, so ShowHintHook treats a hint with only those
// as having nothing of its own.
bool TKsqHintInfo::HasText() const {
  return !title_.empty() || !notes_->Text().empty() || !WideTitle.empty() || !WideNotes.empty();
}

// ---- TKsqOfficeHint -----------------------------------------------------------------------
TKsqOfficeHint::TKsqOfficeHint(TComponent* owner)
    : TComponent(owner),
      font_(std::make_unique<TFont>()),
      hintColor_(kHintDefaultLook.HintColor),
      hintColorTo_(kHintDefaultLook.HintColorTo),
      hintHelpLineColor_(kHintDefaultLook.HelpLineColor),
      hintHelpPicture_(std::make_unique<TGDIPPicture>()),
      currentHint_(std::make_unique<TKsqHintInfo>()) {
  // A null owner fails this cast too. Both checks stand before the application is hooked, because
  // the destructor body does not run when a constructor throws.
  if (!dynamic_cast<TCustomForm*>(owner)) throw Exception("Control parent must be a form!");
  // The base constructor has already added this component to the owner, so the loop counts it as
  // well: 1 means it is alone, 2 means another was there first.
  int instances = 0;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (dynamic_cast<TKsqOfficeHint*>(owner->Components(i))) ++instances;
  if (instances >= 2) throw Exception("Only one instance of TKsqOfficeHint allowed on form");
  font_->SetName(SystemFace());
  // In the designer the application's hints stay as they are, and events_ remains null, which the
  // destructor allows for.
  if (ComponentState().Contains(csDesigning) || !Application) return;
  // The class has to be set before the two switches below, since they are what makes the
  // application create its window from it.
  HintWindowClass = TKsqOfficeHintWindow::StaticClass();
  events_ = new TApplicationEvents(this);
  // Switching hints off and on makes the application's hint window anew, of the new class.
  Application->SetShowHint(!Application->ShowHint());
  // The second switch restores the value ShowHint had at the start, whichever it was.
  Application->SetShowHint(!Application->ShowHint());
  events_->OnShowHint = [this](std::string& hintStr, bool& canShow, THintInfo& info) {
    ShowHintHook(hintStr, canShow, info);
  };
}

TKsqOfficeHint::~TKsqOfficeHint() {
  // The events component is owned and outlives this body, until the base destructor frees it. Its
  // handler captured this, so it is cleared first.
  if (events_) events_->OnShowHint = nullptr;
  SetHintControl(nullptr);
}

void TKsqOfficeHint::Publish(TPublisher<TKsqOfficeHint>& p) {
  p.Property("Font", &TKsqOfficeHint::Font, &TKsqOfficeHint::SetFont);
  p.Property("HintColor", &TKsqOfficeHint::HintColor, &TKsqOfficeHint::SetHintColor)
      .Default(kHintDefaultLook.HintColor);
  p.Property("HintColorTo", &TKsqOfficeHint::HintColorTo, &TKsqOfficeHint::SetHintColorTo)
      .Default(kHintDefaultLook.HintColorTo);
  p.Property("HintWidth", &TKsqOfficeHint::HintWidth, &TKsqOfficeHint::SetHintWidth).Default(200);
  p.Property("HintHelpText", &TKsqOfficeHint::HintHelpText, &TKsqOfficeHint::SetHintHelpText);
  p.Property("HintHelpPicture", &TKsqOfficeHint::HintHelpPicture, &TKsqOfficeHint::SetHintHelpPicture);
  p.Property("HintHelpLineColor", &TKsqOfficeHint::HintHelpLineColor, &TKsqOfficeHint::SetHintHelpLineColor)
      .Default(kHintDefaultLook.HelpLineColor);
  p.Property("SystemFont", &TKsqOfficeHint::SystemFont, &TKsqOfficeHint::SetSystemFont).Default(true);
  p.Property("Version", &TKsqOfficeHint::Version, &TKsqOfficeHint::SetVersion).Stored(false);
  p.Event("OnBeforeShowHint", &TKsqOfficeHint::OnBeforeShowHint);
  p.Implements<IStyledComponent>();
}

std::string TKsqOfficeHint::Version() const { return VersionText(0x01010501); }

// Switching off leaves the face name in font_ as it is; from then on ApplyFont uses whatever name
// the font carries.
void TKsqOfficeHint::SetSystemFont(bool v) {
  if (v == systemFont_) return;
  systemFont_ = v;
  if (v) font_->SetName(SystemFace());
}

// A style without a hint look leaves the present colours alone. Nothing is repainted here; the
// next paint reads the new values.
void TKsqOfficeHint::ApplyComponentStyle(TKsqStyle style) {
  const TKsqHintLook* look = KsqHintLook(style);
  if (!look) return;
  hintColor_ = look->HintColor;
  hintColorTo_ = look->HintColorTo;
  hintHelpLineColor_ = look->HelpLineColor;
}

// Size, style and colour come from font_, and just the face is replaced. Doing it at each use also
// covers a font assigned after SystemFont was set.
void TKsqOfficeHint::ApplyFont(TCanvas* canvas) const {
  canvas->Font()->Assign(font_.get());
  if (systemFont_) canvas->Font()->SetName(SystemFace());
}

// Either half is enough. With a plain control both flags start false, yet a handler that sets
// UseOfficeHint still gets the Office layout. A forgotten control is null and publishes nothing,
// so the first half then fails.
bool TKsqOfficeHint::OfficeLayout() const {
  return (officeHintFound_ && PublishedOfficeHint(hintControl_)) || useOfficeHint_;
}

// Keeps one free notification at a time: the old control's is withdrawn before the new one is
// requested, and setting the same control again changes nothing.
void TKsqOfficeHint::SetHintControl(TControl* control) {
  if (control == hintControl_) return;
  if (hintControl_) hintControl_->RemoveFreeNotification(this);
  hintControl_ = control;
  if (control) control->FreeNotification(this);
}

// A destroyed control is forgotten, so that no later activation or paint reaches it.
void TKsqOfficeHint::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The pointer is cleared directly, not through SetHintControl, as the control is already going
  // away and needs no call to withdraw the notification.
  if (operation == opRemove && component == hintControl_) hintControl_ = nullptr;
}

void TKsqOfficeHint::ShowHintHook(std::string& hintStr, bool& canShow, THintInfo& hintInfo) {
  SetHintControl(hintInfo.HintControl);
  officeHintFound_ = false;
  // Without a control, ActivateHint skips both sizing routines and Paint draws the caption alone,
  // so the layout flags are not consulted.
  if (!hintControl_) return;
  TKsqHintInfo* current = currentHint_.get();
  if (TKsqHintInfo* published = PublishedOfficeHint(hintControl_)) {
    useOfficeHint_ = officeHintFound_ = true;
    // Works on a copy, so that what follows, an event handler's changes included, leaves the
    // control's published hint untouched.
    current->Assign(published);
    // Replaces the caller's decision: the hint shows when either the published information or the
    // ordinary hint string has text.
    canShow = current->HasText() || !hintStr.empty();
    if (!current->HasText()) {
      // Nothing of its own: the plain hint text in the plain layout.
      current->Notes()->SetText(hintStr);
      current->SetTitle("");
      current->Picture()->Assign(nullptr);
      useOfficeHint_ = officeHintFound_ = false;
    }
    // The platform shows a hint only for a hint string: the office hint needs none.
    if (canShow && officeHintFound_) hintStr.assign(1, '*');
  } else {
    current->SetTitle("");
    current->WideTitle.clear();
    current->Notes()->SetText(hintStr);
    current->SetShowHelp(false);
    current->Picture()->Assign(nullptr);
    useOfficeHint_ = false;
  }
  // Comes last, so the handler sees the finished hint. It may edit the copy and, through the
  // reference, change useOfficeHint_, which OfficeLayout reads later.
  OnBeforeShowHint(this, hintControl_, current, useOfficeHint_);
}

// Searched afresh on each call, so no stored pointer can outlive the component. Callers must
// accept null, as when there is no main form yet.
TKsqOfficeHint* MainFormOfficeHint() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) return nullptr;
  for (int i = 0; i < main->ComponentCount(); ++i)
    if (auto* hint = dynamic_cast<TKsqOfficeHint*>(main->Components(i))) return hint;
  return nullptr;
}

// Finds the property by name through run-time type information, so controls need no common base
// class. The kind is checked before GetObj is called, and the cast turns away a property of the
// same name that holds another class.
TKsqHintInfo* PublishedOfficeHint(TControl* control) {
  if (!control) return nullptr;
  PPropInfo info = GetPropInfo(control, "OfficeHint");
  if (!info || !info->PropType || info->PropType->Kind != tkClass || !info->GetObj) return nullptr;
  return dynamic_cast<TKsqHintInfo*>(info->GetObj(control));
}

// ---- TKsqOfficeHintWindow -----------------------------------------------------------------
namespace {

constexpr int kMinHintHeight = 22;
constexpr int kMinPlacedHeight = 50;
constexpr int kPlacedWidthWithPicture = 318, kPlacedWidth = 210;
// Both are widths and heights of the corner ellipse, as GDI takes them, not radii.
constexpr int kCornerRegion = 4, kCornerFrame = 5;

// Class names are compared as text, which spares this code a dependency on the toolbar units.
bool IsToolBarClass(const std::string& upper) { return upper == "TKSQTOOLBAR" || upper == "TKSQCUSTOMTOOLBAR"; }
bool EndsToolBarWalk(const std::string& upper) { return upper == "TKSQTOOLBARPAGER" || upper == "TCOMPACTWINDOW"; }

// Below a button of a toolbar on a ribbon-style pager: the hint goes under the toolbar.
// False (at, perhaps set by the control itself, kept) when no pager holds the control.
bool ToolBarPlacement(TControl* control, POINT& at) {
  // The control may itself be a toolbar. One at top 2 with height 26 gives 2 + 26 + 7 = 35 in its
  // parent's coordinates, then converted to the screen.
  if (IsToolBarClass(UpperCase(control->ClassName())) && control->Parent())
    at = control->Parent()->ClientToScreen({control->Left(), control->Top() + control->Height() + 7});
  // Finding a toolbar sets the point but does not end the walk, since just a pager or compact
  // window further up makes the result true. With nested toolbars the outermost one below it wins.
  for (TWinControl* a = control->Parent(); a; a = a->Parent()) {
    const std::string upper = UpperCase(a->ClassName());
    if (IsToolBarClass(upper)) at = a->ClientToScreen({control->Left(), a->Top() + a->Height() + 4});
    else if (EndsToolBarWalk(upper)) return true;
  }
  return false;
}

// The notes as drawn: one line each, without the last line's break.
std::string NotesText(TKsqHintInfo* hint) { return WithoutTrailingLineBreak(hint->Notes()->Text()); }

// Moves the rectangle without resizing it, and looks at the right and bottom edges only. With the
// monitor ending at 1920, a hint from 1800 to 2010 shifts by -90 to 1710 to 1920. The primary
// screen's size serves when no monitor information is available.
void KeepOnMonitor(RECT& r) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO info{};
  // GetMonitorInfoA fails unless the size is filled in first.
  info.cbSize = sizeof info;
  if (HMONITOR monitor = MonitorFromPoint({r.left, r.top}, MONITOR_DEFAULTTONEAREST);
      monitor && GetMonitorInfoA(monitor, &info))
    area = info.rcMonitor;
  if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
  if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
}

int PictureHeight(TGDIPPicture* p) { return p->Empty() ? 0 : p->Height(); }

}  // namespace

void TKsqOfficeHintWindow::CreateParams(TCreateParams& params) {
  TBorderlessHintWindow::CreateParams(params);
  // The shadow style exists from Windows XP on. It is added after the base call, to keep the
  // styles set there.
  if (XPOrLater()) params.WindowClass.style |= CS_DROPSHADOW;
}

// Dropping the control also withdraws its free notification; a paint arriving after this falls
// back to the caption text.
bool TKsqOfficeHintWindow::ShouldHideHint() {
  if (TKsqOfficeHint* office = MainFormOfficeHint()) office->ForgetHintControl();
  return true;
}

// Adds up the height in the order PaintOfficeHint uses it up. With a text height of 13 and notes
// 26 high, the notes take 26 + 6, a title adds 13 + 6 and a help line the same again: 70 in all.
void TKsqOfficeHintWindow::SizeOfficeHint(TKsqOfficeHint* office, RECT& r, POINT& at, bool& placed) {
  TKsqHintInfo* hint = office->CurrentHint();
  // The incoming width belongs to the hint string, which ShowHintHook made a lone '*' for a
  // published hint, so the result is a little over HintWidth.
  r.right += office->HintWidth();
  if (ToolBarPlacement(office->HintControl(), at)) {
    placed = true;
    r.right = r.left + (hint->Picture()->Empty() ? kPlacedWidth : kPlacedWidthWithPicture);
  }
  TMeasureCanvas canvas;
  office->ApplyFont(canvas.Get());
  // The 16 are the two side margins of 8 that PaintOfficeHint leaves around the notes.
  TRect t(r.left, r.top, r.right - 16, r.bottom);
  int pw = 0, ph = 0;
  if (!hint->Picture()->Empty() && hint->Picture()->MeasureImage() && hint->Picture()->Width() > 0) {
    pw = hint->Picture()->Width();
    ph = hint->Picture()->Height();
    t.right -= pw + 2;
  }
  // A HintWidth of 0 means no wrapping: the notes stay on one line and the window takes its width
  // from them.
  const UINT wrap = office->HintWidth() != 0 ? DT_WORDBREAK : DT_SINGLELINE;
  DrawEitherText(canvas.Get(), NotesText(hint), hint->WideNotes, t, DT_CALCRECT | wrap);
  // Notes and picture stand side by side, so the taller one decides.
  int h = std::max<int>(t.bottom - t.top, ph);
  int th = canvas->TextHeight("gh");
  h += th / 2;
  if (office->HintWidth() == 0) r.right = t.right + 24 + pw;
  // A title keeps the full width, as it was not measured and may be longer than the notes; without
  // one the window narrows to notes and picture.
  if (!hint->Title().empty() || !hint->WideTitle.empty()) h += th + th / 2;
  else r.right = t.right + 24 + pw;
  if (hint->ShowHelp()) {
    TGDIPPicture* help = office->HintHelpPicture();
    if (!help->Empty()) th = std::max(th, PictureHeight(help));
    h += th + th / 2;
  }
  r.bottom = r.top + h;
}

// With HintWidth 200 and text measuring 120 by 13, the window becomes 130 wide and 21 high, which
// ActivateHint then raises to its minimum of 22. A width of 0 or less keeps the incoming rectangle
// and adds 8 to its height.
void TKsqOfficeHintWindow::SizePlainHint(TKsqOfficeHint* office, RECT& r, const std::string& hint) {
  const int width = office->HintWidth();
  if (width <= 0) {
    r.bottom += 8;
    return;
  }
  r.right = r.left + width;
  TMeasureCanvas canvas;
  office->ApplyFont(canvas.Get());
  TRect m(0, 0, width, 0);
  canvas->DrawText(hint, m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (m.right - m.left != width) r.right = r.left + (m.right - m.left) + 10;
  r.bottom = r.top + (m.bottom - m.top) + 8;
}

void TKsqOfficeHintWindow::ActivateHint(RECT r, const std::string& hint) {
  // Resizing and showing the window below can send messages back into it; a nested activation is
  // dropped.
  if (activating_) return;
  SetCaption(hint);
  TKsqOfficeHint* office = MainFormOfficeHint();
  if (!office) return;
  activating_ = true;
  TScopeGuard done([this] { activating_ = false; });
  // Negative coordinates mean that no toolbar position was found, and both tests on this point
  // further down then fail.
  POINT at{-100, -100};
  bool placed = false;
  r.right += 4;
  if (office->HintControl()) {
    if (office->OfficeLayout()) SizeOfficeHint(office, r, at, placed);
    else SizePlainHint(office, r, hint);
    KeepOnMonitor(r);
  }
  if (r.bottom - r.top < kMinHintHeight) r.bottom = r.top + kMinHintHeight;
  // Runs after KeepOnMonitor, so a position under a toolbar replaces the adjusted one.
  if (placed && at.x >= 0 && at.y >= 0) {
    OffsetRect(&r, at.x - r.left, at.y - r.top);
    if (r.bottom - r.top < kMinPlacedHeight) r.bottom = r.top + kMinPlacedHeight;
  }
  SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // A point set by ToolBarPlacement counts even if it returned false: the measured size stays, but
  // the window moves there. Otherwise the position just given to SetBounds is used.
  const POINT pos = at.x > 0 && at.y > 0 ? at : ClientOrigin();
  // SWP_NOACTIVATE leaves the focus where the user is working, and SWP_NOSIZE keeps the size from
  // SetBounds.
  SetWindowPos(Handle(), HWND_TOPMOST, pos.x, pos.y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  Invalidate();
}

// Moves w.top down past each part drawn, so each part starts where the one before ended. A title
// 13 high moves it by 13 + 4 = 17; without a title it does not move.
void TKsqOfficeHintWindow::PaintOfficeHint(TKsqOfficeHint* office, TRect& w) {
  TCanvas* canvas = Canvas();
  TKsqHintInfo* hint = office->CurrentHint();
  canvas->Font()->SetStyle({fsBold});
  TRect t(w.left + 4, w.top, w.right - 4, w.bottom);
  int h = 0;
  if (!hint->Title().empty() || !hint->WideTitle.empty())
    h = DrawEitherText(canvas, hint->Title(), hint->WideTitle, t, DT_SINGLELINE | DT_END_ELLIPSIS);
  w.top += h + h / 3;
  t = w;
  int ph = 0;
  if (TGDIPPicture* picture = hint->Picture(); !picture->Empty() && picture->MeasureImage()) {
    picture->Draw(canvas, TRect(w.left + 4, w.top, w.left + 4 + picture->Width(), w.top + picture->Height()));
    t.left += picture->Width();
    ph = picture->Height();
  }
  canvas->Font()->SetStyle({});
  t.left += 8;
  t.right -= 8;
  // Taking the larger height keeps the help line below a picture that is taller than the notes.
  h = std::max(DrawEitherText(canvas, NotesText(hint), hint->WideNotes, t, DT_WORDBREAK), ph);
  w.top += h + canvas->TextHeight("gh") / 3;
  if (!hint->ShowHelp()) return;
  canvas->Pen()->SetColor(office->HintHelpLineColor());
  canvas->Pen()->SetWidth(1);
  canvas->MoveTo(w.left - 1, w.top);
  canvas->LineTo(w.right - 2, w.top);
  w.top += 4;
  canvas->Font()->SetStyle({fsBold});
  t = TRect(w.left + 4, w.top, w.right - 4, w.bottom);
  if (TGDIPPicture* help = office->HintHelpPicture(); !help->Empty() && help->MeasureImage()) {
    help->Draw(canvas, TRect(t.left, t.top, t.left + help->Width(), t.top + help->Height()));
    t.left += help->Width() + 4;
  }
  if (!office->HintHelpText().empty()) canvas->DrawText(office->HintHelpText(), t, DT_SINGLELINE | DT_END_ELLIPSIS);
}

// The flag stops a paint from starting inside another. Windows owns the region once SetWindowRgn
// has accepted it, so its handle is not freed here.
void TKsqOfficeHintWindow::Paint() {
  TKsqOfficeHint* office = MainFormOfficeHint();
  if (painting_ || !office) return;
  painting_ = true;
  TScopeGuard done([this] { painting_ = false; });
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  // The region is set without a redraw: this paint is the redraw.
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, client.right, client.bottom, kCornerRegion, kCornerRegion), FALSE);
  DrawBandGradient(canvas, office->HintColor(), office->HintColorTo(), client, kHintGradientBands, kHintBands);
  canvas->Pen()->SetColor(kHintFrameColor);
  canvas->Pen()->SetWidth(1);
  // With a clear brush RoundRect draws the outline alone and leaves the gradient inside it.
  canvas->Brush()->SetStyle(bsClear);
  canvas->RoundRect(client.left, client.top, client.right - 1, client.bottom - 1, kCornerFrame, kCornerFrame);
  office->ApplyFont(canvas);
  TRect w(client.left + 2, client.top + 4, client.right, client.bottom);
  const std::string text = Caption();
  if (!office->HintControl()) {
    w.left += 4;
    canvas->DrawText(text, w, DT_WORDBREAK);
  } else if (office->OfficeLayout()) {
    PaintOfficeHint(office, w);
  } else {
    w.left += 2;
    canvas->DrawText(text, w, DT_WORDBREAK);
  }
}
