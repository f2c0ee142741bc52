/*
 * Carries a form's window rectangle, show state and active control to and from an application
 * store, and can hold the form to size limits. Loading ends in HookForm, which puts the
 * placement's handlers in front of the form's own; FormShow then restores, and FormCloseQuery or,
 * failing that, FormDestroy saves. Both directions pass through SaveWindowPlacement and
 * RestoreWindowPlacement, which translate between the Win32 WINDOWPLACEMENT record and stored
 * keys. Separately, TZqWinMinMaxInfo and PreventResize decide whether the window hook is attached,
 * and FormMessage then alters the form's replies to sizing messages.
 */
#include "ZqFormPlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "WbrStrings.h"
#include "ZqWBRUtils.h"

CLASSLIB_IMPLEMENT(TZqWinMinMaxInfo)
CLASSLIB_IMPLEMENT(TZqFormPlacement)

namespace {
// clang-format off
// The record's field of each published index.
struct MinMaxField {
  // The two member pointers are applied in turn, first to the record and then to the point, so one
  // row picks out a single LONG.
  POINT MINMAXINFO::*Point;
  LONG POINT::*Coordinate;
};
// Row order is a contract with Publish and Value: row 6 is MinTrackHeight because Publish gives
// that property index 6. Moving a row would send published values to another field without any
// error. Heights come before widths here, unlike x before y in POINT.
constexpr MinMaxField kMinMaxFields[8] = {
    {&MINMAXINFO::ptMaxPosition,  &POINT::x},   // MaxPosLeft
    {&MINMAXINFO::ptMaxPosition,  &POINT::y},   // MaxPosTop
    {&MINMAXINFO::ptMaxSize,      &POINT::y},   // MaxSizeHeight
    {&MINMAXINFO::ptMaxSize,      &POINT::x},   // MaxSizeWidth
    {&MINMAXINFO::ptMaxTrackSize, &POINT::y},   // MaxTrackHeight
    {&MINMAXINFO::ptMaxTrackSize, &POINT::x},   // MaxTrackWidth
    {&MINMAXINFO::ptMinTrackSize, &POINT::y},   // MinTrackHeight
    {&MINMAXINFO::ptMinTrackSize, &POINT::x}};  // MinTrackWidth

// The border metrics of each border style, in TBorderStyle's order: the maximised position
// sits that far outside the screen.
constexpr std::array<std::pair<int, int>, 6> kBorderMetrics = {{
    {0, 0},                             // bsNone
    {SM_CXBORDER, SM_CYBORDER},         // bsSingle
    {SM_CXFRAME, SM_CYFRAME},           // bsSizeable
    {SM_CXDLGFRAME, SM_CYDLGFRAME},     // bsDialog
    {SM_CXBORDER, SM_CYBORDER},         // bsToolWindow
    {SM_CXFRAME, SM_CYFRAME}}};         // bsSizeToolWin

// The show commands stored under "ShowCmd" and the state each restores.
struct ShowCommandRow {
  UINT Command;
  TWindowState State;
};
// A command with no row, such as SW_HIDE, leaves RestoreState with its default state.
constexpr ShowCommandRow kShowCommands[] = {
    {SW_SHOWNORMAL, wsNormal},      {SW_SHOW, wsNormal},      {SW_RESTORE, wsNormal},
    {SW_SHOWMINIMIZED, wsMinimized}, {SW_MINIMIZE, wsMinimized}, {SW_SHOWMINNOACTIVE, wsMinimized},
    {SW_SHOWMAXIMIZED, wsMaximized}};
// clang-format on

constexpr int kSizingBorderFirst = HTLEFT, kSizingBorderLast = HTBOTTOMRIGHT;

std::string Key(const std::string& path, const std::string& name) { return path + "\\" + name; }

std::string ScreenSuffix() { return Format("(%dx%d)", {Screen->Width(), Screen->Height()}); }

// Position texts go under the screen-suffixed key and the plain one; the suffixed one is
// read first.
void WritePosition(TZqCustomAppStorage* store, const std::string& path, const std::string& name,
                   const std::string& text) {
  // Each screen size keeps its own text, while the plain key holds the last one written whatever
  // the size. A screen size seen for the first time therefore starts from the latest position.
  store->StoreString(Key(path, name + ScreenSuffix()), text);
  store->StoreString(Key(path, name), text);
}

std::string ReadPosition(TZqCustomAppStorage* store, const std::string& path, const std::string& name) {
  std::string suffixed = Key(path, name + ScreenSuffix());
  return store->LoadString(store->HasValue(suffixed) ? suffixed : Key(path, name), "");
}

// Word n of a position text (commas and blanks separate); fallback when there is none, 0
// when it is no number. Hand-edited files may hold anything: read in 64 bits.
int64_t PositionWord(const std::string& text, int n, int64_t fallback) {
  // Words count from 1. In "10,20,abc" word 2 gives 20, word 3 gives 0 and word 4 gives the
  // fallback.
  std::string word = NthWord(n, text, ", ");
  return word.empty() ? fallback : StrToInt64Def(word, 0);
}

// Must hold before the 64-bit values are narrowed to LONG; beyond this range the cast would yield
// some other coordinate.
bool Fits32(std::initializer_list<int64_t> values) {
  return std::all_of(values.begin(), values.end(), [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; });
}

// Tests for exact equality: an empty set, or fpActiveControl together with another option, does
// not match.
bool OnlyActiveControl(TPlacementOptions options) { return options == TPlacementOptions{fpActiveControl}; }
bool SizeOrLocation(TPlacementOptions options) { return options.Contains(fpSize) || options.Contains(fpLocation); }
bool IsSizeable(TCustomForm* form) { return form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin; }

WINDOWPLACEMENT PlacementOf(TCustomForm* form) {
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement requires length to be set beforehand. The rest starts at zero, so a failed
  // call leaves a zeroed record rather than random values.
  wp.length = sizeof wp;
  GetWindowPlacement(form->Handle(), &wp);
  return wp;
}

// Applying the record must not show a window that is hidden.
WINDOWPLACEMENT HiddenStaysHidden(TCustomForm* form) {
  WINDOWPLACEMENT wp = PlacementOf(form);
  if (!IsWindowVisible(form->Handle())) wp.showCmd = SW_HIDE;
  return wp;
}

// While the application has no main form yet, the form being restored is treated as the main one.
bool IsMainOrNone(TCustomForm* form) { return !Application->MainForm() || Application->MainForm() == form; }

// How the form's Position follows a restored rectangle, so that showing does not move it.
TPosition PositionAfterRestore(TPosition position, TPlacementOptions options) {
  if (options.Contains(fpSize) && options.Contains(fpLocation)) return poDesigned;
  if (options.Contains(fpSize)) return position == poDefault ? poDefaultPosOnly : position;
  if (position == poDefault) return poDefaultSizeOnly;
  return poDesigned;
}

// Step 3 of a restore: flags, positions and the normal rectangle.
void RestoreRectangle(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path, TPlacementOptions options,
                      WINDOWPLACEMENT& wp) {
  // Changes only the local record; it reaches the window with the SetWindowPlacement at the end,
  // so each early return below drops the flags as well.
  wp.flags = static_cast<UINT>(store->LoadInteger(Key(path, "Flags"), static_cast<int>(wp.flags)));
  bool found = false;
  // Starting from the window's current record means that a part whose option is off goes back
  // unchanged. The minimised position follows fpLocation, the maximised one fpSize.
  int64_t minX = wp.ptMinPosition.x, minY = wp.ptMinPosition.y, maxX = wp.ptMaxPosition.x, maxY = wp.ptMaxPosition.y;
  if (std::string minMax = ReadPosition(store, path, "MinMaxPos"); !minMax.empty()) {
    found = true;
    if (options.Contains(fpLocation)) {
      minX = PositionWord(minMax, 1, 0);
      minY = PositionWord(minMax, 2, 0);
    }
    if (options.Contains(fpSize)) {
      maxX = PositionWord(minMax, 3, 0);
      maxY = PositionWord(minMax, 4, 0);
    }
  }
  // Without a stored NormPos, the form's present rectangle is what gets applied.
  int64_t left = form->Left(), top = form->Top();
  int64_t right = left + form->Width(), bottom = top + form->Height();
  if (std::string norm = ReadPosition(store, path, "NormPos"); !norm.empty()) {
    found = true;
    if (options.Contains(fpLocation)) {
      left = PositionWord(norm, 1, form->Left());
      top = PositionWord(norm, 2, form->Top());
    }
    if (options.Contains(fpSize)) {
      // The stored corners give a size, which is then laid off from the chosen left and top. With
      // "100,50,500,350", fpSize alone and a form at 20,30, right is 500 + 20 - 100 = 420 and
      // bottom is 350 + 30 - 50 = 330, so the form stays where it is and becomes 400 by 300.
      right = PositionWord(norm, 3, form->Width()) + left - PositionWord(norm, 1, form->Left());
      bottom = PositionWord(norm, 4, form->Height()) + top - PositionWord(norm, 2, form->Top());
    } else {
      right = left + form->Width();
      bottom = top + form->Height();
    }
  }
  int ppi = Screen->PixelsPerInch();
  // Pixel values saved at another density would give a wrong size: stored 96 on a screen of 120
  // leaves the window as it is. A missing PixelsPerInch key counts as a match, since the screen's
  // own value is the default.
  if (found && store->LoadInteger(Key(path, "PixelsPerInch"), ppi) != ppi) return;
  // A border the user cannot drag takes only the stored corner; the width and height remain those
  // of the form, even with fpSize.
  if (!IsSizeable(form)) {
    right = left + form->Width();
    bottom = top + form->Height();
  }
  // Also refuses a rectangle with no width, such as one read from "0,0,0,0" for a sizeable form.
  // The range test has to come before the casts below.
  if (left >= right || !Fits32({left, top, right, bottom, minX, minY, maxX, maxY})) return;
  // The class library's forms keep their window when Position changes.
  if (!form->ComponentState().Contains(csDesigning)) form->SetPosition(PositionAfterRestore(form->Position(), options));
  wp.ptMinPosition = {static_cast<LONG>(minX), static_cast<LONG>(minY)};
  wp.ptMaxPosition = {static_cast<LONG>(maxX), static_cast<LONG>(maxY)};
  wp.rcNormalPosition = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                         static_cast<LONG>(bottom)};
  // The show command in wp is the window's current one or SW_HIDE, not the stored ShowCmd, which
  // RestoreState deals with afterwards.
  SetWindowPlacement(form->Handle(), &wp);
}

