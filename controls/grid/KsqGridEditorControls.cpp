// The editor controls of the control kinds: which keys each claims, drops and handles, and how
// each leaves for the grid (validation, the Tab and Enter rules, the hand-over of the key).
#include <algorithm>

#include "Clipbrd.h"
#include "KsqGridEditors.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqUtil.h"

// Turns the keys, mouse presses and window messages that reach a cell's editor control into steps
// of the grid's editing cycle. A key is either left to the control's base class or validated and
// passed on, through EditorKeyToGrid, EndControlEdit or the grid's Tab and Enter rules, and then
// set to 0 so that nothing else acts on it. The grid holds the shared state: the current cell, the
// text the edit started with and the last validated text. GridGoing is asked before the grid is
// used, and a grid on its way out leaves the control with its plain behaviour. Text that has to be
// restored or validated is put in place before the edit ends, because ending it stores what the
// control holds.
CLASSLIB_IMPLEMENT(TGridCheckBox)
CLASSLIB_IMPLEMENT(TGridSpin)
CLASSLIB_IMPLEMENT(TGridCombo)
CLASSLIB_IMPLEMENT(TGridDatePicker)
CLASSLIB_IMPLEMENT(TGridDateTimePicker)
CLASSLIB_IMPLEMENT(TGridEditBtn)
CLASSLIB_IMPLEMENT(TGridUnitEditBtn)
CLASSLIB_IMPLEMENT(TGridButton)
CLASSLIB_IMPLEMENT(TKsqRichEdit)
CLASSLIB_IMPLEMENT(TGridTransEdit)

using namespace ksq_grid_internal;

namespace {
// Calls with virtual keys name WORD explicitly: the VK_ constants are ints, and T could not be
// deduced from a WORD and an int list together.
template <class T>
bool In(T value, std::initializer_list<T> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// A WM_CHAR of one of the given characters is dropped with the given result.
bool DropsChar(TMessage& m, std::initializer_list<char> chars, LRESULT result) {
  // True tells the caller to stop before its base class. The key-down has dealt with the key by
  // then, but its character still arrives as a message of its own.
  if (m.Msg != WM_CHAR || !In(static_cast<char>(m.WParam), chars)) return false;
  m.Result = result;
  return true;
}

void FocusGrid(TKsqStringGrid* grid) {
  if (grid->CanFocus()) grid->SetFocus();
}
}  // namespace

// Finds the first item, in list order, that starts with the text before selStart. A negative
// selStart counts as 0 and one past the end takes the whole text. A null list or no match gives
// the default match, whose Index the callers test for being negative. Whether an empty prefix
// matches the first item or nothing is the caller's choice.
TLookupMatch LookupCompletion(const std::string& typed, int selStart, TStrings* items, bool caseSensitive,
                              TEmptyPrefix empty) {
  auto fold = [caseSensitive](const std::string& s) { return caseSensitive ? s : AnsiUpperCase(s); };
  const std::string prefix = fold(typed.substr(0, static_cast<size_t>(std::max(selStart, 0))));
  if ((prefix.empty() && empty == TEmptyPrefix::MatchesNothing) || !items) return {};
  for (int i = 0; i < items->Count(); ++i) {
    const std::string item = items->Get(i);
    // Searching backwards from position 0 can only find the prefix at the very start, so an item
    // that merely contains it is skipped.
    if (fold(item).rfind(prefix, 0) != 0) continue;
    // What the user typed keeps its case and the item supplies the rest, up to 255 characters:
    // "be" with the item "Berlin" gives "berlin" when case is ignored. The length of the folded
    // prefix cuts the unfolded strings, so folding has to keep the length.
    return {i, typed.substr(0, prefix.size()) + item.substr(prefix.size(), 255)};
  }
  return {};
}

// ---- Check box ----------------------------------------------------------------------------
void TGridCheckBox::Dispatch(TMessage& m) {
  if (m.Msg == WM_LBUTTONDOWN) SetChecked(!Checked());
  TGridEditor::Dispatch(m);
}

// Escape ends the edit too, the caption taken back first; Tab walks a grid that takes tabs,
// as from every other editor.
void TGridCheckBox::KeyDown(WORD& key, TShiftState shift) {
  // Space is not among the leaving keys, so after the toggle it still goes to the base class and
  // the edit goes on.
  if (key == VK_SPACE) SetChecked(!Checked());
  if (TabWalksGrid(key, shift)) return;
  const bool leaves =
      In<WORD>(key, {VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN});
  if (!leaves || GridGoing()) {
    TCheckBox::KeyDown(key, shift);
    return;
  }
  TKsqStringGrid* grid = Grid();
  if (key == VK_ESCAPE) SetCaption(grid->GetCurrentCellRaw());
  grid->EndControlEdit();
  FocusGrid(grid);
  if (key == VK_RETURN) grid->AdvanceToNextCell(grid->Col(), grid->Row(), false, true, true, true);
  // Up and Down are repeated to the grid once the edit has ended and the focus is back. Left,
  // Right, End and the page keys just end the edit, and the current cell stays.
  if (key == VK_UP || key == VK_DOWN) grid->Perform(WM_KEYDOWN, key, 0);
  key = 0;
}

// ---- Spin edit ----------------------------------------------------------------------------
TGridSpin::TGridSpin(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithTabs}) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
}

