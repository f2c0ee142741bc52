// The controls the grid lays over a cell for the control editor kinds (check box, spin, combo,
// date pickers, edits with a button or a unit, push button, rich text, the Unicode edits and
// combo), the edit of fixed cells, the custom edit link, and the edit and combo that edit the
// form-control tags of markup cells. Each is made once per grid, hidden and disabled, and
// calls the grid back when its edit ends: the grid validates and stores (KsqGridCellEditors.cpp).
#pragma once

#include <functional>
#include <string>

#include "ComCtrls.h"
#include "Forms.h"
#include "KSGEdit.h"
#include "KsgUni.h"
#include "KsqDateTimePicker.h"
#include "KsqGridLookupKeys.h"
#include "KsqStringGrid.h"
#include "Mask.h"
#include "ksgcombo.h"
#include "ksgspin.h"

// The grid an editor belongs to: its owner when that is a grid, else none (such an editor is
// a plain control that calls nobody back).
TKsqStringGrid* GridOfOwner(TComponent* owner);

// Which keys an editor claims from the dialog-key handling, after the platform's answer.
enum class TTabClaim { Never, WithTabs, WithValidation };
struct TSpecialKeys {
  bool Enter, Escape;
  TTabClaim Tab;
};

// What every editor control shares: its grid, the answer to the dialog-key query, and
// re-making its window before each show.
template <class Base>
class TGridEditor : public Base {
 public:
  explicit TGridEditor(TComponent* owner, TSpecialKeys keys = {false, false, TTabClaim::Never})
      : Base(owner), grid_(GridOfOwner(owner)), keys_(keys) {}
  TKsqStringGrid* Grid() const { return grid_; }
  void RecreateWindow() {
    if (this->HandleAllocated()) this->RecreateWnd();
  }
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_WANTSPECIALKEY) return AnswerSpecialKey(m);
    Base::Dispatch(m);
  }

 protected:
  // Editors of a grid (or form) being destroyed end without calling anyone back.
  bool GridGoing() const { return !grid_ || grid_->IsGoing(); }
  // Tab where the grid takes tabs ends the edit and walks the grid: true when it did.
  bool TabWalksGrid(WORD& key, TShiftState shift) {
    if (key != VK_TAB || GridGoing() || !grid_->Options().Contains(goTabs)) return false;
    grid_->EditorTabRule(shift.Contains(ssShift));
    key = 0;
    return true;
  }
  void DoExit() override {
    if (!GridGoing()) grid_->EndControlEdit();
    Base::DoExit();
  }

 private:
  void AnswerSpecialKey(TMessage& m) {
    Base::Dispatch(m);
    if (GridGoing()) return;
    const WORD key = static_cast<WORD>(m.WParam);
    const bool tab = keys_.Tab == TTabClaim::WithTabs         ? grid_->Options().Contains(goTabs)
                     : keys_.Tab == TTabClaim::WithValidation ? grid_->HasCellValidation()
                                                              : false;
    if ((key == VK_RETURN && keys_.Enter) || (key == VK_ESCAPE && keys_.Escape) || (key == VK_TAB && tab)) m.Result = 1;
  }
  TKsqStringGrid* grid_;
  TSpecialKeys keys_;
};

class TGridCheckBox : public TGridEditor<TCheckBox> {
  CLASSLIB_CLASS(TGridCheckBox, TCheckBox)
  explicit TGridCheckBox(TComponent* owner) : TGridEditor(owner, {false, false, TTabClaim::WithTabs}) {}
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
};

class TGridSpin : public TGridEditor<TKsgSpinEdit> {
  CLASSLIB_CLASS(TGridSpin, TKsgSpinEdit)
  explicit TGridSpin(TComponent* owner);
  // One press of the up or the down button.
  void Press(bool up);
  void Dispatch(TMessage& m) override;
  // Whether the user typed, pasted or cut since the grid filled the spin: a text typed over the
  // same text shown counts, which comparing the texts cannot tell.
  bool Typed() const { return typed_; }
  void ForgetTyping() { typed_ = false; }

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void UpClick(TObject* sender) override;
  void DownClick(TObject* sender) override;
  void Change() override;

 private:
  void Clicked(bool up);
  bool typed_ = false;
};