// Step 4 of a restore; false when the main form was minimised (which ends the restore).
bool RestoreState(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path) {
  // Position is read after RestoreRectangle may have replaced poDefault, so a normal form whose
  // rectangle was just applied is no longer maximised by default. An MDI main form is, whatever
  // its Position.
  bool maximisedByDefault = IsMainOrNone(form) && (form->FormStyle() == fsMDIForm ||
                                                   (form->FormStyle() == fsNormal && form->Position() == poDefault));
  TWindowState state = maximisedByDefault ? wsMaximized : wsNormal;
  // A missing key reads as 0, which is SW_HIDE and has no row in the table, so the default state
  // chosen above stands.
  int command = store->LoadInteger(Key(path, "ShowCmd"), 0);
  for (const ShowCommandRow& row : kShowCommands)
    if (static_cast<int>(row.Command) == command) state = row.State;
  if (state == wsMinimized && IsMainOrNone(form)) {
    // The main form itself stays normal and the application window is minimised instead. The
    // message is posted, so it is handled only once the current processing returns to the message
    // loop.
    form->SetWindowState(wsNormal);
    PostMessageA(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return false;
  }
  form->SetWindowState(state);
  return true;
}
}  // namespace

void SaveWindowPlacement(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path,
                         TPlacementOptions options) {
  if (OnlyActiveControl(options)) return;
  WINDOWPLACEMENT wp = PlacementOf(form);
  // Counterpart of the minimising in RestoreState: the application window is the one that is
  // iconic, so the form's own record need not show it.
  if (form == Application->MainForm() && IsIconic(Application->Handle())) wp.showCmd = SW_SHOWMINIMIZED;
  // Windows uses ptMinPosition in SetWindowPlacement only when this flag is set, so the flag is
  // stored to make a minimised child's icon position count on restore.
  if (form->FormStyle() == fsMDIChild && form->WindowState() == wsMinimized) wp.flags |= WPF_SETMINPOSITION;
  if (options.Contains(fpState)) store->StoreInteger(Key(path, "ShowCmd"), static_cast<int>(wp.showCmd));
  // ShowCmd depends on fpState alone; the keys from here on need fpSize or fpLocation. An empty
  // option set therefore writes nothing at all.
  if (!SizeOrLocation(options)) return;
  store->StoreInteger(Key(path, "Flags"), static_cast<int>(wp.flags));
  store->StoreInteger(Key(path, "PixelsPerInch"), Screen->PixelsPerInch());
  const POINT &minPos = wp.ptMinPosition, &maxPos = wp.ptMaxPosition;
  const RECT& r = wp.rcNormalPosition;
  WritePosition(store, path, "MinMaxPos", Format("%d,%d,%d,%d", {minPos.x, minPos.y, maxPos.x, maxPos.y}));
  WritePosition(store, path, "NormPos", Format("%d,%d,%d,%d", {r.left, r.top, r.right, r.bottom}));
}