void TGridSpin::Dispatch(TMessage& m) {
  if (DropsChar(m, {kTab, kEnter}, 0)) return;
  TGridEditor::Dispatch(m);
}

void TGridSpin::KeyDown(WORD& key, TShiftState shift) {
  // A null grid stands for one on its way out, so a single test below sends both that case and the
  // keys not handled here to the base class.
  TKsqStringGrid* grid = GridGoing() ? nullptr : Grid();
  if (!grid || !In<WORD>(key, {VK_HOME, VK_END, VK_ESCAPE, VK_RETURN, VK_TAB})) {
    TKsgSpinEdit::KeyDown(key, shift);
    return;
  }
  if (key == VK_HOME || key == VK_END) {
    // Home counts as up and goes to the maximum, End to the minimum: with the constructor's range,
    // Home gives 100 and End 0. The date and time types keep their value. The key then goes on to
    // the base class unchanged.
    const bool up = key == VK_HOME;
    if (SpinType() == sptNormal) SetValue(up ? MaxValue : MinValue);
    if (SpinType() == sptFloat) SetFloatValue(up ? MaxFloatValue : MinFloatValue);
    grid->OnSpinClick(grid, grid->Col(), grid->Row(), Value(), up);
    TKsgSpinEdit::KeyDown(key, shift);
    return;
  }
  // Escape keeps the cell's text, also one the spin cannot read.
  if (key == VK_ESCAPE) {
    // The start text is copied before the edit ends and written to the cell again afterwards, over
    // whatever the end stored. The current cell is still the edited one by then, since
    // EditorKeyToGrid neither repeats Escape to the grid nor advances for it.
    const std::string start = grid->StartText();
    SetText(start);
    grid->EditorKeyToGrid(key, shift);
    grid->SetCurrentCellText(start);
    key = 0;
    return;
  }
  const bool valid = grid->EditorTextValid(GetText());
  // The cell's text as validation settled it; an unchanged editor shows what it showed.
  if (grid->EditorChanged()) SetText(grid->GetCurrentCellRaw());
  // A refused text keeps the editor open with the caret behind its last character, and the key is
  // swallowed so the grid does not move.
  if (!valid) {
    SetSelStart(static_cast<int>(GetText().size()));
    key = 0;
    Invalidate();
    return;
  }
  // Tab follows the grid's tab rule only with goTabs, and Enter its rule only with AdvanceOnEnter.
  // Otherwise both go through EditorKeyToGrid, which repeats Tab to the grid as a key-down and
  // advances on Enter in its own way.
  if (key == VK_TAB && grid->Options().Contains(goTabs)) grid->EditorTabRule(Shifted(shift));
  else if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter) grid->EditorEnterRule();
  else grid->EditorKeyToGrid(key, shift);
  key = 0;
}

void TGridSpin::KeyPress(char& key) {
  if (key == kEscape) key = 0;
  if (key == kEnter) return;
  TKsgSpinEdit::KeyPress(key);
}

// Goes through the same click methods as the buttons, so a step made from code raises the same
// grid event.
void TGridSpin::Press(bool up) {
  if (up) UpClick(this);
  else DownClick(this);
}

void TGridSpin::UpClick(TObject* sender) {
  // The base class steps first, so that Clicked reports the value after the step.
  TKsgSpinEdit::UpClick(sender);
  Clicked(true);
}

void TGridSpin::DownClick(TObject* sender) {
  TKsgSpinEdit::DownClick(sender);
  Clicked(false);
}

// Each spin type has its own grid event, which carries the value in that type's form.
void TGridSpin::Clicked(bool up) {
  if (GridGoing()) return;
  TKsqStringGrid* g = Grid();
  switch (SpinType()) {
    case sptNormal: g->OnSpinClick(g, g->Col(), g->Row(), Value(), up); break;
    case sptFloat: g->OnFloatSpinClick(g, g->Col(), g->Row(), FloatValue(), up); break;
    case sptDate: g->OnDateSpinClick(g, g->Col(), g->Row(), DateValue(), up); break;
    case sptTime: g->OnTimeSpinClick(g, g->Col(), g->Row(), TimeValue(), up); break;
  }
}

// With its window, the multi-line edit tells of the user's changes only, not of a text set; the
// grid forgets what filling the spin told.
void TGridSpin::Change() {
  typed_ = true;
  TKsgSpinEdit::Change();
  if (!GridGoing()) Grid()->OnEditChange(Grid(), Grid()->Col(), Grid()->Row(), GetText());
}

// ---- Combo box ----------------------------------------------------------------------------
TGridCombo::TGridCombo(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithValidation}) {
  SetButtonWidth(16);
  OnChange = [this](TObject*) {
    if (!GridGoing()) Grid()->OnEditChange(Grid(), Grid()->Col(), Grid()->Row(), GetText());
  };
}

