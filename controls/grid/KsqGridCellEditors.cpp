// The grid's side of the control editor kinds: the editor controls it owns, how each kind's
// control is placed over a cell, filled and focused (a show row per kind) and how its value
// goes back into the cell (a store row per kind), and the building blocks the editors call.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "KsqGridEditors.h"
#include "KsqGridSettings.h"
#include "KsqUtil.h"

CLASSLIB_IMPLEMENT(TGridEditors)

TKsqStringGrid* GridOfOwner(TComponent* owner) { return dynamic_cast<TKsqStringGrid*>(owner); }

// ---- The editor set -----------------------------------------------------------------------
namespace {
// Parented only once set up: a window made and made anew for each setting would be wasted.
template <class T>
T* MadeHidden(TKsqStringGrid* grid) {
  auto* control = new T(grid);
  control->SetVisible(false);
  control->SetEnabled(false);
  return control;
}
}  // namespace

TGridEditors::TGridEditors(TKsqStringGrid* grid) : TComponent(grid) {
  CheckBox = MadeHidden<TGridCheckBox>(grid);
  Spin = MadeHidden<TGridSpin>(grid);
  Combo = MadeHidden<TGridCombo>(grid);
  EditBtn = MadeHidden<TGridEditBtn>(grid);
  UnitEditBtn = MadeHidden<TGridUnitEditBtn>(grid);
  Button = MadeHidden<TGridButton>(grid);
  RichEdit = MadeHidden<TKsqRichEdit>(grid);
  RichMeasure = MadeHidden<TKsqRichEdit>(grid);
  RichMeasure->Measuring = true;
  TransEdit = MadeHidden<TGridTransEdit>(grid);
  UniEdit = MadeHidden<TGridUniEdit>(grid);
  UniMemo = MadeHidden<TGridUniMemo>(grid);
  UniEditBtn = MadeHidden<TGridUniEditBtn>(grid);
  UniCombo = MadeHidden<TGridUniCombo>(grid);
  ControlEdit = MadeHidden<TControlEdit>(grid);
  ControlCombo = MadeHidden<TControlCombo>(grid);
  if (GridHasDatePickers()) {
    DatePicker = MadeHidden<TGridDatePicker>(grid);
    DateTimePicker = MadeHidden<TGridDateTimePicker>(grid);
    DatePicker->OnCloseUp = [grid](TObject*) {
      grid->OnDatePickerCloseUp(grid, grid->Row(), grid->Col());
      if (grid->MouseActions()->DirectDateClose) grid->EndControlEdit();
    };
    DateTimePicker->OnCloseUp = DatePicker->OnCloseUp;
    DateTimePicker->OnChange = [grid, picker = DateTimePicker](TObject*) {
      if (grid->OnDateTimeChange) grid->OnDateTimeChange(grid, grid->Col(), grid->Row(), picker->DateTime());
    };
  }
  for (const char* caption : {"..."}) {
    EditBtn->SetButtonCaption(caption);
    UnitEditBtn->SetButtonCaption(caption);
    UniEditBtn->SetButtonCaption(caption);
  }
  Spin->SetBorderStyle(bsNone);
  EditBtn->SetBorderStyle(bsNone);
  UnitEditBtn->SetBorderStyle(bsNone);
  TransEdit->SetBorderStyle(bsNone);
  UniEdit->SetBorderStyle(bsNone);
  UniMemo->SetBorderStyle(bsNone);
  UniEditBtn->SetBorderStyle(bsNone);
  RichEdit->OnSelectionChange = [grid](TObject*) { grid->OnRichEditSelectionChange(grid); };
  UniEditBtn->OnClickBtn = [grid, this](TObject*) {
    std::wstring s = UniEditBtn->Text();
    const std::wstring before = s;
    grid->OnWideEllipsClick(grid, grid->Col(), grid->Row(), s);
    if (s != before) UniEditBtn->SetText(s);
  };
  for (TWinControl* control :
       {static_cast<TWinControl*>(CheckBox), static_cast<TWinControl*>(Spin), static_cast<TWinControl*>(Combo),
        static_cast<TWinControl*>(EditBtn), static_cast<TWinControl*>(UnitEditBtn), static_cast<TWinControl*>(Button),
        static_cast<TWinControl*>(RichEdit), static_cast<TWinControl*>(RichMeasure),
        static_cast<TWinControl*>(TransEdit), static_cast<TWinControl*>(UniEdit), static_cast<TWinControl*>(UniMemo),
        static_cast<TWinControl*>(UniEditBtn), static_cast<TWinControl*>(UniCombo)})
    control->SetParent(grid);
}

std::vector<TWinControl*> TGridEditors::All() const {
  std::vector<TWinControl*> all = {CheckBox,  Spin,    Combo,   EditBtn,    UnitEditBtn, Button,      RichEdit,
                                   TransEdit, UniEdit, UniMemo, UniEditBtn, UniCombo,    ControlEdit, ControlCombo};
  if (DatePicker) all.push_back(DatePicker);
  if (DateTimePicker) all.push_back(DateTimePicker);
  return all;
}

// The editors with a drop or ellipsis button take the grid's Windows XP flag, which chooses
// the look of that button.
TGridEditors* TKsqStringGrid::Editors() {
  if (editors_) return editors_;
  editors_ = new TGridEditors(this);
  editors_->Combo->SetIsWinXP(windowsXP_);
  editors_->EditBtn->SetIsWinXP(windowsXP_);
  editors_->UniEditBtn->SetIsWinXP(windowsXP_);
  editors_->UniCombo->SetIsWinXP(windowsXP_);
  return editors_;
}