void RestoreWindowPlacement(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path,
                            TPlacementOptions options) {
  if (OnlyActiveControl(options)) return;
  WINDOWPLACEMENT wp = HiddenStaysHidden(form);
  // The rectangle goes first because RestoreState reads the form's Position, and because a
  // maximised state must be set on top of the normal rectangle.
  if (SizeOrLocation(options)) RestoreRectangle(form, store, path, options, wp);
  if (options.Contains(fpState) && !RestoreState(form, store, path)) return;
  form->Update();
}

// ==== Min/max info ============================================================================
void TZqWinMinMaxInfo::Publish(TPublisher<TZqWinMinMaxInfo>& p) {
  using M = TZqWinMinMaxInfo;
  // The template argument and the Index must be the same number, the row in kMinMaxFields.
  p.Property("MaxPosLeft", &M::Get<0>, &M::Set<0>).Index(0).Default(0);
  p.Property("MaxPosTop", &M::Get<1>, &M::Set<1>).Index(1).Default(0);
  p.Property("MaxSizeHeight", &M::Get<2>, &M::Set<2>).Index(2).Default(0);
  p.Property("MaxSizeWidth", &M::Get<3>, &M::Set<3>).Index(3).Default(0);
  p.Property("MaxTrackHeight", &M::Get<4>, &M::Set<4>).Index(4).Default(0);
  p.Property("MaxTrackWidth", &M::Get<5>, &M::Set<5>).Index(5).Default(0);
  p.Property("MinTrackHeight", &M::Get<6>, &M::Set<6>).Index(6).Default(0);
  p.Property("MinTrackWidth", &M::Get<7>, &M::Set<7>).Index(7).Default(0);
}

