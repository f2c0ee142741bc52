// Custom cell editors: an application's TEditLink makes its own control; the grid places it
// over the cell or in the borderless popup form "gridform", routes its navigation keys back
// into the editing cycle and stores what the link reports.
#include "KsqGridEditors.h"

CLASSLIB_IMPLEMENT(TEditLink)

namespace {
const char kPopupName[] = "gridform";

// The application's form named "gridform": one popup serves every link and stays. Anything
// else of the application under that name gives way, or the new form could not take it.
TForm* PopupForm() {
  TComponent* named = Application->FindComponent(kPopupName);
  if (auto* form = dynamic_cast<TForm*>(named)) return form;
  delete named;
  auto* form = new TForm(Application);
  form->SetName(kPopupName);
  form->SetBorderStyle(bsNone);
  form->SetFormStyle(fsStayOnTop);
  return form;
}

// The keys a link's control hands back to the grid (Home stays with the control).
bool IsLinkNavigationKey(WORD key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT || key == VK_END ||
         (key >= VK_LEFT && key <= VK_DOWN);
}
}  // namespace

void TEditLink::Publish(TPublisher<TEditLink>& p) {
  p.Property("EditStyle", &TEditLink::EditStyle).Default(esInplace);
  p.Property("PopupWidth", &TEditLink::PopupWidth).Default(0);
  p.Property("PopupHeight", &TEditLink::PopupHeight).Default(0);
  p.Property("PopupLeft", &TEditLink::PopupLeft).Default(-1);
  p.Property("PopupTop", &TEditLink::PopupTop).Default(-1);
  p.Property("AutoPopupWidth", &TEditLink::AutoPopupWidth).Default(false);
  p.Property("WantKeyLeftRight", &TEditLink::WantKeyLeftRight).Default(false);
  p.Property("WantKeyUpDown", &TEditLink::WantKeyUpDown).Default(false);
  p.Property("WantKeyHomeEnd", &TEditLink::WantKeyHomeEnd).Default(false);
  p.Property("WantKeyPriorNext", &TEditLink::WantKeyPriorNext).Default(false);
  p.Property("WantKeyReturn", &TEditLink::WantKeyReturn).Default(false);
  p.Property("WantKeyEscape", &TEditLink::WantKeyEscape).Default(false);
  p.Property("Tag", &TEditLink::Tag).Default(0);
}

TEditLink::TEditLink(TComponent* owner) : TComponent(owner) {}

// A popup form freed meanwhile is not touched; a hooked control gets its procedure back.
TEditLink::~TEditLink() { Unhook(); }

bool TEditLink::WantsKey(WORD key) const {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: return WantKeyLeftRight;
    case VK_UP:
    case VK_DOWN: return WantKeyUpDown;
    case VK_HOME:
    case VK_END: return WantKeyHomeEnd;
    case VK_PRIOR:
    case VK_NEXT: return WantKeyPriorNext;
    case VK_RETURN: return WantKeyReturn;
    case VK_ESCAPE: return WantKeyEscape;
    default: return false;
  }
}

void TEditLink::Show(TKsqStringGrid* grid, int realCol, int row, const TRect& cell, TColor color,
                     const std::string& text) {
  grid_ = grid;
  editCol_ = realCol;
  editRow_ = row;
  TRect place = cell;
  if (EditStyle == esPopup) {
    if (AutoPopupWidth) PopupWidth = cell.Width();
    popup_ = PopupForm();
    popup_->FreeNotification(this);
    POINT corner{cell.left, cell.top};
    ClientToScreen(grid->Handle(), &corner);
    const int left = PopupLeft == -1 || PopupTop == -1 ? corner.x : PopupLeft;
    const int top = PopupLeft == -1 || PopupTop == -1 ? corner.y : PopupTop;
    popup_->OnDeactivate = [this](TObject* sender) { PopupDeactivate(sender); };
    popup_->SetBounds(left, top, 0, 0);
    popup_->Show();
    popup_->SetBounds(left, top, PopupWidth, PopupHeight);
    CreateEditControl(popup_);
    place = TRect(0, 0, PopupWidth, PopupHeight);
  } else {
    CreateEditControl(grid);
  }
  PlaceEditor(place);
  SetEditorVisible(true);
  ApplyCellLook(color, grid->Font());
  ApplyEditorProperties();
  grid->OnGetEditorProp(grid, realCol, row, this);
  LoadEditorText(text);
  FocusEditor(true);
}

void TEditLink::PutAway() {
  if (EditStyle != esInplace) return;
  SetEditorVisible(false);
  Unhook();
  if (TWinControl* control = GetEditControl(); control && control->HandleAllocated())
    ShowWindow(control->Handle(), SW_HIDE);
}

void TEditLink::FocusEditor(bool show) {
  TWinControl* control = GetEditControl();
  if (show && control) {
    control->SetVisible(true);
    control->SetEnabled(true);
    if (EditStyle == esInplace) Hook();
    if (control->CanFocus()) control->SetFocus();
  } else if (!show && grid_ && grid_->CanFocus()) {
    grid_->SetFocus();
  }
}