// True for a pick list, open or closed, and for the other styles while their list is down. KeyDown
// uses it to decide which arrow keys belong to the control.
bool TGridCombo::ListMode() { return Style() == csDropDownList || DroppedDown(); }

void TGridCombo::KeyDown(WORD& key, TShiftState shift) {
  // Read once at the start: ending the edit further down may close the list, and the later
  // branches must still know how the key began.
  const bool list = ListMode();
  // With a list in play, Up, Down and the page keys walk the items while Left and Right leave the
  // cell. Without one, Left and Right move the caret while Up, Down and the page keys leave. Any
  // key with Alt stays with the control.
  const bool handled =
      !shift.Contains(ssAlt) &&
      (list ? In<WORD>(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT})
            : In<WORD>(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN}));
  // Told of each key, handled or not, with the text before the key changes it. LookupComplete
  // gives it the text at the release for comparison.
  lookupKeys_.KeyDown(key, GetText());
  if (!handled || GridGoing()) {
    TKSGComboBox::KeyDown(key, shift);
    return;
  }
  TKsqStringGrid* grid = Grid();
  if (key == VK_ESCAPE) {
    const std::string raw = grid->GetCurrentCellRaw();
    if (const int index = Items()->IndexOf(raw); index >= 0) SetItemIndex(index);
    else SetText(raw);
    grid->EndControlEdit();
    grid->SetCurrentCellText(raw);  // a pick list cannot show a text outside its items
    FocusGrid(grid);
    key = 0;
    return;
  }
  if (In<WORD>(key, {VK_RETURN, VK_UP, VK_DOWN})) {
    if (!grid->EditorTextValid(GetText())) {
      // The refused text gives way to the last validated one, selected as a whole where there is
      // an edit part, so that typing replaces it.
      SetText(grid->LastValidatedText());
      if (Style() != csDropDownList) SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
      Invalidate();
      key = 0;
      return;
    }
    // Validation may have altered the cell's text, and the editor has to show that text before the
    // edit ends and stores it. A pick list can only be set through an index, so a text outside its
    // items leaves it with no selection.
    if (grid->EditorChanged()) {
      if (Style() == csDropDownList) SetItemIndex(Items()->IndexOf(grid->GetCurrentCellRaw()));
      else SetText(grid->GetCurrentCellRaw());
    }
  }
  if (key == VK_TAB && grid->HasCellValidation()) {
    if (!grid->EditorTextValid(GetText())) {
      SetText(grid->LastValidatedText());
      Invalidate();
      key = 0;
      return;
    }
    if (grid->Options().Contains(goTabs)) {
      grid->EditorTabRule(Shifted(shift));
      key = 0;
      return;
    }
    PostMessageA(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (list) {
    grid->EndControlEdit();
    if (key == VK_LEFT || key == VK_RIGHT) grid->Perform(WM_KEYDOWN, key, 0);
    // EditorKeyToGrid still runs below to hand the focus back. With the key zeroed it repeats
    // nothing; otherwise one press of Left or Right would reach the grid twice. Tab, Enter and
    // Escape are not in this set.
    if (In<WORD>(key, {VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) key = 0;
  } else if (key == VK_END) {
    // End just moves the caret in the edit part, so the edit goes on.
    TKSGComboBox::KeyDown(key, shift);
    return;
  }
  grid->EditorKeyToGrid(key, shift);
  if (grid->Navigation()->AdvanceOnEnter && grid->Navigation()->AdvanceAutoEdit) grid->BeginCellEdit();
  key = 0;
}

void TGridCombo::KeyPress(char& key) {
  // The index is compared before and after the base class takes the character: an item picked by
  // typing is reported, and a character that picks none stays silent.
  const int before = ItemIndex();
  if (!GridGoing()) Grid()->OnKeyPress(this, key);
  if (key == kEscape) key = 0;
  if (key == kEnter) OnReturnKey(this);
  if (key == kEnter || key == kTab) key = 0;
  TKSGComboBox::KeyPress(key);
  if (ItemIndex() != before) ReportItem(false);
}

void TGridCombo::KeyUp(WORD& key, TShiftState shift) {
  // The key is copied because the handlers may change it, while the lookup needs the one that was
  // released.
  const WORD released = key;
  if (key != VK_RETURN) TKSGComboBox::KeyUp(key, shift);
  LookupComplete(released);
}

// Completion writes the text and selects what it added.
void TGridCombo::LookupComplete(WORD key) {
  // The lookup's KeyUp stands first in the condition so that it is called at each release, keeping
  // it in step with KeyDown even when completion is off or the control is a pick list.
  if (!lookupKeys_.KeyUp(key, GetText()) || GridGoing() || !Grid()->Lookup || Style() == csDropDownList) return;
  DWORD start = 0;
  SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
  const std::string typed = GetText();
  // The combo's own items are tried before the grid's lookup list. For an own item the index is
  // set before the text, because choosing an item writes its spelling into the edit part and
  // SetText then brings back the user's.
  TLookupMatch match = LookupCompletion(typed, static_cast<int>(start), Items(), Grid()->LookupCaseSensitive);
  if (match.Index >= 0) {
    SetItemIndex(match.Index);
  } else {
    match = LookupCompletion(typed, static_cast<int>(start), Grid()->LookupItems(), Grid()->LookupCaseSensitive);
    if (match.Index < 0) return;
  }
  SetText(match.Text);
  // With "ab" typed and "Abc" found, the edit shows "abc" with the "c" selected, so the next
  // character typed replaces the proposal.
  SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, match.Text.size()));
}

// The wheel steps through the list and stays in it.
void TGridCombo::WheelStep(WPARAM wParam) {
  // The high word is a signed distance: without the cast to short, a turn of -120 would read as
  // 65416 and step the wrong way.
  const int delta = static_cast<short>(HIWORD(wParam));
  const int index = ItemIndex();
  // One message moves one item, however large its distance. From no selection (-1), a downward
  // turn picks item 0. At either end of the list the method returns without reporting anything.
  if (delta < 0 && index + 1 < Items()->Count()) SetItemIndex(index + 1);
  else if (delta >= 0 && index > 0) SetItemIndex(index - 1);
  else return;
  ReportItem(true);
}

// Reports the selected item under the real column number, not the displayed one. No selection
// reports nothing. The wheel asks for OnEditChange as well; a character typed does not.
void TGridCombo::ReportItem(bool withEditChange) {
  if (GridGoing()) return;
  TKsqStringGrid* g = Grid();
  const int index = ItemIndex();
  if (index < 0 || index >= Items()->Count()) return;
  const int realCol = g->ToRealColumn(g->Col());
  const std::string item = Items()->Get(index);
  if (withEditChange) g->OnEditChange(g, realCol, g->Row(), item);
  g->OnComboChange(g, realCol, g->Row(), index, item);
  g->OnComboObjectChange(g, realCol, g->Row(), index, item, Items()->Objects(index));
}

void TGridCombo::Dispatch(TMessage& m) {
  // The grid's wheel message stops here, so the base class cannot move the selection a second
  // time.
  if (!GridGoing() && m.Msg == Grid()->WheelMessage()) {
    WheelStep(m.WParam);
    m.Result = 0;
    return;
  }
  TGridEditor::Dispatch(m);
}

void TGridCombo::DoExit() {
  // The text is added on leaving, unless it is empty or already an item, so later edits with this
  // combo can pick it.
  if (!GridGoing() && Grid()->LookupHistory) {
    const std::string text = GetText();
    if (!text.empty() && Items()->IndexOf(text) < 0) Items()->Add(text);
  }
  TGridEditor::DoExit();
}

// Widens the list to its longest item and never narrows it. With a scroll bar, a width of 100
// leaves 75 for text, so an item of 90 makes it 115. Without one it leaves 95, so an item of 97
// makes it 105. An empty list returns the width as given.
int FittedDropWidth(int width, int count, int dropDownCount, const std::function<int(int)>& itemWidth) {
  const bool scrollBar = count > dropDownCount;
  for (int i = 0; i < count; ++i) {
    const int w = itemWidth(i);
    if (scrollBar && width - 25 < w) width = w + 25;
    if (!scrollBar && width - 5 < w) width = w + 8;
  }
  return width;
}

void TGridCombo::FitDropWidth() {
  if (GridGoing()) return;
  // Items are measured with the grid's canvas, so the font set there at this moment decides the
  // width.
  TCanvas* canvas = Grid()->Canvas();
  const int width = FittedDropWidth(Width(), Items()->Count(), DropDownCount,
                                    [&](int i) { return canvas->TextWidth(Items()->Get(i)); });
  SendMessageA(Handle(), CB_SETDROPPEDWIDTH, width, 0);
}

// ---- Date picker --------------------------------------------------------------------------
void TGridDatePicker::Dispatch(TMessage& m) {
  // The picker's notifications keep dropped_ in step with its calendar. KeyDown reads it to keep
  // the edit open while the calendar is down.
  if (m.Msg == CN_NOTIFY) {
    const UINT code = reinterpret_cast<const NMHDR*>(m.LParam)->code;
    if (code == DTN_DROPDOWN) dropped_ = true;
    if (code == DTN_CLOSEUP) dropped_ = false;
  }
  TGridEditor::Dispatch(m);
  if (m.Msg != WM_NCPAINT || !HandleAllocated()) return;
  // Once the base class has drawn the frame, two rings one pixel wide in the window colour cover
  // it. The window's own device context is needed because the frame lies outside the client area,
  // and its origin is the window's corner.
  HDC dc = GetWindowDC(Handle());
  RECT r{0, 0, Width(), Height()};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindow));
  FrameRect(dc, &r, brush);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