// The index is not checked: it must lie between 0 and 7.
int TZqWinMinMaxInfo::Value(int index) const {
  const MinMaxField& f = kMinMaxFields[index];
  return (info_.*f.Point).*f.Coordinate;
}

void TZqWinMinMaxInfo::SetValue(int index, int value) {
  // Storing an equal value ends here, so the placement is not told and neither the window nor the
  // hook is touched.
  if (Value(index) == value) return;
  const MinMaxField& f = kMinMaxFields[index];
  (info_.*f.Point).*f.Coordinate = value;
  if (placement_) placement_->MinMaxInfoModified();
}

// Negative values count as set. Zero means no limit, so a limit of 0 cannot be expressed.
bool TZqWinMinMaxInfo::IsSet() const {
  for (int i = 0; i < 8; ++i)
    if (Value(i) != 0) return true;
  return false;
}

void TZqWinMinMaxInfo::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TZqWinMinMaxInfo*>(source);
  if (!other) return TPersistent::Assign(source);
  // Copies the record in one go, so the placement is told once instead of up to eight times. The
  // link to the placement is not copied; each object keeps its own.
  info_ = other->info_;
  if (placement_) placement_->MinMaxInfoModified();
}

// ==== The placement ===========================================================================
TZqFormPlacement::TZqFormPlacement(TComponent* owner)
    : TZqComponent(owner),
      minMaxInfo_(std::make_unique<TZqWinMinMaxInfo>(this)),
      hook_(std::make_unique<TZqWindowHook>(nullptr)) {
  // The same set is the published default of Options. A placement whose owner is not a form begins
  // with no options.
  if (Form()) Options = {fpState, fpSize, fpLocation};
  // FormMessage runs after the form has handled a message, so it finds the form's reply in Result
  // and can overrule it. The hook is attached to nothing until UpdateHook.
  hook_->SetAfterMessage(TZqHookMessageEvent(this, &TZqFormPlacement::FormMessage));
}