// The lookup completion both combos, the edit button and the inplace editor share: the first
// text that begins with the typed prefix (upper-cased unless case-sensitive) completes it, at
// most 255 characters more. Nothing typed matches nothing in the controls; the inplace editor
// offers its first item.
struct TLookupMatch {
  int Index = -1;
  std::string Text;
};
enum class TEmptyPrefix { MatchesNothing, MatchesFirst };
TLookupMatch LookupCompletion(const std::string& typed, int selStart, TStrings* items, bool caseSensitive,
                              TEmptyPrefix empty = TEmptyPrefix::MatchesNothing);

// The drop-down list's width for both combos: the control's width, widened past the widest item
// (measured by itemWidth) with room for the scroll bar when the items need one.
int FittedDropWidth(int width, int count, int dropDownCount, const std::function<int(int)>& itemWidth);

class TGridCombo : public TGridEditor<TKSGComboBox> {
  CLASSLIB_CLASS(TGridCombo, TKSGComboBox)
  explicit TGridCombo(TComponent* owner);
  TNotifyEvent OnReturnKey;
  // The list as wide as its widest item needs, the control's width at least.
  void FitDropWidth();
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void DoExit() override;

 private:
  bool ListMode();
  void LookupComplete(WORD key);
  void WheelStep(WPARAM delta);
  void ReportItem(bool withEditChange);
  TLookupKeys<std::string> lookupKeys_;
};

class TGridDatePicker : public TGridEditor<TDateTimePicker> {
  CLASSLIB_CLASS(TGridDatePicker, TDateTimePicker)
  explicit TGridDatePicker(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithValidation}) {}
  bool Dropped() const { return dropped_; }
  // Selects the first field, which then takes what is typed and the arrow keys.
  void SelectFirstField();
  // Puts the digits typed into the selected field into the value, before it is read.
  void ApplyTypedField();
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  bool dropped_ = false;
};

class TGridDateTimePicker : public TGridEditor<TKsqDateTimePicker> {
  CLASSLIB_CLASS(TGridDateTimePicker, TKsqDateTimePicker)
  explicit TGridDateTimePicker(TComponent* owner) : TGridEditor(owner) {}

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
};

class TGridEditBtn : public TGridEditor<TKsgEditBtn> {
  CLASSLIB_CLASS(TGridEditBtn, TKsgEditBtn)
  explicit TGridEditBtn(TComponent* owner);
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void Change() override;

 private:
  bool CharPasses(char c);
  void Paste();
  void CursorWalk(WORD& key, TShiftState shift);
  void LookupComplete(WORD key);
  void EllipsClick(TObject*);
  TLookupKeys<std::string> lookupKeys_;
  int keyDownSelStart_ = 0;
};

class TGridUnitEditBtn : public TGridEditor<TKsgUnitEditBtn> {
  CLASSLIB_CLASS(TGridUnitEditBtn, TKsgUnitEditBtn)
  explicit TGridUnitEditBtn(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithTabs}) {}
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
};

class TGridButton : public TGridEditor<TButton> {
  CLASSLIB_CLASS(TGridButton, TButton)
  explicit TGridButton(TComponent* owner) : TGridEditor(owner, {false, true, TTabClaim::WithTabs}) {}
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  void TakeEllipsisText();
  void HideToGrid();
};

class TKsqRichEdit : public TGridEditor<TRichEdit> {
  CLASSLIB_CLASS(TKsqRichEdit, TRichEdit)
  explicit TKsqRichEdit(TComponent* owner) : TGridEditor(owner) {}
  int ReqWidth() const { return reqWidth_; }
  int ReqHeight() const { return reqHeight_; }
  void LockAutoGrow() { autoGrowLocked_ = true; }
  void UnlockAutoGrow() { autoGrowLocked_ = false; }
  // The hidden one measures and converts; the other edits.
  bool Measuring = false;
  void Dispatch(TMessage& m) override;

 protected:
  void CreateWnd() override;
  void RequestedSize(const TRect& rect) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoExit() override { TRichEdit::DoExit(); }

 private:
  int reqWidth_ = 0, reqHeight_ = 0;
  bool autoGrowLocked_ = false;
};

// The edit of a fixed cell; it validates through OnCellValidate itself.
class TGridTransEdit : public TCustomEdit {
  CLASSLIB_CLASS(TGridTransEdit, TCustomEdit)
  explicit TGridTransEdit(TComponent* owner);
  int Col = 0, Row = 0;
  // False keeps the edit open on its cell.
  bool CommitEdit();