void TKsqStringGrid::SetCustomEditLink(TEditLink* v) {
  customEditLink_ = v;
  if (v) v->FreeNotification(this);
}

void TKsqStringGrid::ForgetEditorComponent(TComponent* component) {
  if (component == customEditLink_) customEditLink_ = nullptr;
  if (component == editors_) editors_ = nullptr;
  if (component == activeEditor_) activeEditor_ = nullptr;
}

// ---- The editors' building blocks ---------------------------------------------------------
bool TKsqStringGrid::EditorTextValid(const std::string& text) {
  if (!EditorChanged()) return ValidatePendingEdit();
  SetCurrentCellText(text);
  return ValidateEdit(text);
}

bool TKsqStringGrid::EditorWideTextValid(const std::wstring& text) {
  return EditorChanged() ? ValidateWideEdit(text) : ValidatePendingEdit();
}

void TKsqStringGrid::EditorTabRule(bool backward) {
  EndControlEdit();
  if (CanFocus()) SetFocus();
  HandleTabKey(backward);
}

void TKsqStringGrid::EditorEnterRule() {
  EndControlEdit();
  if (CanFocus()) SetFocus();
  AdvanceToNextCell(Col(), Row(), false, true, true, true);
}

// ---- Showing ------------------------------------------------------------------------------
// A control kind's row: how its control is placed, filled and focused, and how its value
// goes back into the cell.
struct TCellEditorPlace {
  int Col, Row, RealCol;
  TRect Cell;  // the cell's left and top, width and height less the grid line
  TColor Color;
  std::string Text;  // the editor text of the cell
};