TZqFormPlacement::~TZqFormPlacement() {
  if (Designing()) return;
  hook_->SetControl(nullptr);
  // A form on its way out (its own fields already gone) is left alone.
  TCustomForm* form = Form();
  // A placement that never ran HookForm has empty saved handlers; assigning them would wipe out
  // the form's own.
  if (!formHooked_ || !form || form->ComponentState().Contains(csDestroying)) return;
  form->OnShow = savedShow_;
  form->OnCloseQuery = savedCloseQuery_;
  form->OnDestroy = savedDestroy_;
}

void TZqFormPlacement::Publish(TPublisher<TZqFormPlacement>& p) {
  using P = TZqFormPlacement;
  p.Property("Active", &P::Active).Default(true);
  p.Property("AppStorage", &P::AppStorage, &P::SetAppStorage);
  p.Property("AppStoragePath", &P::AppStoragePath, &P::SetAppStoragePath);
  p.Property("MinMaxInfo", &P::MinMaxInfo, &P::SetMinMaxInfo);
  p.Property("Options", &P::Options).Default(TPlacementOptions{fpState, fpSize, fpLocation});
  p.Property("PreventResize", &P::PreventResize, &P::SetPreventResize).Default(false);
  p.Property("Version", &P::Version).Default(0);
  p.Property("VersionCheck", &P::VersionCheck).Default(fpvcCheckGreaterEqual);
  p.Event("OnSavePlacement", &P::OnSavePlacement);
  p.Event("OnRestorePlacement", &P::OnRestorePlacement);
  p.Event("BeforeSavePlacement", &P::BeforeSavePlacement);
  p.Event("AfterSavePlacement", &P::AfterSavePlacement);
  p.Event("BeforeRestorePlacement", &P::BeforeRestorePlacement);
  p.Event("AfterRestorePlacement", &P::AfterRestorePlacement);
}

void TZqFormPlacement::SetAppStorage(TZqCustomAppStorage* value) {
  if (value == appStorage_) return;
  // The old store must stop notifying before the pointer moves on. Notification clears appStorage_
  // when the current store is removed, which is what keeps the pointer from dangling.
  if (appStorage_) appStorage_->RemoveFreeNotification(this);
  appStorage_ = value;
  if (appStorage_) appStorage_->FreeNotification(this);
}

void TZqFormPlacement::SetAppStoragePath(const std::string& value) {
  // 'Form_KV210' becomes 'Form_KV210\', and an empty path stays empty.
  appStoragePath_ = value.empty() || value.ends_with('\\') ? value : value + "\\";
  // While loading, the form's name may not be read yet, so Loaded does the substitution later. In
  // the designer the placeholder stays in the property.
  if (!Designing() && !Loading()) SubstituteFormName();
}

void TZqFormPlacement::SubstituteFormName() {
  TCustomForm* form = Form();
  if (!form || FindTextNoCase("%FORM_NAME%", appStoragePath_, 1) == 0) return;
  // Overwrites the path itself: on a form named Main, '%form_name%\' becomes 'Main\'. The
  // placeholder is then gone, so renaming the form later does not change the path.
  ReplaceText(appStoragePath_, "%FORM_NAME%", form->Name(), rfIgnoreCase);
}