void TEditLink::PlaceEditor(const TRect& rect) {
  TWinControl* control = GetEditControl();
  if (!control) return;
  const int line = grid_ ? grid_->GridLineWidth() : 0;
  control->SetBounds(rect.left, rect.top, rect.Width() - line, rect.Height() - line);
}

void TEditLink::SetEditorVisible(bool visible) {
  if (TWinControl* control = GetEditControl()) control->SetVisible(visible);
}

// The popup lost activation: the value is stored, and unless the link itself handed the focus
// back, the edit ends and the popup hides.
void TEditLink::PopupDeactivate(TObject*) {
  if (!grid_ || grid_->IsGoing() || !grid_->EditorShown()) return;
  grid_->popupFocus_ = true;
  if (forcedExit_) {
    std::string text;
    ReadEditorText(text);
    if (grid_->EditorChanged()) grid_->SetEditorCellText(editCol_, editRow_, text);
    return;
  }
  grid_->EndControlEdit();
  DestroyEditControl();
  if (popup_) popup_->Hide();
}

void TEditLink::HandleEditorKey(WORD& key, TShiftState shift) {
  if (!grid_ || grid_->IsGoing() || !IsLinkNavigationKey(key) || WantsKey(key)) return;
  TKsqStringGrid* grid = grid_;
  if (key == VK_ESCAPE) LoadEditorText(grid->StartText());
  {
    TScopeGuard done([this] { forcedExit_ = false; });
    forcedExit_ = true;
    if (grid->CanFocus()) grid->SetFocus();
  }
  if (EditStyle == esPopup && popup_) {
    DestroyEditControl();
    popup_->Hide();
  }
  grid->StoreEditorValue(grid->Col(), grid->Row());
  grid->editorShown_ = false;
  const bool valid = grid->SelectCell(grid->Col(), grid->Row());
  if (!valid) {
    grid->BeginCellEdit();
    key = 0;
    return;
  }
  if (key == VK_RETURN) {
    grid->AdvanceToNextCell(grid->Col(), grid->Row(), false, true, !shift.Contains(ssShift), true);
  } else if (key != VK_ESCAPE) {
    grid->Perform(WM_KEYDOWN, key, 0);
    // A Tab that opened the next cell's editor (AdvanceAutoEdit) leaves the focus with it.
    if (!grid->EditorShown() && grid->CanFocus()) grid->SetFocus();
  }
  key = 0;
}

// ---- The hook of an inplace control -------------------------------------------------------
// The control answers for the grid while it edits: with goTabs it wants Tab, the arrows and
// characters, which the form would otherwise take (Tab to its next control), and its
// navigation keys go back into the grid's editing cycle.
void TEditLink::HookedWindowProc(TMessage& m) {
  const TWndMethod previous = previousProc_;  // an ended edit unhooks inside the key
  if (m.Msg == WM_GETDLGCODE && grid_ && grid_->Options().Contains(goTabs)) {
    m.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    return;
  }
  // A key typed in a part of the control (a drop-down combo's edit) reaches the control only
  // as the loop's CN_KEYDOWN, never as its key-down: once no shortcut or dialog key took it,
  // it is the control's key-down.
  if (m.Msg == CN_KEYDOWN && FocusInPartOfControl()) {
    previous(m);
    if (m.Result != 0) return;
    WORD key = static_cast<WORD>(m.WParam);
    HandleEditorKey(key, KeyboardStateToShiftState());
    if (key == 0) m.Result = 1;
    return;
  }
  if (m.Msg == WM_KEYDOWN) {
    WORD key = static_cast<WORD>(m.WParam);
    HandleEditorKey(key, KeyboardStateToShiftState());
    if (key == 0) {
      m.Result = 0;
      return;
    }
  }
  previous(m);
  if (m.Msg == CM_EXIT) ControlExited();
}

// The focus went elsewhere by itself (the form's Tab and Shift+Tab without goTabs, a click on
// another control): the text goes into the cell and the edit ends, as a grid editor's exit
// does, where the control stayed over the cell with a text the next edit replaced.
void TEditLink::ControlExited() {
  if (forcedExit_ || !grid_ || grid_->IsGoing() || !grid_->EditorShown()) return;
  grid_->EndControlEdit();
}

bool TEditLink::FocusInPartOfControl() const {
  const HWND focus = GetFocus();
  return hooked_ && hooked_->HandleAllocated() && focus && focus != hooked_->Handle() &&
         IsChild(hooked_->Handle(), focus);
}

void TEditLink::Hook() {
  TWinControl* control = GetEditControl();
  if (!control || hooked_) return;
  hooked_ = control;
  hooked_->FreeNotification(this);
  previousProc_ = control->WindowProc;
  control->WindowProc = [this](TMessage& m) { HookedWindowProc(m); };
}

void TEditLink::Unhook() {
  if (!hooked_) return;
  hooked_->WindowProc = previousProc_;
  hooked_ = nullptr;
}

void TEditLink::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == popup_) popup_ = nullptr;
  if (operation == opRemove && component == hooked_) hooked_ = nullptr;
  TComponent::Notification(component, operation);
}