// The system's picker on Windows selects its first field as it takes the focus; Wine's
// selects none, and a character that opened the editor went nowhere. A press into that field
// selects it on both, past the picker's own mouse handling (a check box would stand there),
// once the picker has painted and so laid out its fields.
void TGridDatePicker::SelectFirstField() {
  if (!HandleAllocated() || ShowCheckbox()) return;
  Update();
  const LPARAM inFirstField = MAKELPARAM(4, ClientHeight() / 2);
  // Press and release go as a pair, so the picker is not left waiting for the button to come up.
  TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, inFirstField}, release{WM_LBUTTONUP, 0, inFirstField};
  DefaultHandler(press);
  DefaultHandler(release);
}

// Wine's picker keeps the digits typed into a field until the field or the focus changes,
// and a key ends the edit, its value read (or put back by Escape), while the picker still has
// the focus; the system's picker on Windows has taken each digit already. The focus leaving
// and coming back, as the picker hears it, puts them in.
void TGridDatePicker::ApplyTypedField() {
  // Without the focus there is no typed field to finish, and the second message would tell the
  // picker that it has a focus it lacks. Both messages go straight to DefaultHandler, so Dispatch
  // does not take them for a real change of focus.
  if (!HandleAllocated() || GetFocus() != Handle()) return;
  TMessage lost{WM_KILLFOCUS, 0, 0}, back{WM_SETFOCUS, 0, 0};
  DefaultHandler(lost);
  DefaultHandler(back);
}