void TZqFormPlacement::SetPreventResize(bool value) {
  if (!Form() || value == preventResize_) return;
  preventResize_ = value;
  // Relies on the flag already being changed: switching on makes this return at once, switching
  // off lets it apply the border's maximised position again.
  UpdatePlacement();
  // While loading, the form's own icons may not be read yet: hooking the form does this.
  if (!Loading()) UpdateBorderIcons();
}

void TZqFormPlacement::MinMaxInfoModified() {
  UpdatePlacement();
  if (!Loading()) UpdateHook();
}

void TZqFormPlacement::UpdateHook() {
  TCustomForm* form = Form();
  // Either reason is enough to attach. When the last limit returns to 0 and PreventResize is off,
  // the form is released.
  hook_->SetControl(form && (minMaxInfo_->IsSet() || preventResize_) ? form : nullptr);
}

void TZqFormPlacement::UpdateBorderIcons() {
  TCustomForm* form = Form();
  if (!form || Designing()) return;
  // Changing the icons may recreate the window: no saving meanwhile.
  bool active = Active;
  Active = false;
  // Must be read before the icon is removed below, or switching PreventResize off again could not
  // tell whether the form ever had a maximise button.
  if (preventResize_) hadMaximize_ = form->BorderIcons().Contains(biMaximize);
  TBorderIcons icons = form->BorderIcons();
  if (preventResize_ || !hadMaximize_ || form->BorderStyle() == bsDialog) icons.Exclude(biMaximize);
  else icons.Include(biMaximize);
  form->SetBorderIcons(icons);
  Active = active;
  if (!Loading()) UpdateHook();
}

void TZqFormPlacement::UpdatePlacement() {
  TCustomForm* form = Form();
  // With size limits or PreventResize in force, the maximised position is left to them.
  if (!form || !form->HandleAllocated() || Loading() || preventResize_ || minMaxInfo_->IsSet()) return;
  WINDOWPLACEMENT wp = HiddenStaysHidden(form);
  auto [x, y] = kBorderMetrics[form->BorderStyle()];
  // Metric 0 is a real one, SM_CXSCREEN, so the zeros of bsNone must not reach GetSystemMetrics. A
  // frame metric of 4 gives a position of -4.
  wp.ptMaxPosition = {x ? -GetSystemMetrics(x) : 0, y ? -GetSystemMetrics(y) : 0};
  SetWindowPlacement(form->Handle(), &wp);
}

void TZqFormPlacement::Loaded() {
  // Taken before the base call, which can end the loading state. A placement that was not being
  // loaded does not get as far as HookForm.
  bool loading = Loading();
  TZqComponent::Loaded();
  if (!loading || Designing()) return;
  SubstituteFormName();
  HookForm();
}

void TZqFormPlacement::HookForm() {
  TCustomForm* form = Form();
  if (!form) return;
  // May run only once per form. A second run would save the placement's own handlers as the
  // form's, and FormShow would then call itself without end.
  savedShow_ = form->OnShow;
  savedCloseQuery_ = form->OnCloseQuery;
  savedDestroy_ = form->OnDestroy;
  form->OnShow = TNotifyEvent(this, &TZqFormPlacement::FormShow);
  form->OnCloseQuery = TCloseQueryEvent(this, &TZqFormPlacement::FormCloseQuery);
  form->OnDestroy = TNotifyEvent(this, &TZqFormPlacement::FormDestroy);
  formHooked_ = true;
  // Recorded before UpdateBorderIcons can take the icon away.
  hadMaximize_ = form->BorderIcons().Contains(biMaximize);
  if (preventResize_) UpdateBorderIcons();
  UpdateHook();
}

void TZqFormPlacement::Notification(TComponent* component, TOperation operation) {
  TZqComponent::Notification(component, operation);
  if (operation == opRemove && component == appStorage_) appStorage_ = nullptr;
}

void TZqFormPlacement::FormShow(TObject* sender) {
  if (IsActive() && !restored_) {
    // A failed restore is reported here and does not stop the show: the form's own OnShow still
    // runs, after the restore, and so sees the restored window.
    try {
      RestoreFormSettings();
    } catch (...) {
      HandleCaughtException(this);
    }
  }
  savedShow_(sender);
}