 protected:
  void DoExit() override;
  void KeyPress(char& key) override;

 private:
  TKsqStringGrid* grid_;
};

// ---- The Unicode editors (KsqGridUniEditors.cpp) --------------------------------------------
// How a Unicode edit treats the keys that leave it: the one-line edits hand Enter, Up and
// Down to the grid (and drop Enter typed as a character), the memo keeps them for its lines;
// some store their text in the cell before it is checked, and show the cell's text back.
struct TWideEditKeys {
  bool EnterAndArrows, StoreBeforeCheck, RereadAfterStore;
};

// The shared steps, for any Unicode edit of a grid.
namespace wide_edit {
bool DropsTypedKey(TMessage& m, const TWideEditKeys& keys);
void CaretToEnd(TCustomUNIEdit* edit, TKsqStringGrid* grid);
// False when the key is not one that leaves the edit: the edit's own handling takes it.
bool KeyToGrid(TCustomUNIEdit* edit, TKsqStringGrid* grid, WORD key, TShiftState shift, const TWideEditKeys& keys);
void Exit(TCustomUNIEdit* edit, TKsqStringGrid* grid);
}  // namespace wide_edit

// A Unicode edit as a grid editor: Tab typed as a character is dropped, the caret goes to
// the end on focus, the leaving keys go to the grid, and the exit leaves the wide text with
// the grid and ends the edit.
template <class Base>
class TGridWideEdit : public TGridEditor<Base> {
 public:
  TGridWideEdit(TComponent* owner, TWideEditKeys keys)
      : TGridEditor<Base>(owner, {true, true, TTabClaim::WithTabs}), keys_(keys) {}
  void Dispatch(TMessage& m) override {
    if (wide_edit::DropsTypedKey(m, keys_)) return;
    TGridEditor<Base>::Dispatch(m);
    if (m.Msg == WM_SETFOCUS && !this->GridGoing()) wide_edit::CaretToEnd(this, this->Grid());
  }

 protected:
  void KeyDown(WORD& key, TShiftState shift) override {
    if (this->GridGoing() || !wide_edit::KeyToGrid(this, this->Grid(), key, shift, keys_)) Base::KeyDown(key, shift);
  }
  // The grid's own exit handling would end the edit a second time.
  void DoExit() override {
    wide_edit::Exit(this, this->GridGoing() ? nullptr : this->Grid());
    Base::DoExit();
  }

 private:
  TWideEditKeys keys_;
};

class TGridUniEdit : public TGridWideEdit<TKsgUniEdit> {
  CLASSLIB_CLASS(TGridUniEdit, TKsgUniEdit)
  explicit TGridUniEdit(TComponent* owner) : TGridWideEdit(owner, {true, false, false}) {}
};

class TGridUniMemo : public TGridWideEdit<TKsgUniMemo> {
  CLASSLIB_CLASS(TGridUniMemo, TKsgUniMemo)
  explicit TGridUniMemo(TComponent* owner) : TGridWideEdit(owner, {false, true, false}) {}
};

class TGridUniEditBtn : public TGridWideEdit<TKsgUniEditBtn> {
  CLASSLIB_CLASS(TGridUniEditBtn, TKsgUniEditBtn)
  explicit TGridUniEditBtn(TComponent* owner) : TGridWideEdit(owner, {true, true, true}) {}
};

class TGridUniCombo : public TGridEditor<TKSGUniComboBox> {
  CLASSLIB_CLASS(TGridUniCombo, TKSGUniComboBox)
  explicit TGridUniCombo(TComponent* owner);
  TNotifyEvent OnReturnKey;
  // As TGridCombo's, with the items measured as wide text.
  void FitDropWidth();
  void Dispatch(TMessage& m) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void DoExit() override;

 private:
  bool ListMode();
  void LookupComplete(WORD key);
  void ReportItem(bool withEditChange);
  TLookupKeys<std::wstring> lookupKeys_;
};

// ---- Custom editors (KsqGridEditLink.cpp) ---------------------------------------------------
enum TEditStyle { esInplace, esPopup };
CLASSLIB_ENUM(TEditStyle, "esInplace", "esPopup")