void TGridDatePicker::KeyDown(WORD& key, TShiftState shift) {
  if (!In<WORD>(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END}) || GridGoing()) {
    TDateTimePicker::KeyDown(key, shift);
    return;
  }
  ApplyTypedField();
  TKsqStringGrid* grid = Grid();
  // Escape shows the value the editor opened with again (read from the cell's text, now for
  // an empty or unreadable one), so the cell keeps its text.
  if (key == VK_ESCAPE) SetDateTime(grid->SavedDateTime());
  if (key == VK_RETURN) {
    if (!grid->EditorTextValid(GetText())) {
      SetText(grid->LastValidatedText());
      Invalidate();
      key = 0;
      return;
    }
  }
  if (key == VK_TAB && grid->HasCellValidation()) {
    if (!grid->EditorTextValid(GetText())) {
      Invalidate();
      key = 0;
      return;
    }
    if (grid->Options().Contains(goTabs)) {
      grid->EditorTabRule(Shifted(shift));
      key = 0;
      return;
    }
    PostMessageA(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // While the calendar is down, the keys that reach this point are swallowed and the edit stays
  // open. Enter with AdvanceOnEnter is the exception and leaves either way.
  if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter) grid->EditorEnterRule();
  else if (!dropped_) grid->EditorKeyToGrid(key, shift);
  key = 0;
}

void TGridDatePicker::KeyPress(char& key) {
  if (!GridGoing()) Grid()->OnKeyPress(Grid(), key);
  TDateTimePicker::KeyPress(key);
}

// ---- Date-and-time picker -----------------------------------------------------------------
void TGridDateTimePicker::KeyDown(WORD& key, TShiftState shift) {
  TKsqStringGrid* grid = GridGoing() ? nullptr : Grid();
  // Tab is taken over only where cells are validated; otherwise it goes to the base class like an
  // ordinary key.
  const bool tab = key == VK_TAB && grid && grid->HasCellValidation();
  if (!grid || !(key == VK_ESCAPE || key == VK_RETURN || tab)) {
    TKsqDateTimePicker::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) SetDateTime(grid->SavedDateTime());
  // Text and changed state are read while the edit still runs. For Tab the text is written to the
  // cell after the end, and before HandleTabKey can make another cell current.
  const std::string text = GetText();
  const bool changed = grid->EditorChanged();
  grid->EndControlEdit();
  FocusGrid(grid);
  if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter)
    grid->AdvanceToNextCell(grid->Col(), grid->Row(), false, true, true, true);
  if (tab) {
    if (changed) grid->SetCurrentCellText(text);
    grid->HandleTabKey(Shifted(shift));
  }
  key = 0;
}

// ---- Edit with button ---------------------------------------------------------------------
TGridEditBtn::TGridEditBtn(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithValidation}) {
  OnClickBtn = [this](TObject* sender) { EllipsClick(sender); };
}

void TGridEditBtn::Dispatch(TMessage& m) {
  if (DropsChar(m, {kTab, kEnter}, 1)) return;
  // A refused character never reaches the control, so its text stays as it was.
  if (m.Msg == WM_CHAR && !CharPasses(static_cast<char>(m.WParam))) return;
  // The control's own paste is replaced, so that the grid's clipboard events are asked first.
  if (m.Msg == WM_PASTE) return Paste();
  TGridEditor::Dispatch(m);
}