struct TCellEditorRows {
  using TShow = void (*)(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  // What the control holds, as its store reads it; compared with what it held when shown.
  using THeld = std::string (*)(TKsqStringGrid& g, TGridEditors& e);
  // Whether the user left the control holding a value of its own (held, other than the cell's
  // text); without one, whether it holds another value than it showed.
  using TEdited = bool (*)(TKsqStringGrid& g, TGridEditors& e, const std::string& held);
  using TStore = void (*)(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  // Kinds with no value (the check box, the button) hold nothing and store nothing; Leave,
  // where a kind has one, puts away what it showed besides its control.
  struct TRow {
    TEditorType Kind;
    TShow Show;
    THeld Held;
    TEdited Edited;
    TStore Store;
    TStore Leave;
  };
  static const TRow* Find(TEditorType kind);

  static void ShowSpin(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowCombo(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowCheckBox(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowDate(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowTime(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowButton(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowUnitEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowCustom(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowRichEdit(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowUniEdit(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowUniCombo(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowUniEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);
  static void ShowDateTime(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p);

  static std::string HeldText(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldDate(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldUnit(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldCustom(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldRichText(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldWide(TKsqStringGrid& g, TGridEditors& e);
  static std::string HeldDateTime(TKsqStringGrid& g, TGridEditors& e);

  static bool SpinEdited(TKsqStringGrid& g, TGridEditors& e, const std::string& held);

  static void StoreSpin(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreText(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreDate(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreTime(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreUnit(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreCustom(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreRichEdit(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreWide(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void StoreDateTime(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);

  static void LeaveDate(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);
  static void LeaveCustom(TKsqStringGrid& g, TGridEditors& e, int realCol, int row);

  // The control of a kind that shows one (none for the check box and edCustom).
  static TWinControl* ControlOf(TGridEditors& e, TEditorType kind);
};

namespace {
// Whether a spin's text is a value of its kind, as the spin's own value reads it.
bool SpinTextReads(TEditorType kind, const std::string& text) {
  int whole;
  double number;
  TDateTime moment;
  switch (kind) {
    case edSpinEdit: return TryStrToInt(text, whole);
    case edFloatSpinEdit: return TryStrToFloat(text, number);
    case edTimeSpinEdit: return TryStrToTime(text, moment);
    default: return TryStrToDate(text, moment);
  }
}

// A date or time text the platform reads; now when it is empty or unreadable.
TDateTime DateOrNow(const std::string& text) {
  TDateTime value;
  if (!text.empty() && TryStrToDateTime(text, value, FormatSettings)) return value;
  return Now();
}

// A date editor's value as its store reads it: ticked or not, and the value to the bit.
std::string DatePickerState(bool checked, TDateTime value) {
  char state[40];
  std::snprintf(state, sizeof state, "%d %a", checked ? 1 : 0, static_cast<double>(value));
  return state;
}

// The window the picker's calendar drops down in: the calendar itself when it is a popup, or
// the popup holding it. Never its owner, which GetParent answers for a popup: that is the
// form the picker sits on, and hiding it took the whole form off the screen.
HWND CalendarDropDown(HWND picker, HWND calendar) {
  HWND root = GetAncestor(calendar, GA_ROOT);
  return root && root != GetAncestor(picker, GA_ROOT) ? root : calendar;
}
}  // namespace

const TCellEditorRows::TRow* TCellEditorRows::Find(TEditorType kind) {
  // A row a kind, its columns aligned.
  // clang-format off
  static const TRow rows[] = {
      {edSpinEdit,       ShowSpin,        HeldText,     SpinEdited, StoreSpin,     nullptr},
      {edFloatSpinEdit,  ShowSpin,        HeldText,     SpinEdited, StoreSpin,     nullptr},
      {edTimeSpinEdit,   ShowSpin,        HeldText,     SpinEdited, StoreSpin,     nullptr},
      {edDateSpinEdit,   ShowSpin,        HeldText,     SpinEdited, StoreSpin,     nullptr},
      {edComboEdit,      ShowCombo,       HeldText,     nullptr,    StoreText,     nullptr},
      {edComboList,      ShowCombo,       HeldText,     nullptr,    StoreText,     nullptr},
      {edEditBtn,        ShowEditBtn,     HeldText,     nullptr,    StoreText,     nullptr},
      {edNumericEditBtn, ShowEditBtn,     HeldText,     nullptr,    StoreText,     nullptr},
      {edFloatEditBtn,   ShowEditBtn,     HeldText,     nullptr,    StoreText,     nullptr},
      {edCheckBox,       ShowCheckBox,    nullptr,      nullptr,    nullptr,       nullptr},
      {edDateEdit,       ShowDate,        HeldDate,     nullptr,    StoreDate,     LeaveDate},
      {edDateEditUpDown, ShowDate,        HeldDate,     nullptr,    StoreDate,     LeaveDate},
      {edTimeEdit,       ShowTime,        HeldDate,     nullptr,    StoreTime,     nullptr},
      {edButton,         ShowButton,      nullptr,      nullptr,    nullptr,       nullptr},
      {edUnitEditBtn,    ShowUnitEditBtn, HeldUnit,     nullptr,    StoreUnit,     nullptr},
      {edCustom,         ShowCustom,      HeldCustom,   nullptr,    StoreCustom,   LeaveCustom},
      {edRichEdit,       ShowRichEdit,    HeldRichText, nullptr,    StoreRichEdit, nullptr},
      {edUniEdit,        ShowUniEdit,     HeldWide,     nullptr,    StoreWide,     nullptr},
      {edUniMemo,        ShowUniEdit,     HeldWide,     nullptr,    StoreWide,     nullptr},
      {edUniComboEdit,   ShowUniCombo,    HeldWide,     nullptr,    StoreWide,     nullptr},
      {edUniComboList,   ShowUniCombo,    HeldWide,     nullptr,    StoreWide,     nullptr},
      {edUniEditBtn,     ShowUniEditBtn,  HeldWide,     nullptr,    StoreWide,     nullptr},
      {edDateTimeEdit,   ShowDateTime,    HeldDateTime, nullptr,    StoreDateTime, nullptr},
  };
  // clang-format on
  for (const TRow& r : rows)
    if (r.Kind == kind) return &r;
  return nullptr;
}

TWinControl* TCellEditorRows::ControlOf(TGridEditors& e, TEditorType kind) {
  switch (kind) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: return e.Spin;
    case edComboEdit:
    case edComboList: return e.Combo;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: return e.EditBtn;
    case edCheckBox: return e.CheckBox;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: return e.DatePicker;
    case edButton: return e.Button;
    case edUnitEditBtn: return e.UnitEditBtn;
    case edRichEdit: return e.RichEdit;
    case edUniEdit: return e.UniEdit;
    case edUniMemo: return e.UniMemo;
    case edUniComboEdit:
    case edUniComboList: return e.UniCombo;
    case edUniEditBtn: return e.UniEditBtn;
    case edDateTimeEdit: return e.DateTimePicker;
    default: return nullptr;
  }
}

void TKsqStringGrid::ShowEditorControl(TWinControl* control, const TRect& r, TColor color, bool focus) {
  control->SetBounds(r.left, r.top, r.Width(), r.Height());
  control->SetColor(color);
  control->SetVisible(true);
  control->SetEnabled(true);
  if (focus && control->CanFocus()) control->SetFocus();
}

namespace {
// The window that holds an editor's text: a combo's edit, or the control's own window.
HWND TextWindowOf(TWinControl* control) {
  if (!control || !control->HandleAllocated()) return nullptr;
  if (auto* combo = dynamic_cast<TCustomComboBox*>(control); combo && combo->EditHandle()) return combo->EditHandle();
  return control->Handle();
}
}  // namespace

// The character that started the edit goes on to the control that now edits; it arrives once
// the editor is open on its text (OpenOnText), so it replaces the whole text or follows it.
void TKsqStringGrid::PostPendingChar(TWinControl* control) {
  if (HWND target = TextWindowOf(control); pendingChar_ && target)
    PostMessageA(target, WM_CHAR, static_cast<unsigned char>(pendingChar_), 0);
}

// Every kind opens on its text as the inplace editor does: all of it selected with
// EditSelectAll, else the caret after it, whether the text was filled in before the focus or
// after it. A window that takes a selection says so, as the dialog manager asks before it
// selects. A combo opened by a press that asks for the caret puts it under the pointer last.
void TKsqStringGrid::OpenOnText(TWinControl* control) {
  if (HWND target = TextWindowOf(control); target && (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
    const int end = GetWindowTextLengthW(target);
    SendMessageA(target, EM_SETSEL, navigation_->EditSelectAll ? 0 : end, end);
  }
  if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) PlaceComboCaret(combo);
}

void TKsqStringGrid::ShowCellEditor(int col, int row) {
  editPending_ = notifyPending_ = true;
  const TCellEditorRows::TRow* kindRow = TCellEditorRows::Find(editorKind_);
  TScopeGuard cleared([this] { pendingChar_ = 0; });
  if (!kindRow || IsGoing()) return;
  TGridEditors& e = *Editors();
  // A merged cell is edited over its whole range, where its text is painted.
  const TRect cell = GetSpanRect(col, row);
  TCellEditorPlace place{col,
                         row,
                         MapDisplayToRealColumn(col),
                         TRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1),
                         GetCellColor(MapDisplayToRealColumn(col), row),
                         GetEditText(col, row)};
  if (place.Color == clNone) place.Color = Color();
  TWinControl* control = TCellEditorRows::ControlOf(e, editorKind_);
  // The platform asks again while the edit runs: the control keeps what the user did.
  if (control && control->Visible() && editorCell_ == TGridCoord{col, row}) return;
  activeEditor_ = nullptr;
  popupFocus_ = false;
  editorCell_ = {col, row};
  editorCellRect_ = cell;
  const bool keepsWindow = editorKind_ == edComboEdit || editorKind_ == edComboList || editorKind_ == edCustom ||
                           editorKind_ == edUniComboEdit || editorKind_ == edUniComboList;
  if (control && !keepsWindow && control->HandleAllocated() && !dynamic_cast<TCustomUNIEdit*>(control))
    control->RecreateWnd();
  kindRow->Show(*this, e, place);
  e.ShownValue = kindRow->Held ? kindRow->Held(*this, e) : std::string();
  e.ShownCellText = place.Text;
  // A press on the always-shown spin buttons is the user's first step, after the value shown.
  if (spinClick_ && activeEditor_ == e.Spin) e.Spin->Press(spinClick_ > 0);
  spinClick_ = 0;
  OpenOnText(activeEditor_);
}

// Each kind placed its control in its own way over the cell (a button outside it, the Unicode
// edits inside its margins, a combo with its list's height): the control keeps that place
// and moves and widens as the cell does. A popup link's form stays where it opened.
void TKsqStringGrid::KeepEditorOnItsCell() {
  if (!editors_ || !editorShown_ || IsInplaceKind(editorKind_) || editorKind_ == edNone) return;
  const TRect cell = GetSpanRect(editorCell_.X, editorCell_.Y);
  if (cell.Width() <= 0 || cell == editorCellRect_) return;
  const TRect was = std::exchange(editorCellRect_, cell);
  if (editorKind_ == edCustom) {
    if (customEditLink_ && customEditLink_->EditStyle == esInplace) customEditLink_->PlaceEditor(cell);
    return;
  }
  TWinControl* control = TCellEditorRows::ControlOf(*editors_, editorKind_);
  if (!control || !control->Visible()) return;
  control->SetBounds(control->Left() + cell.left - was.left, control->Top() + cell.top - was.top,
                     control->Width() + cell.Width() - was.Width(), control->Height());
}

// What the open control holds against what it held when shown (or as its kind's row judges the
// user's change) and against the cell's text: an editor edited back to the cell's text (an
// empty spin cell shown as 0, typed into and emptied again) changed nothing either. Wine's
// picker keeps the digits typed into a field until the field changes: they count.
bool TKsqStringGrid::EditorChanged() {
  const TCellEditorRows::TRow* kindRow = TCellEditorRows::Find(editorKind_);
  if (!editors_ || !kindRow || !kindRow->Held) return false;
  if (editors_->DatePicker && TCellEditorRows::ControlOf(*editors_, editorKind_) == editors_->DatePicker)
    editors_->DatePicker->ApplyTypedField();
  const std::string held = kindRow->Held(*this, *editors_);
  if (held == editors_->ShownCellText) return false;
  return kindRow->Edited ? kindRow->Edited(*this, *editors_, held) : held != editors_->ShownValue;
}

void TCellEditorRows::ShowSpin(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridSpin* spin = e.Spin;
  g.OnGetEditorProp(&g, p.RealCol, p.Row, nullptr);
  spin->ExcelStyleDecimalSeparator = g.ExcelStyleDecimalSeparator;
  g.ShowEditorControl(spin, p.Cell, p.Color, false);
  // An unreadable text opens at the spin's failure value: each value reads the text.
  switch (g.editorKind_) {
    case edSpinEdit:
      spin->SetSpinType(sptNormal);
      spin->SetText(p.Text);
      spin->SetValue(spin->Value());
      break;
    case edFloatSpinEdit: {
      spin->SetSpinType(sptFloat);
      double value;
      std::string number;
      ExtractNumberText(p.Text, number);
      if (TryStrToFloat(number, value)) spin->SetFloatValue(value);
      else spin->SetFloatValue(spin->MinFloatValue);
      break;
    }
    case edTimeSpinEdit:
      spin->SetSpinType(sptTime);
      spin->SetText(p.Text);
      break;
    default:
      spin->SetDateValue(DateOrNow(p.Text));
      spin->SetSpinType(sptDate);
      break;
  }
  if (spin->CanFocus()) spin->SetFocus();
  g.activeEditor_ = spin;
  spin->ForgetTyping();
  g.PostPendingChar(spin);
}

bool TKsqStringGrid::DropsComboList() const {
  return mouseActions_->DirectComboDrop || (controlLook_->DropDownAlwaysVisible() && !pressBesideDropDown_);
}

void TCellEditorRows::ShowCombo(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridCombo* combo = e.Combo;
  g.OnGetEditorProp(&g, p.RealCol, p.Row, nullptr);
  const bool list = g.editorKind_ == edComboList;
  combo->SetBounds(p.Cell.left, p.Cell.top, 0, 0);
  if (combo->HandleAllocated()) combo->SetDroppedDown(false);
  combo->SetStyle(list ? csDropDownList : csDropDown);
  SendMessageA(combo->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), p.Cell.Height() - 6);
  const int itemHeight = static_cast<int>(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
  TRect r = p.Cell;
  r.bottom = r.top + itemHeight * (combo->DropDownCount + 1) + p.Cell.Height();
  g.ShowEditorControl(combo, r, p.Color, false);
  bool changedToFirst = false;
  if (list) {
    int index = combo->Items()->IndexOf(p.Text);
    if (index < 0 && combo->Items()->Count() > 0) {
      index = 0;
      changedToFirst = true;
    }
    combo->SetItemIndex(index);
  } else {
    combo->SetText(p.Text);
  }
  SendMessageA(combo->Handle(), CB_LIMITTEXT, g.MaxComboLength, 0);
  const bool flat = g.Look() != glStandard && g.Look() != glClassic && g.Look() != glCustom;
  combo->SetFlat(flat);
  combo->SetEtched(flat);
  if (g.Navigation()->AutoComboDropSize) g.WithMeasuringCanvas([combo] { combo->FitDropWidth(); });
  else if (combo->DropWidth() > 0) SendMessageA(combo->Handle(), CB_SETDROPPEDWIDTH, combo->DropWidth(), 0);
  if (combo->CanFocus()) combo->SetFocus();
  g.activeEditor_ = combo;
  if (g.DropsComboList()) combo->SetDroppedDown(true);
  g.PostPendingChar(combo);
  if (!changedToFirst) return;
  const std::string first = combo->Items()->Get(0);
  g.OnComboChange(&g, p.RealCol, p.Row, 0, first);
  g.OnComboObjectChange(&g, p.RealCol, p.Row, 0, first, combo->Items()->Objects(0));
}

void TCellEditorRows::ShowEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridEditBtn* edit = e.EditBtn;
  g.ShowEditorControl(edit, p.Cell, p.Color);
  edit->SetText(p.Text);
  edit->SetMaxLength(g.MaxEditLength());
  edit->SetBounds(p.Cell.left, p.Cell.top, p.Cell.Width(), p.Cell.Height());
  g.activeEditor_ = edit;
  g.PostPendingChar(edit);
}

void TCellEditorRows::ShowCheckBox(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  e.CheckBox->SetCaption(p.Text);
  e.CheckBox->SetState(cbUnchecked);
  g.ShowEditorControl(e.CheckBox, p.Cell, p.Color);
}

void TCellEditorRows::ShowDate(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridDatePicker* picker = e.DatePicker;
  if (!picker) return;
  picker->SetParent(&g);
  TDateTime date = Now();
  if (!p.Text.empty() && g.OnCustomStrToDate) g.OnCustomStrToDate(&g, p.Text, date);
  else date = DateOrNow(p.Text);
  picker->SetKind(dtkDate);
  picker->SetDateMode(g.editorKind_ == edDateEditUpDown ? dmUpDown : dmComboBox);
  g.ShowEditorControl(picker, p.Cell, p.Color);
  picker->SetDateTime(date);
  e.ShownDate = picker->DateTime();
  picker->SelectFirstField();
  g.activeEditor_ = picker;
  if (g.MouseActions()->DirectDateDrop) picker->Perform(WM_KEYDOWN, VK_F4, 0);
  g.PostPendingChar(picker);
}

void TCellEditorRows::ShowTime(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridDatePicker* picker = e.DatePicker;
  if (!picker) return;
  picker->SetParent(&g);
  picker->SetKind(dtkTime);
  g.ShowEditorControl(picker, p.Cell, p.Color);
  picker->SetDateTime(DateOrNow(p.Text));
  e.ShownDate = picker->DateTime();
  picker->SelectFirstField();
  g.activeEditor_ = picker;
}

void TCellEditorRows::ShowButton(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  e.Button->SetCaption(p.Text);
  const TRect& c = p.Cell;
  g.ShowEditorControl(e.Button, TRect(c.left - 1, c.top - 1, c.right + 1, c.bottom + 1), p.Color);
  g.activeEditor_ = e.Button;
}

// Digits, signs and separators make the number; every other character, a blank too, the unit.
void TCellEditorRows::ShowUnitEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridUnitEditBtn* edit = e.UnitEditBtn;
  std::string number, unit;
  for (char c : p.Text) {
    const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == FormatSettings.ThousandSeparator ||
                         c == FormatSettings.DecimalSeparator;
    (numeric && unit.empty() ? number : unit) += c;
  }
  edit->SetMaxLength(g.MaxEditLength());
  g.ShowEditorControl(edit, p.Cell, p.Color);
  edit->SetText(number);
  edit->SetUnitID(unit);
  g.activeEditor_ = edit;
  g.PostPendingChar(edit);
}

void TCellEditorRows::ShowRichEdit(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TKsqRichEdit* rich = e.RichEdit;
  rich->SetBorderStyle(bsNone);
  rich->SetHideSelection(false);
  g.ShowEditorControl(rich, p.Cell, p.Color);
  rich->LockAutoGrow();
  g.LoadRichText(p.RealCol, p.Row, rich);
  rich->UnlockAutoGrow();
  RECT inner{2, 2, p.Cell.Width() - 2, p.Cell.Height() - 2};
  SendMessageA(rich->Handle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inner));
  g.activeEditor_ = rich;
  g.PostPendingChar(rich);
}

namespace {
std::wstring WideEditText(TKsqStringGrid& g, int realCol, int row) {
  std::wstring value = g.GetCellWideText(realCol, row);
  g.OnGetEditWideText(&g, realCol, row, value);
  return value;
}

TRect Inset(const TRect& r, int by) { return TRect(r.left + by, r.top + by, r.right - by, r.bottom - by); }

// The wide text of the open Unicode editor.
std::wstring UnicodeEditorText(TKsqStringGrid& g, TGridEditors& e) {
  switch (g.EditorKind()) {
    case edUniEdit: return e.UniEdit->Text();
    case edUniMemo: return e.UniMemo->Text();
    case edUniEditBtn: return e.UniEditBtn->Text();
    default: return e.UniCombo->Text();
  }
}
}  // namespace

void TCellEditorRows::ShowUniEdit(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  const bool memo = g.editorKind_ == edUniMemo;
  TCustomUNIEdit* edit = memo ? static_cast<TCustomUNIEdit*>(e.UniMemo) : e.UniEdit;
  edit->Font()->Assign(g.Font());
  g.ShowEditorControl(edit, Inset(p.Cell, 3), p.Color);
  edit->SetText(WideEditText(g, p.RealCol, p.Row));
  g.activeEditor_ = edit;
  g.PostPendingChar(edit);
}

void TCellEditorRows::ShowUniCombo(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridUniCombo* combo = e.UniCombo;
  const bool list = g.editorKind_ == edUniComboList;
  combo->Font()->Assign(g.Font());
  combo->SetStyle(list ? csDropDownList : csDropDown);
  SendMessageA(combo->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), p.Cell.Height() - 6);
  const int itemHeight = static_cast<int>(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
  TRect r = p.Cell;
  r.bottom = r.top + itemHeight * (combo->DropDownCount + 1) + p.Cell.Height();
  g.ShowEditorControl(combo, r, p.Color, false);
  const std::wstring text = WideEditText(g, p.RealCol, p.Row);
  if (list) {
    const int index = combo->Items()->IndexOf(text);
    combo->SetItemIndex(index >= 0 ? index : (combo->Items()->Count() > 0 ? 0 : -1));
  } else {
    combo->SetText(text);
  }
  const bool flat = g.Look() != glStandard && g.Look() != glClassic && g.Look() != glCustom;
  combo->SetFlat(flat);
  combo->SetEtched(flat);
  if (g.Navigation()->AutoComboDropSize) g.WithMeasuringCanvas([combo] { combo->FitDropWidth(); });
  if (combo->DropWidth() > 0) SendMessageA(combo->Handle(), CB_SETDROPPEDWIDTH, combo->DropWidth(), 0);
  if (combo->CanFocus()) combo->SetFocus();
  g.activeEditor_ = combo;
  if (g.DropsComboList()) combo->SetDroppedDown(true);
}

void TCellEditorRows::ShowUniEditBtn(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridUniEditBtn* edit = e.UniEditBtn;
  edit->Font()->Assign(g.Font());
  g.ShowEditorControl(edit, p.Cell, p.Color);
  edit->SetText(WideEditText(g, p.RealCol, p.Row));
  g.activeEditor_ = edit;
  g.PostPendingChar(edit);
}

void TCellEditorRows::ShowDateTime(TKsqStringGrid& g, TGridEditors& e, const TCellEditorPlace& p) {
  TGridDateTimePicker* picker = e.DateTimePicker;
  if (!picker) return;
  picker->SetParent(&g);
  picker->SetKind(dkDateTime);
  picker->SetBorderStyle(bsNone);
  TRect r = p.Cell;
  r.bottom = r.top + std::max(p.Cell.Height(), picker->Height());
  g.ShowEditorControl(picker, r, p.Color);
  picker->SetDateTime(DateOrNow(p.Text));
  e.ShownDate = picker->DateTime();
  g.activeEditor_ = picker;
}

TDateTime TKsqStringGrid::SavedDateTime() const { return editors_ ? editors_->ShownDate : 0; }

// ---- Storing ------------------------------------------------------------------------------
// A control kind's value goes into the cell it was shown over, when the grid still has it and
// the user changed it: an editor only shows a value in its own form (a number for an empty or
// unreadable cell, a date without the seconds, plain text for markup), so left as it showed,
// it writes nothing.
void TKsqStringGrid::StoreEditorValue(int col, int row) {
  const bool controlKind = !IsInplaceKind(editorKind_) && editorKind_ != edNone;
  if (controlKind) {
    col = editorCell_.X;
    row = editorCell_.Y;
  }
  const int realCol = MapDisplayToRealColumn(col);
  pendingChar_ = 0;
  if (controlKind && editors_) {
    TScopeGuard stored([this] { storingEditor_ = false; });
    storingEditor_ = true;
    // A cell the grid lost meanwhile takes nothing.
    const bool inside = col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
    if (const TCellEditorRows::TRow* kindRow = TCellEditorRows::Find(editorKind_)) {
      if (kindRow->Store && inside && !editCancelled_ && EditorChanged())
        kindRow->Store(*this, *editors_, realCol, row);
      if (kindRow->Leave) kindRow->Leave(*this, *editors_, realCol, row);
    }
    if (TWinControl* control = TCellEditorRows::ControlOf(*editors_, editorKind_)) {
      control->SetEnabled(false);
      control->SetVisible(false);
    }
  }
  if (editorKind_ != edNormal && notifyPending_) NotifyEditDone(realCol, row);
  notifyPending_ = false;
}

std::string TCellEditorRows::HeldText(TKsqStringGrid& g, TGridEditors& e) {
  return ControlOf(e, g.editorKind_)->GetText();
}

std::string TCellEditorRows::HeldDate(TKsqStringGrid&, TGridEditors& e) {
  return e.DatePicker ? DatePickerState(e.DatePicker->Checked(), e.DatePicker->DateTime()) : std::string();
}

std::string TCellEditorRows::HeldUnit(TKsqStringGrid&, TGridEditors& e) {
  return e.UnitEditBtn->GetText() + e.UnitEditBtn->UnitID();
}

std::string TCellEditorRows::HeldCustom(TKsqStringGrid& g, TGridEditors&) {
  std::string text;
  if (g.customEditLink_) g.customEditLink_->ReadEditorText(text);
  return text;
}

std::string TCellEditorRows::HeldRichText(TKsqStringGrid& g, TGridEditors& e) { return g.SaveRichText(e.RichEdit); }

std::string TCellEditorRows::HeldWide(TKsqStringGrid& g, TGridEditors& e) {
  std::string cell;
  WideToCellText(UnicodeEditorText(g, e), cell);
  return cell;
}

std::string TCellEditorRows::HeldDateTime(TKsqStringGrid&, TGridEditors& e) {
  return e.DateTimePicker ? DatePickerState(e.DateTimePicker->Checked(), e.DateTimePicker->DateTime()) : std::string();
}

// A spin's values read every text, one that is none of theirs as a value of their own (the
// minimum, today for no text or a 0): the user left the spin holding a value only when its
// kind reads the text, or when it is empty. A 0 typed over the 0 shown for an empty cell is one;
// the same text shown and left, or stepped back to, is none.
bool TCellEditorRows::SpinEdited(TKsqStringGrid& g, TGridEditors& e, const std::string& held) {
  return (e.Spin->Typed() || held != e.ShownValue) && (held.empty() || SpinTextReads(g.editorKind_, held));
}

// Only an empty text or one its kind reads comes here (SpinEdited).
void TCellEditorRows::StoreSpin(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  TGridSpin* spin = e.Spin;
  const std::string text = spin->GetText();
  // An emptied spin empties its cell.
  if (text.empty()) {
    g.SetEditorCellText(realCol, row, text);
  } else {
    switch (g.editorKind_) {
      case edSpinEdit: g.SetIntegerCell(realCol, row, spin->Value()); break;
      case edFloatSpinEdit: g.SetFloatCell(realCol, row, spin->FloatValue()); break;
      case edTimeSpinEdit: g.SetEditorCellText(realCol, row, text); break;
      default: g.SetDateCell(realCol, row, spin->DateValue()); break;
    }
  }
  g.editorShown_ = false;
}

void TCellEditorRows::StoreText(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  if (!g.editorShown_) return;
  g.SetEditorCellText(realCol, row, HeldText(g, e));
  g.editorShown_ = false;
}

void TCellEditorRows::StoreDate(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  TGridDatePicker* picker = e.DatePicker;
  g.SetEditorCellText(realCol, row, picker->Checked() ? DateToStr(picker->Date()) : std::string());
}

void TCellEditorRows::LeaveDate(TKsqStringGrid&, TGridEditors& e, int, int) {
  TGridDatePicker* picker = e.DatePicker;
  if (!picker || !picker->HandleAllocated()) return;
  if (auto calendar = reinterpret_cast<HWND>(SendMessageA(picker->Handle(), DTM_GETMONTHCAL, 0, 0)))
    ShowWindow(CalendarDropDown(picker->Handle(), calendar), SW_HIDE);
}

// The time as the picker shows it, in its own format: the global time format stays.
void TCellEditorRows::StoreTime(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  g.SetEditorCellText(realCol, row, e.DatePicker->TWinControl::GetText());
}

void TCellEditorRows::StoreUnit(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  g.SetEditorCellText(realCol, row, HeldUnit(g, e));
}

void TCellEditorRows::StoreRichEdit(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  g.SetEditorCellText(realCol, row, HeldRichText(g, e));
}

void TCellEditorRows::StoreWide(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  std::wstring value = UnicodeEditorText(g, e);
  g.OnSetEditWideText(&g, realCol, row, value);
  g.SetCellWideText(realCol, row, value);
}

void TCellEditorRows::StoreDateTime(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  TGridDateTimePicker* picker = e.DateTimePicker;
  const std::string format = FormatSettings.ShortDateFormat + " " + FormatSettings.ShortTimeFormat;
  g.SetEditorCellText(realCol, row, picker->Checked() ? FormatDateTime(format, picker->DateTime()) : std::string());
}

// ---- The custom link ----------------------------------------------------------------------
void TCellEditorRows::ShowCustom(TKsqStringGrid& g, TGridEditors&, const TCellEditorPlace& p) {
  TEditLink* link = g.customEditLink_;
  if (!link) return;
  link->Show(&g, p.RealCol, p.Row, g.CellRect(p.Col, p.Row), p.Color, p.Text);
  g.activeEditor_ = link->GetEditControl();
  g.PostPendingChar(g.activeEditor_);
}

void TCellEditorRows::StoreCustom(TKsqStringGrid& g, TGridEditors& e, int realCol, int row) {
  if (!g.customEditLink_) return;
  g.SetEditorCellText(realCol, row, HeldCustom(g, e));
  g.editorShown_ = false;
}

void TCellEditorRows::LeaveCustom(TKsqStringGrid& g, TGridEditors&, int, int) {
  if (g.customEditLink_) g.customEditLink_->PutAway();
}

// ---- Fixed cells --------------------------------------------------------------------------
// A refusal (OnCanEditCell, a read-only cell) keeps the fixed cell as it is.
bool TKsqStringGrid::EditFixedCell(int col, int row) {
  TGridTransEdit* edit = Editors()->TransEdit;
  if (edit->Visible() && !edit->CommitEdit()) return false;
  bool canEdit = true;
  DoCanEdit(MapDisplayToRealColumn(col), row, canEdit);
  if (!canEdit) return false;
  const TRect r = CellRect(col, row);
  edit->SetBounds(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2);
  edit->SetText(GetCellText(col, row));
  edit->Col = col;
  edit->Row = row;
  edit->SetVisible(true);
  edit->SetEnabled(true);
  if (edit->CanFocus()) edit->SetFocus();
  return true;
}

// A press or double click on a fixed cell edits it as FixedRowsEdit and FixedColsEdit say; a
// left press next to a sizable edge sizes instead.
void TKsqStringGrid::EditFixedCellByMouse(TMouseButton button, bool doubleClick, int col, int row, int x, int y) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  const bool inRow = row < FixedRows(), inCol = col < FixedCols();
  const TGridFixedCellEdit rows = mouseActions_->FixedRowsEdit, cols = mouseActions_->FixedColsEdit;
  if (doubleClick) {
    if ((inRow && rows == fceDblClick) || (inCol && cols == fceDblClick)) EditFixedCell(col, row);
    return;
  }
  const TRect r = CellRect(col, row);
  const bool nearEdge = x < r.left + 4 || x >= r.right - 4 || y < r.top + 4 || y >= r.bottom - 4;
  if (button == mbLeft) {
    if (inRow && rows == fceLeftClick) {
      if (!(Options().Contains(goColSizing) && nearEdge)) EditFixedCell(col, row);
    } else if (inCol && cols == fceLeftClick) {
      if (!(Options().Contains(goRowSizing) && nearEdge)) EditFixedCell(col, row);
    }
  } else if (button == mbRight && ((inRow && rows == fceRightClick) || (inCol && cols == fceRightClick))) {
    EditFixedCell(col, row);
  }
}

// A press on the always-shown spin buttons of a cell steps its editor once it shows: the
// lower half down, the upper half up.
void TKsqStringGrid::RecordSpinPress(int col, int row, int x, int y) {
  spinClick_ = 0;
  if (InDesigner() || !controlLook_->SpinButtonsAlwaysVisible() || !HasSpinEdit(col, row)) return;
  const TRect cell = CellRect(col, row);
  if (x > cell.right - 18) spinClick_ = y > (cell.top + cell.bottom) / 2 ? -1 : 1;
}

// ---- Combo notifications ------------------------------------------------------------------
namespace {
// Other controls send the combo's edit-change code too (a list box losing the focus, a
// button's double click): the combo boxes are the class library's and the system's own, which
// a program may place over a cell without the class library.
bool IsComboBox(HWND wnd) {
  if (dynamic_cast<TCustomComboBox*>(TWinControl::FindControl(wnd))) return true;
  char name[16] = {};
  GetClassNameA(wnd, name, sizeof(name));
  return SameText(name, "ComboBox") || SameText(name, "ComboBoxEx32");
}
}  // namespace

// A selection or text change of the combo editor, or of a custom link's combo control, reports
// its item; typing in any other combo of the grid (a control in a cell, a form-control tag)
// reports no item and the combo editor's text.
void TKsqStringGrid::EditorComboCommand(TMessage& m) {
  const WORD code = HIWORD(m.WParam);
  if (Going()) return;
  const auto from = reinterpret_cast<HWND>(m.LParam);
  TGridCombo* combo = editors_ ? editors_->Combo : nullptr;
  const bool fromCombo = combo && combo->HandleAllocated() && from == combo->Handle();
  TWinControl* linked = customEditLink_ ? customEditLink_->GetEditControl() : nullptr;
  const bool fromLink = linked && linked->HandleAllocated() && from == linked->Handle();
  if (code == CBN_CLOSEUP && fromCombo) ComboEditorClosedUp();
  if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return;
  if (fromCombo) {
    const int index = static_cast<int>(SendMessageA(from, CB_GETCURSEL, 0, 0));
    const bool item = index >= 0 && index < combo->Items()->Count();
    const std::string text = item ? combo->Items()->Get(index) : combo->GetText();
    OnComboChange(this, RealCurrentColumn(), Row(), index, text);
    OnComboObjectChange(this, RealCurrentColumn(), Row(), index, text, item ? combo->Items()->Objects(index) : nullptr);
  } else if (fromLink) {
    LinkComboChanged(from);
  } else if (code == CBN_EDITCHANGE && OnComboChange && IsComboBox(from)) {
    OnComboChange(this, Col(), Row(), -1, combo ? combo->GetText() : std::string());
  }
}

void TKsqStringGrid::LinkComboChanged(HWND from) {
  const int index = static_cast<int>(SendMessageA(from, CB_GETCURSEL, 0, 0));
  std::string text;
  // The item read into a buffer as long as the window says it is.
  if (const LRESULT length = index >= 0 ? SendMessageA(from, CB_GETLBTEXTLEN, index, 0) : CB_ERR; length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    const LRESULT read = SendMessageA(from, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(read > 0 ? static_cast<size_t>(read) : 0);
  }
  OnComboChange(this, Col(), Row(), index, text);
}

// The combo editor's list closed: with DirectComboClose the item chosen there is the value and
// the edit ends at once; typed text no item matches stays, and the grid takes the keys again.
// A list closed while the control is being set up for a cell belongs to no edit.
void TKsqStringGrid::ComboEditorClosedUp() {
  TGridCombo* combo = editors_->Combo;
  if (!editorShown_ || !combo->Visible()) return;
  if (mouseActions_->DirectComboClose) {
    const int index = static_cast<int>(SendMessageA(combo->Handle(), CB_GETCURSEL, 0, 0));
    if (index >= 0 && index < combo->Items()->Count()) combo->SetItemIndex(index);
    EndControlEdit();
    if (CanFocus()) SetFocus();
  }
  OnComboCloseUp(this, Row(), RealCurrentColumn());
}

void TKsqStringGrid::PlaceComboCaret(TCustomComboBox* combo) {
  if (!caretPositioning_ || !combo->EditHandle()) return;
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(combo->EditHandle(), &p);
  if (p.x < 0 || p.y < 0 || p.x > combo->Width() || p.y > combo->Height()) return;
  // The text shown from its start, as the user saw it in the cell.
  SendMessageA(combo->Handle(), CB_SETEDITSEL, 0, 0);
  const LRESULT hit = SendMessageA(combo->EditHandle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
  if (hit == -1) return;
  SendMessageA(combo->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(LOWORD(hit), LOWORD(hit)));
  caretPositioning_ = false;
}