// The base of an application's own cell editor: it makes and owns its control; the grid places
// it over the cell or in the popup form "gridform", and stores what ReadEditorText reports.
class TEditLink : public TComponent {
  CLASSLIB_CLASS(TEditLink, TComponent)
  explicit TEditLink(TComponent* owner);
  ~TEditLink() override;
  static void Publish(TPublisher<TEditLink>& p);
  TEditStyle EditStyle = esInplace;
  int PopupWidth = 0, PopupHeight = 0, PopupLeft = -1, PopupTop = -1;
  bool AutoPopupWidth = false;
  bool WantKeyLeftRight = false, WantKeyUpDown = false, WantKeyHomeEnd = false, WantKeyPriorNext = false;
  bool WantKeyReturn = false, WantKeyEscape = false;
  int Tag = 0;
  TKsqStringGrid* Grid() const { return grid_; }
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  void Notification(TComponent* component, TOperation operation) override;

  virtual void HandleEditorKey(WORD& key, TShiftState shift);
  virtual TWinControl* GetEditControl() { return nullptr; }
  virtual void CreateEditControl(TWinControl*) {}
  virtual void DestroyEditControl() {}
  virtual void FocusEditor(bool show);
  virtual void PlaceEditor(const TRect& rect);
  virtual void SetEditorVisible(bool visible);
  virtual void ApplyEditorProperties() {}
  virtual void ApplyCellLook(TColor, TFont*) {}
  virtual void ReadEditorText(std::string& text) { text.clear(); }
  virtual void LoadEditorText(const std::string&) {}

 private:
  friend class TKsqStringGrid;
  friend struct TCellEditorRows;
  // Shown over a cell (or in the popup form); an inplace control is hidden again once its
  // edit ended.
  void Show(TKsqStringGrid* grid, int realCol, int row, const TRect& cell, TColor color, const std::string& text);
  void PutAway();
  // The popup form's deactivation.
  void PopupDeactivate(TObject*);
  bool WantsKey(WORD key) const;
  void Hook();
  void Unhook();
  void HookedWindowProc(TMessage& m);
  void ControlExited();
  bool FocusInPartOfControl() const;
  TKsqStringGrid* grid_ = nullptr;
  int editCol_ = 0, editRow_ = 0;
  TForm* popup_ = nullptr;
  bool forcedExit_ = false;
  TWinControl* hooked_ = nullptr;
  TWndMethod previousProc_;
};

// ---- Form controls in cells (KsqGridFormControls.cpp) --------------------------------------
class TControlEdit : public TMaskEdit {
  CLASSLIB_CLASS(TControlEdit, TMaskEdit)
  explicit TControlEdit(TComponent* owner) : TMaskEdit(owner) {}
  void Dispatch(TMessage& m) override;

 protected:
  void KeyPress(char& key) override;
};

class TControlCombo : public TKSGComboBox {
  CLASSLIB_CLASS(TControlCombo, TKSGComboBox)
  explicit TControlCombo(TComponent* owner) : TKSGComboBox(owner) {}
  void Dispatch(TMessage& m) override;

 protected:
  void KeyPress(char& key) override;
};

// Enter and Tab end a form-control edit through its exit; Tab goes on to the next control.
void FormControlKeyPress(TWinControl* control, char& key);

// ---- The set the grid owns ------------------------------------------------------------------
// Made on the grid's first edit with a control kind; every control is a component of the grid.
class TGridEditors : public TComponent {
  CLASSLIB_CLASS(TGridEditors, TComponent)
  explicit TGridEditors(TKsqStringGrid* grid);
  TGridCheckBox* CheckBox;
  TGridSpin* Spin;
  TGridCombo* Combo;
  TGridDatePicker* DatePicker = nullptr;
  TGridDateTimePicker* DateTimePicker = nullptr;
  TGridEditBtn* EditBtn;
  TGridUnitEditBtn* UnitEditBtn;
  TGridButton* Button;
  TKsqRichEdit* RichEdit;
  TKsqRichEdit* RichMeasure;
  TGridTransEdit* TransEdit;
  TGridUniEdit* UniEdit;
  TGridUniMemo* UniMemo;
  TGridUniEditBtn* UniEditBtn;
  TGridUniCombo* UniCombo;
  TControlEdit* ControlEdit;
  TControlCombo* ControlCombo;
  // What the open control held when it showed, as its store reads it, and the cell's text then:
  // an editor left holding either writes nothing.
  std::string ShownValue, ShownCellText;
  // The value a date editor was shown with, which Escape puts back.
  TDateTime ShownDate = 0;
  // Every control above, for the destruction rule and the look.
  std::vector<TWinControl*> All() const;
};