void TZqFormPlacement::FormCloseQuery(TObject* sender, bool& canClose) {
  // The form's own handler goes first, because it may refuse the close, in which case nothing is
  // saved. Each accepted query saves again, whether or not saved_ is already set.
  savedCloseQuery_(sender, canClose);
  if (!canClose || !IsActive() || !Form()->HandleAllocated()) return;
  try {
    SaveFormSettings();
  } catch (...) {
    HandleCaughtException(this);
  }
}

void TZqFormPlacement::FormDestroy(TObject* sender) {
  // Covers a form destroyed without an accepted close query, and one whose save at closing threw,
  // since saved_ is then still false.
  if (IsActive() && !saved_) {
    // Lets event handlers called during the save learn through Destroying() that the form is going
    // away.
    destroying_ = true;
    try {
      SaveFormSettings();
    } catch (...) {
      HandleCaughtException(this);
    }
    destroying_ = false;
  }
  savedDestroy_(sender);
}

void TZqFormPlacement::FormMessage(TObject*, TMessage& m, bool&) {
  TCustomForm* form = Form();
  if (!form) return;
  if (preventResize_) {
    if (m.Msg == WM_GETMINMAXINFO && form->HandleAllocated() && form->Visible()) {
      auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
      // Equal minimum and maximum leave no room to size: a form of 400 by 300 can only be 400 by
      // 300. A hidden form is skipped, so its size can still be changed.
      info->ptMinTrackSize = info->ptMaxTrackSize = {form->Width(), form->Height()};
      m.Result = 1;
    } else if (m.Msg == WM_NCHITTEST && m.Result >= kSizingBorderFirst && m.Result <= kSizingBorderLast) {
      // The hit codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the four edges and
      // four corners. Replacing them keeps the system from starting a sizing drag, while hits
      // elsewhere, such as on the caption, pass through.
      m.Result = HTNOWHERE;
    } else if (m.Msg == WM_INITMENUPOPUP && HIWORD(m.LParam) != 0) {
      // The system menu: no sizing, no maximising.
      auto menu = reinterpret_cast<HMENU>(m.WParam);
      EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
      EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
      m.Result = 1;
    }
    // PreventResize takes precedence: the values in MinMaxInfo are not looked at while it is on.
    return;
  }
  if (m.Msg != WM_GETMINMAXINFO) return;
  auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
  // A value of 0 keeps what the system or the form put there. With only MinTrackWidth set to 300,
  // ptMinTrackSize.x becomes 300 and the other seven fields stay as they were.
  for (const MinMaxField& f : kMinMaxFields)
    if (LONG v = (minMaxInfo_->Info().*f.Point).*f.Coordinate) (info->*f.Point).*f.Coordinate = v;
  m.Result = 1;
}

// ---- Saving and restoring ---------------------------------------------------------------------
void TZqFormPlacement::SaveFormSettings() {
  // Only the store is checked, not Active: a direct call saves even for an inactive placement.
  if (!appStorage_) return;
  BeforeSavePlacement(this);
  if (VersionCheck != fpvcNocheck) WriteInteger("FormVersion", Version);
  SavePlacementEvent();
  WriteLayout();
  AfterSavePlacement(this);
  // Set last, so an exception anywhere above leaves the settings marked as unsaved.
  saved_ = true;
}

void TZqFormPlacement::RestoreFormSettings() {
  if (appStorage_) {
    // A fresh restore starts a new round, so FormDestroy will save again even if an earlier close
    // already did.
    saved_ = false;
    // A store without the key counts as version 0, which passes while Version is 0. After Version
    // is raised to 2, a stored 1 fails both checks and the form keeps its designed layout until
    // the next save writes 2.
    int stored = ReadInteger("FormVersion", 0);
    bool passes = VersionCheck == fpvcNocheck || (VersionCheck == fpvcCheckGreaterEqual && stored >= Version) ||
                  (VersionCheck == fpvcCheckEqual && stored == Version);
    if (passes) {
      BeforeRestorePlacement(this);
      ReadLayout();
      // Set before the event, so a handler of OnRestorePlacement sees Restored() as true, and one
      // that throws does not make the next show restore again.
      restored_ = true;
      RestorePlacementEvent();
      // Follows OnRestorePlacement, so that controls the handler creates or enables can still take
      // the focus.
      ActivateStoredControl();
      AfterRestorePlacement(this);
    }
    // Also when the version failed: a later show does not try again.
    restored_ = true;
  }
  // Also runs without a store, so the maximised position is adjusted in either case.
  UpdatePlacement();
}