// The numeric and float kinds take only what a number may hold.
bool TGridEditBtn::CharPasses(char c) {
  if (GridGoing()) return true;
  const TEditorType kind = Grid()->EditorKind();
  const std::string text = GetText();
  const bool control = IsEditKey(c);
  const bool caretAtStart = SelStart() == 0;
  const bool selectionHasMinus = SelText().find('-') != std::string::npos;
  if (kind == edNumericEditBtn) {
    // One minus is allowed, and only at the start: with "12" and the caret at 0 it passes, with
    // "-12" it beeps.
    const bool ok =
        control || (c >= '0' && c <= '9') || (c == '-' && text.find('-') == std::string::npos && caretAtStart);
    if (!ok) EditorBeep();
    return ok;
  }
  if (kind != edFloatEditBtn) return true;
  // Both separators are settled before the last line, which would let any comma or point through.
  // With a point as the decimal sign, "1.5" takes a second point only when the selection holds the
  // first and so replaces it.
  if (c == FormatSettings.ThousandSeparator) return false;
  if (c == FormatSettings.DecimalSeparator)
    return text.find(c) == std::string::npos || SelText().find(c) != std::string::npos;
  if (c == '-') {
    if ((caretAtStart && text.find('-') == std::string::npos) || selectionHasMinus) return true;
    EditorBeep();
    return false;
  }
  // Control characters pass once, as typed with Ctrl.
  return control || (c >= '0' && c <= '9') || c == ',' || c == '.' || GetKeyState(VK_CONTROL) < 0;
}