void TZqFormPlacement::ActivateStoredControl() {
  TCustomForm* form = Form();
  if (!Options.Contains(fpActiveControl) || !form) return;
  // A name that finds nothing, or a component that is not a TWinControl, gives null and leaves the
  // focus alone; so does a control that cannot take focus at present.
  auto* control = dynamic_cast<TWinControl*>(form->FindComponent(ReadString("ActiveControl", "")));
  if (control && control->CanFocus()) form->SetActiveControl(control);
}

void TZqFormPlacement::WriteLayout() {
  TCustomForm* form = Form();
  if (!form || OnlyActiveControl(Options)) return;
  // The store is passed on unchecked: callers must have made sure there is one, as
  // SaveFormSettings does.
  SaveWindowPlacement(form, appStorage_, appStoragePath_, Options);
  if (Options.Contains(fpActiveControl) && form->ActiveControl())
    WriteString("ActiveControl", form->ActiveControl()->Name());
}

void TZqFormPlacement::ReadLayout() {
  if (TCustomForm* form = Form()) RestoreWindowPlacement(form, appStorage_, appStoragePath_, Options);
}

// ---- Values under the placement's path ----------------------------------------------------
std::string TZqFormPlacement::PlacementJoinPaths(const std::vector<std::string>& parts) const {
  return appStorage_ ? TZqCustomAppStorage::NormalizePaths(parts) : std::string();
}

template <class T, class Use>
T TZqFormPlacement::ReadValue(const std::string& name, const T& def, Use use) {
  if (!appStorage_ || name.empty()) return def;
  // The last argument tells the store that the name is wanted for reading; WriteValue passes
  // false. Both must otherwise build the path alike, or a value would not be found again.
  std::string stored = appStorage_->StorageNameOf(this, name, true);
  // The default is not needed here: the callback hands it to the store's Load method for a key
  // that is absent.
  return use(appStorage_, TZqCustomAppStorage::JoinPaths(appStoragePath_, stored));
}

template <class Write>
void TZqFormPlacement::WriteValue(const std::string& name, Write write) {
  if (!appStorage_ || name.empty()) return;
  std::string stored = appStorage_->StorageNameOf(this, name, false);
  write(appStorage_, TZqCustomAppStorage::JoinPaths(appStoragePath_, stored));
}

// Each use makes a pair of methods: String gives ReadString over the store's LoadString and
// WriteString over its StoreString. Name must therefore match the store's own method names. The
// lambdas capture by reference, which holds because ReadValue and WriteValue call them before
// returning.
#define ZQ_PLACEMENT_VALUE(Name, Type, Param)                                                                          \
  Type TZqFormPlacement::Read##Name(const std::string& name, Param def) {                                              \
    return ReadValue(                                                                                                  \
        name, def, [&](TZqCustomAppStorage* store, const std::string& path) { return store->Load##Name(path, def); }); \
  }                                                                                                                    \
  void TZqFormPlacement::Write##Name(const std::string& name, Param value) {                                           \
    WriteValue(name, [&](TZqCustomAppStorage* store, const std::string& path) { store->Store##Name(path, value); });   \
  }
ZQ_PLACEMENT_VALUE(String, std::string, const std::string&)
ZQ_PLACEMENT_VALUE(Integer, int, int)
ZQ_PLACEMENT_VALUE(Boolean, bool, bool)
ZQ_PLACEMENT_VALUE(Float, long double, long double)
ZQ_PLACEMENT_VALUE(DateTime, TDateTime, TDateTime)
#undef ZQ_PLACEMENT_VALUE