// The clipboard text is read within its block; the events may refuse the paste.
void TGridEditBtn::Paste() {
  if (!IsClipboardFormatAvailable(CF_TEXT)) return;
  std::string value = ClipboardText();
  bool allow = true;
  if (!GridGoing()) {
    Grid()->OnClipboardPaste(this, allow);
    if (allow) Grid()->OnClipboardBeforePasteCell(this, Grid()->Col(), Grid()->Row(), value, allow);
  }
  // The text replaces the selection as one step that can be undone. A disabled or read-only editor
  // takes nothing, even when the events allow it.
  if (allow && EditorEnabled() && !ReadOnly())
    SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void TGridEditBtn::KeyDown(WORD& key, TShiftState shift) {
  const bool handled = In<WORD>(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
  TKsqStringGrid* grid = GridGoing() ? nullptr : Grid();
  if (grid && !handled) grid->OnKeyDown(grid, key, shift);
  lookupKeys_.KeyDown(key, GetText());
  // The caret is noted before the control moves it. When Left goes from position 1 to 0, the
  // release finds the caret at 0, and only this value tells CursorWalk that the key was still
  // moving inside the text.
  keyDownSelStart_ = SelStart();
  if (!grid || shift.Contains(ssCtrl) || !handled) {
    TKsgEditBtn::KeyDown(key, shift);
    return;
  }
  OnKeyDown(this, key, shift);
  // Escape and the page keys are left out of this check. After a refusal the last validated text
  // is shown and selected, ready to be typed over.
  if (In<WORD>(key, {VK_RETURN, VK_TAB, VK_UP, VK_DOWN})) {
    const bool valid = grid->EditorTextValid(GetText());
    if (grid->EditorChanged()) SetText(grid->LastValidatedText());
    if (!valid) {
      SelectAll();
      Invalidate();
      key = 0;
      return;
    }
  }
  if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter) {
    grid->EditorEnterRule();
    key = 0;
    return;
  }
  if (key == VK_TAB && grid->HasCellValidation()) {
    if (grid->Options().Contains(goTabs)) {
      grid->EditorTabRule(Shifted(shift));
      key = 0;
      return;
    }
    PostMessageA(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // The start text goes back into the editor first, because EditorKeyToGrid ends the edit and
  // stores what the editor holds.
  if (key == VK_ESCAPE) SetText(grid->StartText());
  grid->EditorKeyToGrid(key, shift);
  key = 0;
}

void TGridEditBtn::KeyPress(char& key) {
  if (!GridGoing()) Grid()->OnKeyPress(Grid(), key);
  if (key == kTab) return;
  TKsgEditBtn::KeyPress(key);
}

void TGridEditBtn::KeyUp(WORD& key, TShiftState shift) {
  // CursorWalk zeroes a key it acts on, so the lookup is given this copy.
  const WORD released = key;
  if (!GridGoing()) Grid()->OnKeyUp(Grid(), key, shift);
  CursorWalk(key, shift);
  if (key != VK_RETURN) TKsgEditBtn::KeyUp(key, shift);
  LookupComplete(released);
}

// With CursorWalkEditor, Right at the end and Left at the start move on to the next cell.
void TGridEditBtn::CursorWalk(WORD& key, TShiftState shift) {
  if (GridGoing() || !Grid()->Navigation()->CursorWalkEditor || !shift.Empty()) return;
  TKsqStringGrid* grid = Grid();
  const bool right = key == VK_RIGHT && SelLength() == 0 && SelStart() == static_cast<int>(GetText().size());
  const bool left = key == VK_LEFT && SelLength() == 0 && keyDownSelStart_ == 0;
  if (!right && !left) return;
  key = 0;
  const TGridCoord base = grid->ResolveBaseCell(grid->Col(), grid->Row());
  // The extra columns of a merged cell are stepped over: a span of 2 makes the step 3, so Right
  // goes from column 4 to column 7.
  const int span = grid->GetCellSpan(base.X, base.Y).X + 1;
  const int next = right ? grid->Col() + span : grid->Col() - 1;
  // Keeps the walk off the fixed columns: with 10 columns and 1 fixed on the right, Right counts
  // as inside only below column 8.
  const bool inside =
      right ? grid->Col() < grid->ColCount() - grid->FixedRightCols() - 1 : grid->Col() > grid->FixedCols();
  // BeginCellEdit opens no editor on such a cell, so the edit ends here and the column is set
  // directly. A text that fails validation keeps the editor where it is.
  if (inside && grid->IsClickControlCell(grid->ToRealColumn(next), grid->Row())) {
    if (!grid->EditorTextValid(GetText())) return;
    grid->EndControlEdit();
    grid->SetCol(next);
    return;
  }
  FocusGrid(grid);
  // AdvanceToNextCell follows the grid's direction setting, so that is switched to left-right for
  // this one move and then put back.
  const TAdvanceDirection direction = grid->Navigation()->AdvanceDirection();
  grid->Navigation()->SetAdvanceDirection(adLeftRight);
  grid->AdvanceToNextCell(grid->Col(), grid->Row(), true, false, right, false);
  grid->Navigation()->SetAdvanceDirection(direction);
  if (grid->Navigation()->CursorWalkAlwaysEdit) grid->BeginCellEdit();
}

void TGridEditBtn::LookupComplete(WORD key) {
  if (!lookupKeys_.KeyUp(key, GetText()) || GridGoing() || SelLength() != 0) return;
  TKsqStringGrid* grid = Grid();
  if (!grid->Lookup || grid->LookupItems()->Count() == 0) return;
  const std::string typed = GetText();
  const TLookupMatch match = LookupCompletion(typed, SelStart(), grid->LookupItems(), grid->LookupCaseSensitive);
  if (match.Index < 0) return;
  // The caret is read before SetText can move it. It marks where the typed part ends and the
  // selected proposal begins.
  const int start = SelStart();
  SetText(match.Text);
  SendMessageA(Handle(), EM_SETSEL, start, static_cast<LPARAM>(match.Text.size()));
}

void TGridEditBtn::EllipsClick(TObject*) {
  if (GridGoing()) return;
  // The handler works on a copy of the text, and what it leaves there becomes the editor's text.
  SetText(Grid()->DoEllipsisClick(GetText()));
  SelectAll();
  Invalidate();
}

void TGridEditBtn::Change() {
  TKsgEditBtn::Change();
  if (!GridGoing()) Grid()->OnEditChange(Grid(), Grid()->Col(), Grid()->Row(), GetText());
}

// ---- Edit with unit -----------------------------------------------------------------------
void TGridUnitEditBtn::Dispatch(TMessage& m) {
  if (DropsChar(m, {kEnter}, 0)) return;
  TGridEditor::Dispatch(m);
}

void TGridUnitEditBtn::KeyDown(WORD& key, TShiftState shift) {
  const bool handled = In<WORD>(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
  if (!handled || GridGoing()) {
    TKsgUnitEditBtn::KeyDown(key, shift);
    return;
  }
  TKsqStringGrid* grid = Grid();
  if (In<WORD>(key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
    // Number and unit are validated as one text, "12" and "kg" as "12kg".
    const bool valid = grid->EditorTextValid(GetText() + UnitID());
    if (!valid) return;
  }
  if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter) {
    grid->EditorEnterRule();
    key = 0;
    return;
  }
  // Comes after the validation, so Tab cannot walk away from a refused value.
  if (TabWalksGrid(key, shift)) return;
  if (key == VK_ESCAPE) {
    SetUnitID("");
    SetText(grid->StartText());
  }
  grid->EditorKeyToGrid(key, shift);
  key = 0;
}

// ---- Push button --------------------------------------------------------------------------
// The arrows are the button's own; Escape and, where the grid takes tabs, Tab as every editor's.
void TGridButton::Dispatch(TMessage& m) {
  // Claiming the arrows brings them to KeyDown; otherwise the form would use them to move the
  // focus between controls.
  if (m.Msg == CM_WANTSPECIALKEY && IsArrow(static_cast<WORD>(m.WParam))) {
    m.Result = 1;
    return;
  }
  if (m.Msg == WM_LBUTTONUP) TakeEllipsisText();
  TGridEditor::Dispatch(m);
}

void TGridButton::TakeEllipsisText() {
  if (GridGoing()) return;
  SetCaption(Grid()->DoEllipsisClick(Caption()));
  // The cell is written at once and does not wait for the edit to end.
  Grid()->SetCurrentCellText(Caption());
}

// Uses the grid unchecked, so callers must have ruled out GridGoing first.
void TGridButton::HideToGrid() {
  SetVisible(false);
  SetEnabled(false);
  Grid()->EndControlEdit();
  FocusGrid(Grid());
}

void TGridButton::KeyUp(WORD& key, TShiftState shift) {
  if (key != VK_SPACE) return;
  TakeEllipsisText();
  // The click handler may have moved the focus, for instance to a dialog.
  if (CanFocus()) SetFocus();
  Invalidate();
  (void)shift;
}

void TGridButton::KeyDown(WORD& key, TShiftState shift) {
  if (TabWalksGrid(key, shift)) return;
  if (GridGoing() || !(IsArrow(key) || key == VK_ESCAPE)) {
    TButton::KeyDown(key, shift);
    return;
  }
  TKsqStringGrid* grid = Grid();
  if (IsArrow(key)) {
    grid->Perform(WM_KEYDOWN, key, 0);
    HideToGrid();
    // The release is passed on too, so the grid sees a complete key stroke.
    grid->Perform(WM_KEYUP, key, 0);
  } else {
    HideToGrid();
    // Ending the edit in HideToGrid stores the button's text, so the start text has to be written
    // back after it.
    grid->RestoreEditText();
    grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  }
  key = 0;
}

// ---- Rich text ----------------------------------------------------------------------------
void TKsqRichEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_KILLFOCUS && !GridGoing() && !Measuring) {
    // The message names the window that gains the focus. Only the grid itself ends the edit; a
    // move to another window, such as a toolbar, leaves it running.
    if (reinterpret_cast<HWND>(m.WParam) == Grid()->Handle()) Grid()->EndControlEdit();
  }
  TGridEditor::Dispatch(m);
}

void SetWindowTransparentStyle(HWND window) {
  SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
}

// The measuring control lays rich text out for painting: the cells under it show through.
void TKsqRichEdit::CreateWnd() {
  TRichEdit::CreateWnd();
  // Done whenever the window is created, since a window created anew would lack the style.
  if (Measuring) SetWindowTransparentStyle(Handle());
}

// The measuring control reports its size; the editor grows its row while typing.
void TKsqRichEdit::RequestedSize(const TRect& rect) {
  if (Measuring) {
    reqWidth_ = rect.Width();
    reqHeight_ = rect.Height();
  } else if (!GridGoing() && Grid()->SizeWhileTyping()->Height && !autoGrowLocked_) {
    TKsqStringGrid* grid = Grid();
    const int h = rect.Height();
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    // The row grows but never shrinks, and only while its new bottom stays inside the grid. With a
    // row of 20 at top 100 in a grid 300 high, a text of 40 gives an editor of 44 and a row of 45.
    if (grid->RowHeights(grid->Row()) < h && cell.top + h < grid->Height()) {
      SetHeight(h + 4);
      grid->SetRowHeights(grid->Row(), h + 5);
      grid->OnEndRowSize(grid, grid->Row());
    }
  }
  TRichEdit::RequestedSize(rect);
}

void TKsqRichEdit::KeyDown(WORD& key, TShiftState shift) {
  TRichEdit::KeyDown(key, shift);
  if (GridGoing()) return;
  if (key == VK_ESCAPE) {
    // Cancelled before the focus moves: the focus change reaches Dispatch, which would otherwise
    // end the edit as an ordinary one. After the cancel, EndControlEdit finds no edit to end.
    Grid()->CancelControlEdit();
    FocusGrid(Grid());
    key = 0;
    return;
  }
  // Up and Down leave the cell only where the text cannot have several lines; with word wrap or
  // multi-line cells they stay caret keys.
  if (!(key == VK_UP || key == VK_DOWN) || WordWrap() || Grid()->Multilinecells) return;
  // Moving the focus ends the edit through WM_KILLFOCUS, so the text is stored in its own cell
  // before the key moves the grid on.
  FocusGrid(Grid());
  Grid()->Perform(WM_KEYDOWN, key, 0);
}

// ---- Fixed-cell edit ----------------------------------------------------------------------
TGridTransEdit::TGridTransEdit(TComponent* owner) : TCustomEdit(owner), grid_(dynamic_cast<TKsqStringGrid*>(owner)) {
  SetVisible(false);
}

// True means that the edit is over, false that the value was refused and the editor stays visible
// with the focus. If the grid is going, the text is dropped and no handler is called.
bool TGridTransEdit::CommitEdit() {
  if (!grid_ || grid_->IsGoing()) {
    SetVisible(false);
    return true;
  }
  std::string value = GetText();
  bool valid = true;
  grid_->OnCellValidate(grid_, Col, Row, value, valid);
  if (!valid) {
    if (CanFocus()) SetFocus();
    return false;
  }
  grid_->OnEditingDone(grid_);
  grid_->SetCellText(Col, Row, value);
  SetVisible(false);
  return true;
}

void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  // A committed edit is already hidden, so leaving it does not validate and store a second time.
  if (Visible()) CommitEdit();
}

void TGridTransEdit::KeyPress(char& key) {
  if (key == kEnter) key = 0;
  TCustomEdit::KeyPress(key);
}
