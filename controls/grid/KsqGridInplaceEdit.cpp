// TKsqInplaceEdit, the grid's default text editor: what each editor kind lets through,
// pastes checked against the kind and the length limit, lookup completion, the keys that
// validate the text and leave the cell, and the end of the edit when the focus goes.
#include <algorithm>
#include <exception>

#include "Clipbrd.h"
#include "KsqGridEditors.h"
#include "KsqGridInplaceEdit.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "ksgspin.h"

CLASSLIB_IMPLEMENT(TKsqInplaceEdit)

using namespace ksq_grid_internal;

namespace {
constexpr char kLineFeed = 10;
constexpr char kPasswordChar = '*';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// What the filter does with a typed character.
enum class TVerdict { Accept, Beep, Drop };

// What a kind's filter sees of the editor.
struct TTyping {
  std::string Text;
  int SelStart, SelLength;
  const std::string& ValidChars;
  bool Outside(char c) const {  // the text holds c outside the selection
    const std::string before = Text.substr(0, SelStart), after = Text.substr(SelStart + SelLength);
    return before.find(c) != std::string::npos || after.find(c) != std::string::npos;
  }
};

TVerdict NumericVerdict(char& c, const TTyping& t) {
  if (IsEditKey(c) || IsDigit(c)) return TVerdict::Accept;
  if (c == '-' && t.Text.find('-') == std::string::npos && t.SelStart == 0) return TVerdict::Accept;
  return TVerdict::Beep;
}

TVerdict PositiveNumericVerdict(char& c, const TTyping&) {
  return IsEditKey(c) || IsDigit(c) ? TVerdict::Accept : TVerdict::Beep;
}

// Separators follow the locale: a second decimal separator and any thousand separator are
// dropped without a sound, as is anything else typed without Ctrl.
TVerdict FloatVerdict(char& c, const TTyping& t) {
  if (IsEditKey(c) || IsDigit(c)) return TVerdict::Accept;
  if (c == ',' || c == '.' || c == '-') {
    if (c == FormatSettings.ThousandSeparator) return TVerdict::Drop;
    if (c == FormatSettings.DecimalSeparator && t.Outside(c)) return TVerdict::Drop;
    if (c == '-' && (t.SelStart != 0 || t.Text.find('-') != std::string::npos) &&
        t.Text.substr(t.SelStart, t.SelLength).find('-') == std::string::npos)
      return TVerdict::Beep;
    return TVerdict::Accept;
  }
  return CtrlDown() ? TVerdict::Accept : TVerdict::Drop;
}

TVerdict UpperVerdict(char& c, const TTyping&) {
  c = AnsiUpperCase(std::string(1, c))[0];
  return TVerdict::Accept;
}

TVerdict LowerVerdict(char& c, const TTyping&) {
  c = AnsiLowerCase(std::string(1, c))[0];
  return TVerdict::Accept;
}

TVerdict ValidCharsVerdict(char& c, const TTyping& t) {
  return t.ValidChars.find(c) != std::string::npos ? TVerdict::Accept : TVerdict::Beep;
}

TVerdict AnyVerdict(char&, const TTyping&) { return TVerdict::Accept; }

struct TKindFilter {
  TEditorType Kind;
  TVerdict (*Verdict)(char& c, const TTyping& t);
};
constexpr TKindFilter kKindFilters[] = {
    {edNumeric, NumericVerdict},       {edPositiveNumeric, PositiveNumericVerdict},
    {edFloat, FloatVerdict},           {edCapital, UpperVerdict},
    {edUpperCase, UpperVerdict},       {edLowerCase, LowerVerdict},
    {edValidChars, ValidCharsVerdict},
};

TVerdict VerdictOf(TEditorType kind, char& c, const TTyping& t) {
  for (const TKindFilter& f : kKindFilters)
    if (f.Kind == kind) return f.Verdict(c, t);
  return AnyVerdict(c, t);
}

// The kinds whose Enter may type a line break.
bool IsLineKind(TEditorType kind) {
  return kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase || kind == edUpperCase;
}
}  // namespace

TKsqInplaceEdit::TKsqInplaceEdit(TComponent* owner) : TInplaceEdit(owner) {
  if (!dynamic_cast<TKsqStringGrid*>(owner)) throw EInvalidOperation("TKsqInplaceEdit needs a TKsqStringGrid owner");
}

void TKsqInplaceEdit::Publish(TPublisher<TKsqInplaceEdit>& p) {
  p.Property("VAlign", &TKsqInplaceEdit::VAlign, &TKsqInplaceEdit::SetVAlign).Default(false);
  p.Property("WordWrap", &TKsqInplaceEdit::WordWrap, &TKsqInplaceEdit::SetWordWrap).Default(false);
  p.Property("LengthLimit", &TKsqInplaceEdit::LengthLimit).Default(0);
}

TKsqStringGrid* TKsqInplaceEdit::OwnerGrid() const { return static_cast<TKsqStringGrid*>(Grid()); }

void TKsqInplaceEdit::SetVAlign(bool v) {
  if (v == vAlign_) return;
  vAlign_ = v;
  RecreateWnd();
}

void TKsqInplaceEdit::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  RecreateWnd();
}

// ---- Window -------------------------------------------------------------------------------
void TKsqInplaceEdit::CreateParams(TCreateParams& params) {
  TInplaceEdit::CreateParams(params);
  TKsqStringGrid* grid = OwnerGrid();
  wordWrap_ = grid->GetWordWrap();
  passwordWindow_ = grid->editorKind_ == edPassword;
  if (vAlign_) params.Style |= ES_RIGHT;
  if (passwordWindow_) params.Style = (params.Style | ES_PASSWORD) & ~ES_MULTILINE;
  if (wordWrap_) params.Style &= ~ES_AUTOHSCROLL;
  params.Style |= ES_WANTRETURN;
  lookupKeys_.SetOn(true);
}

// A window made as the editor first shows is placed as BoundsChanged places it: the grid
// gave it the current cell's bounds alone, before it had a window to place.
void TKsqInplaceEdit::CreateWnd() {
  TInplaceEdit::CreateWnd();
  if (passwordWindow_) SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(kPasswordChar), 0);
  BoundsChanged();
  LengthLimit = OwnerGrid()->MaxEditLength();
}

// The editor takes the cell's colour and font as painting gives them; a password cell needs
// a window of its own kind (a multi-line edit masks nothing).
void TKsqInplaceEdit::UpdateContents() {
  TKsqStringGrid* grid = OwnerGrid();
  if (HandleAllocated() && passwordWindow_ != (grid->editorKind_ == edPassword)) RecreateWnd();
  TInplaceEdit::UpdateContents();
  typed_ = false;
  grid->editTextRequested_ = false;
  TBrush brush;
  TFont font;
  TGridDrawState state;
  TCellVisuals visuals;
  grid->GetCellAppearance(grid->Col(), grid->Row(), state, false, false, true, &brush, &font, visuals);
  SetColor(brush.Color());
  Font()->Assign(&font);
  editCol_ = grid->Col();
  editRow_ = grid->Row();
  grid->OnGetEditorProp(grid, grid->RealCurrentColumn(), editRow_, nullptr);
}

// Over the cell (a merged cell's whole range, where its text is painted), leaving its grid
// lines, with the text inset as painting insets it.
void TKsqInplaceEdit::BoundsChanged() {
  TInplaceEdit::BoundsChanged();
  if (!HandleAllocated()) return;
  TKsqStringGrid* grid = OwnerGrid();
  TRect r = grid->GetSpanRect(grid->Col(), grid->Row());
  if (grid->UseRightToLeftReading()) OffsetRect(&r, 1, 0);
  SetWindowPos(Handle(), nullptr, r.left, r.top, r.Width() - 1, r.Height() - 1, SWP_NOREDRAW | SWP_NOZORDER);
  RECT text{3, 3, Width() - 2, Height()};
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
}

// ---- Small queries ------------------------------------------------------------------------
int TKsqInplaceEdit::CaretPos() { return SelStart(); }
int TKsqInplaceEdit::TextLength() { return GetWindowTextLengthA(Handle()); }
bool TKsqInplaceEdit::HasSelection() { return SelLength() > 0; }

bool TKsqInplaceEdit::CaretOnFirstLine() { return SendMessageA(Handle(), EM_LINEFROMCHAR, CaretPos(), 0) == 0; }

bool TKsqInplaceEdit::CaretOnLastLine() {
  const LRESULT line = SendMessageA(Handle(), EM_LINEFROMCHAR, CaretPos(), 0);
  return line >= SendMessageA(Handle(), EM_GETLINECOUNT, 0, 0) - 1;
}

// The text an edit ends with: what was typed, or, in an editor nobody typed in since it was
// filled, the cell's own text (a markup cell shows its plain text, and would otherwise lose
// its tags).
std::string TKsqInplaceEdit::EditedText() {
  if (typed_) return Text();
  TKsqStringGrid* grid = OwnerGrid();
  const TGridCoord base = grid->ResolveBaseCell(grid->Col(), grid->Row());
  return grid->ReadRawCell(grid->MapDisplayToRealColumn(base.X), base.Y);
}

std::string TKsqInplaceEdit::CurrentRawText() {
  TKsqStringGrid* grid = OwnerGrid();
  const TGridCoord base = grid->ResolveBaseCell(grid->Col(), grid->Row());
  return grid->ReadRawCell(grid->MapDisplayToRealColumn(base.X), base.Y);
}

// A text the editor puts in for its user, stored as typing stores it: a multi-line edit
// reports no change for a text set in code.
void TKsqInplaceEdit::SetTextAsTyped(const std::string& text) {
  SetText(text);
  typed_ = true;
  OwnerGrid()->StoreInplaceText(text);
}

// A text the program puts in: no OnEditChange, nothing stored.
void TKsqInplaceEdit::SetTextQuietly(const std::string& text) {
  TKsqStringGrid* grid = OwnerGrid();
  TScopeGuard done([grid] { grid->editTextRequested_ = false; });
  grid->editTextRequested_ = true;
  SetText(text);
  typed_ = false;
}

// ---- Messages -----------------------------------------------------------------------------
void TKsqInplaceEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_CHAR: WMChar(m); return;
    case WM_PASTE: WMPaste(m); return;
    case WM_CUT:
    case WM_COPY: WMClipboardVeto(m); return;
    case WM_KEYDOWN: WMKeyDown(m); return;
    case WM_KEYUP: WMKeyUp(m); return;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (m.WParam == VK_BACK) altBackspaceHeld_ = m.Msg == WM_SYSKEYDOWN;
      break;
    case WM_SETFOCUS: WMSetFocus(m); return;
    case WM_KILLFOCUS: WMKillFocus(m); return;
    case WM_LBUTTONDBLCLK: {
      TInplaceEdit::Dispatch(m);
      TKsqStringGrid* grid = OwnerGrid();
      grid->OnDblClickCell(grid, grid->Row(), grid->Col());
      return;
    }
    case CM_WANTSPECIALKEY:
      TInplaceEdit::Dispatch(m);
      if (m.WParam == VK_TAB && OwnerGrid()->HasCellValidation()) m.Result = 1;
      return;
    default: break;
  }
  TInplaceEdit::Dispatch(m);
}

// ---- Typing -------------------------------------------------------------------------------
void TKsqInplaceEdit::WMChar(TMessage& m) {
  TKsqStringGrid* grid = OwnerGrid();
  char ch = static_cast<char>(m.WParam);
  if (ch == '.' && grid->ExcelStyleDecimalSeparator && (m.LParam & kKeypadDecimalBit))
    ch = FormatSettings.DecimalSeparator;
  if (ch == kLineFeed && CtrlDown() && !grid->Navigation()->AllowCtrlEnter) {
    m.Result = 1;
    return;
  }
  const bool full = LengthLimit > 0 && TextLength() >= LengthLimit && !HasSelection();
  if (full && ch != kBackspace && ch != kEnter && ch != kEscape) return;
  if (ch == kEnter && IsLineKind(grid->editorKind_) && grid->Navigation()->LineFeedOnEnter) {
    DefaultHandler(m);
    return;
  }
  const TTyping typing{Text(), SelStart(), SelLength(), grid->ValidChars};
  switch (VerdictOf(grid->editorKind_, ch, typing)) {
    case TVerdict::Beep: EditorBeep(); return;
    case TVerdict::Drop: return;
    case TVerdict::Accept: break;
  }
  m.WParam = static_cast<unsigned char>(ch);
  if (grid->editorKind_ == edMixedCase) TypeMixedCase(m);
  else TInplaceEdit::Dispatch(m);
  AdvanceWhenMaskFilled();
}

// The whole text follows the mixed-case rule after each character; the caret stays after it.
void TKsqInplaceEdit::TypeMixedCase(TMessage& m) {
  const int caret = CaretPos();
  TInplaceEdit::Dispatch(m);
  std::string mixed;
  ToMixedCase(Text(), mixed);
  if (mixed != Text()) SetTextAsTyped(mixed);
  SetSelStart(caret + 1);
  SetSelLength(0);
}

// A masked cell whose mask is filled (no blank left, the caret at the end) moves on as
// Enter would.
void TKsqInplaceEdit::AdvanceWhenMaskFilled() {
  TKsqStringGrid* grid = OwnerGrid();
  if (!grid->Navigation()->AdvanceAuto || !Visible() || grid->GetEditMask(grid->Col(), grid->Row()).empty()) return;
  if (Text().find(' ') != std::string::npos || CaretPos() != TextLength()) return;
  char enter = kEnter;
  grid->KeyPress(enter);
}

// The Enter whose key-down refused the text is used up without a second validation.
void TKsqInplaceEdit::KeyPress(char& key) {
  TKsqStringGrid* grid = OwnerGrid();
  const bool refused = std::exchange(enterRefused_, false);
  if (key == kEnter && !grid->Navigation()->LineFeedOnEnter && (refused || !grid->ValidateEdit(EditedText()))) {
    SetTextQuietly(CurrentRawText());
    key = 0;
    return;
  }
  TInplaceEdit::KeyPress(key);
}

// The grid stores the text on EN_CHANGE itself (TKsqStringGrid::WMCommand), so only the
// edit's own notification runs here.
void TKsqInplaceEdit::Change() {
  TCustomEdit::Change();
  TKsqStringGrid* grid = OwnerGrid();
  if (grid->editTextRequested_) return;
  typed_ = true;
  grid->OnEditChange(grid, grid->Col(), grid->Row(), Text());
}

// ---- Clipboard ----------------------------------------------------------------------------
void TKsqInplaceEdit::WMClipboardVeto(TMessage& m) {
  TKsqStringGrid* grid = OwnerGrid();
  bool allow = true;
  if (m.Msg == WM_CUT) grid->OnClipboardCut(this, allow);
  else grid->OnClipboardCopy(this, allow);
  if (allow) TInplaceEdit::Dispatch(m);
}

void TKsqInplaceEdit::WMPaste(TMessage&) {
  TKsqStringGrid* grid = OwnerGrid();
  std::string text = ClipboardText();
  bool allow = true;
  grid->OnClipboardPaste(this, allow);
  if (!allow) return;
  if (grid->OnClipboardBeforePasteCell) {
    grid->OnClipboardBeforePasteCell(grid, grid->RealCurrentColumn(), grid->Row(), text, allow);
    if (!allow) return;
  }
  // Lengths are compared whole: a paste of 40,000 characters never fits a limit of 5.
  if (LengthLimit > 0 && static_cast<size_t>(LengthLimit) < text.size()) return;
  PasteText(std::move(text));
}

void TKsqInplaceEdit::PasteText(std::string text) {
  if (const size_t lineEnd = text.find("\r\n"); lineEnd != std::string::npos && lineEnd + 2 == text.size())
    text.resize(lineEnd);
  const std::string old = Text();
  const int start = std::min(SelStart(), static_cast<int>(old.size()));
  const int length = std::min(SelLength(), static_cast<int>(old.size()) - start);
  std::string pasted = old.substr(0, start) + text + old.substr(start + length);
  const int selStart = length > 0 ? start : start + static_cast<int>(text.size());
  const int selLength = length > 0 ? static_cast<int>(text.size()) : 0;
  const bool fits = LengthLimit <= 0 || pasted.size() <= static_cast<size_t>(LengthLimit);
  if (fits && AcceptPastedText(pasted)) SetTextAsTyped(pasted);
  SetSelStart(selStart);
  SetSelLength(selLength);
}

// Numbers only into number cells, the case rule of a case kind, valid characters only.
bool TKsqInplaceEdit::AcceptPastedText(std::string& text) {
  TKsqStringGrid* grid = OwnerGrid();
  switch (grid->editorKind_) {
    case edNumeric:
    case edPositiveNumeric: return GetNumberKind(text) == nkInteger;
    case edFloat: {
      const int kind = GetNumberKind(text);
      return kind == nkInteger || kind == nkDecimal;
    }
    case edMixedCase: {
      std::string mixed;
      ToMixedCase(text, mixed);
      text = mixed;
      return true;
    }
    case edLowerCase: text = AnsiLowerCase(text); return true;
    case edCapital:
    case edUpperCase: text = AnsiUpperCase(text); return true;
    case edValidChars:
      return std::all_of(text.begin(), text.end(),
                         [&](char c) { return grid->ValidChars.find(c) != std::string::npos; });
    default: return true;
  }
}

// ---- Keys ---------------------------------------------------------------------------------
void TKsqInplaceEdit::WMKeyDown(TMessage& m) {
  TKsqStringGrid* grid = OwnerGrid();
  grid->EditorKeyMessageHook(m);
  keyMessageCaret_ = CaretPos();
  leftByUpDown_ = enterRefused_ = false;
  const WORD key = static_cast<WORD>(m.WParam);
  lookupKeys_.KeyDown(key, Text());  // here, as Home and End end in this handler
  if (!KeyDownMessageGoesOn(key, KeyboardStateToShiftState())) {
    m.Result = 1;
    return;
  }
  if (key == VK_RETURN && CtrlDown() && grid->Navigation()->LineFeedOnEnter) {
    char enter = kEnter;
    TInplaceEdit::KeyPress(enter);
    return;
  }
  TInplaceEdit::Dispatch(m);
  if (leftByUpDown_ && grid->MouseActions()->DisjunctRowSelect()) {
    grid->ClearDisjunctRows();
    grid->SetDisjunctRow(grid->Row(), true);
  }
}

// The keys that validate before they act; false when the key ends here.
bool TKsqInplaceEdit::KeyDownMessageGoesOn(WORD key, TShiftState shift) {
  TKsqStringGrid* grid = OwnerGrid();
  const TNavigation* nav = grid->Navigation();
  const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
  switch (key) {
    case VK_ESCAPE:
      SetText(grid->startText_);
      grid->StoreInplaceText(grid->startText_);
      grid->EndControlEdit();
      return true;
    case VK_RETURN:
      if (ctrl && !nav->AllowCtrlEnter) return false;
      if (ctrl || nav->LineFeedOnEnter) return true;
      enterRefused_ = !ValidateOrTakeHandlersText();
      return !enterRefused_;
    case VK_TAB:
      if (grid->HasCellValidation()) TabOut(shifted);
      return !grid->HasCellValidation();
    case VK_LEFT:
    case VK_RIGHT: {
      const bool atEdge = key == VK_LEFT ? keyMessageCaret_ == 0 : keyMessageCaret_ == TextLength();
      if (!shifted || !atEdge || !nav->CursorWalkEditor) return true;
      if (WriteAndValidate()) {
        grid->EndControlEdit();
        if (grid->CanFocus()) grid->SetFocus();
      } else {
        Invalidate();
      }
      return false;
    }
    case VK_UP:
    case VK_DOWN:
      if (key == VK_UP ? !CaretOnFirstLine() : !CaretOnLastLine()) return true;
      if (!WriteAndValidate()) return false;
      leftByUpDown_ = true;
      return true;
    case VK_HOME:
    case VK_END:
      if (ctrl || shifted) return true;
      SetSelStart(key == VK_HOME ? 0 : TextLength());
      SetSelLength(0);
      return false;
    default: return true;
  }
}

// Valid: the editor shows what the cell now holds. Refused: the handler's text, selected.
bool TKsqInplaceEdit::ValidateOrTakeHandlersText() {
  TKsqStringGrid* grid = OwnerGrid();
  const std::string remembered = grid->editMemory_.Text;
  if (grid->ValidateEdit(EditedText())) {
    SetTextQuietly(CurrentRawText());
    return true;
  }
  SetTextQuietly(CurrentRawText());
  if (grid->Navigation()->EditSelectAll) SelectAll();
  else SetSelStart(TextLength());
  grid->editMemory_.Text = remembered;
  return false;
}

// The text goes into the cell as it stands, then through validation.
bool TKsqInplaceEdit::WriteAndValidate() {
  TKsqStringGrid* grid = OwnerGrid();
  grid->SetEditText(grid->Col(), grid->Row(), EditedText());
  return ValidateOrTakeHandlersText();
}

// Tab with validation: a valid text ends the edit and Tab moves on in the grid.
void TKsqInplaceEdit::TabOut(bool backward) {
  TKsqStringGrid* grid = OwnerGrid();
  if (!ValidateOrTakeHandlersText()) return;
  grid->EndControlEdit();
  if (grid->Options().Contains(goTabs)) {
    grid->HandleTabKey(backward);
  } else {
    PostMessageA(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
}

void TKsqInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  keyDownCaret_ = CaretPos();
  TKsqStringGrid* grid = OwnerGrid();
  if (key == VK_RETURN && !grid->Navigation()->AllowCtrlEnter) grid->editPending_ = false;
  if (key == VK_RETURN && (shift.Contains(ssCtrl) || shift.Contains(ssShift))) grid->SizeRowForLineBreak(Text());
  if (key == VK_UP && !CaretOnFirstLine()) return;
  if (key == VK_DOWN && !CaretOnLastLine()) return;
  grid->EditorKeyDownHook(key, shift);
  TInplaceEdit::KeyDown(key, shift);
}

// The grid's hooks hear of the text with the place of the character before the caret, and
// whether the text starts a formula.
void TKsqInplaceEdit::WMKeyUp(TMessage& m) {
  TInplaceEdit::Dispatch(m);
  if (!HandleAllocated()) return;
  TKsqStringGrid* grid = OwnerGrid();
  const std::string text = Text();
  if (const int caret = CaretPos(); caret > 0) {
    const LRESULT at = SendMessageA(Handle(), EM_POSFROMCHAR, caret - 1, 0);
    TPoint before(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
    grid->EditorTextHook(text, before, caret);
  }
  grid->EditorKeyUpHook(!text.empty() && text[0] == '=');
}

void TKsqInplaceEdit::KeyUp(WORD& key, TShiftState shift) {
  const WORD released = key;
  if (WalkOut(key, shift)) {
    key = 0;
    return;
  }
  TInplaceEdit::KeyUp(key, shift);
  CompleteLookup(released);
  OwnerGrid()->SizeWhileTypingKeyUp();
}

// Left at the start of the text, Right at its end (nothing selected, no Shift) leave the cell
// for its neighbour: a click control is entered, any other cell through the advance.
bool TKsqInplaceEdit::WalkOut(WORD key, TShiftState shift) {
  TKsqStringGrid* grid = OwnerGrid();
  if (!grid->Navigation()->CursorWalkEditor || shift.Contains(ssShift) || HasSelection()) return false;
  const bool left = key == VK_LEFT && keyDownCaret_ == 0 && CaretPos() == 0;
  const bool right = key == VK_RIGHT && keyDownCaret_ == TextLength();
  if (!left && !right) return false;
  const int span = grid->GetCellSpan(grid->Col(), grid->Row()).X + 1;
  const int neighbour = left ? grid->Col() - 1 : grid->Col() + span;
  const bool neighbourInside =
      left ? neighbour > grid->FixedCols() - 1 : grid->Col() < grid->ColCount() - grid->FixedRightCols() - 1;
  if (neighbourInside && neighbour < grid->ColCount() &&
      grid->IsClickControlCell(grid->MapDisplayToRealColumn(neighbour), grid->Row())) {
    if (grid->ValidateEdit(EditedText())) {
      grid->EndControlEdit();
      grid->SetCol(neighbour);
    }
    return true;
  }
  if (!grid->ValidateEdit(EditedText())) return true;
  grid->EndControlEdit();
  TNavigation* nav = grid->Navigation();
  const TAdvanceDirection direction = nav->AdvanceDirection();
  TScopeGuard restore([&] { nav->SetAdvanceDirection(direction); });
  nav->SetAdvanceDirection(adLeftRight);
  grid->AdvanceToNextCell(grid->Col(), grid->Row(), true, true, right, true);
  if (!nav->CursorWalkAlwaysEdit) grid->HideEditor();
  return true;
}

// The typed start of the text is completed from the first lookup item it begins (nothing
// typed begins every item); the added part is selected, so typing on replaces it.
void TKsqInplaceEdit::CompleteLookup(WORD key) {
  TKsqStringGrid* grid = OwnerGrid();
  if (!lookupKeys_.KeyUp(key, Text()) || HasSelection() || !grid->Lookup || grid->LookupItems()->Count() == 0) return;
  const int typed = CaretPos();
  const TLookupMatch match =
      LookupCompletion(Text(), typed, grid->LookupItems(), grid->LookupCaseSensitive, TEmptyPrefix::MatchesFirst);
  if (match.Index < 0) return;
  SetTextAsTyped(match.Text);
  SendMessageA(Handle(), EM_SETSEL, typed, -1);
  lookupKeys_.SetOn(false);
}

// ---- Focus --------------------------------------------------------------------------------
void TKsqInplaceEdit::WMSetFocus(TMessage& m) {
  TInplaceEdit::Dispatch(m);
  TKsqStringGrid* grid = OwnerGrid();
  grid->editTextRequested_ = false;
  const bool masked = !grid->GetEditMask(grid->Col(), grid->Row()).empty();
  if (masked && !grid->caretPositioning_ && grid->Navigation()->ImproveMaskSel) {
    SetSelStart(0);
    SetSelLength(1);
    return;
  }
  if (!grid->Navigation()->EditSelectAll) SetSelStart(TextLength());
  if (!grid->caretPositioning_) return;
  POINT p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  const RECT client = ClientRect();
  if (!PtInRect(&client, p)) return;
  const LRESULT at = SendMessageA(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
  if (static_cast<short>(LOWORD(at)) != -1) {
    SetSelStart(LOWORD(at));
    SetSelLength(0);
  }
  grid->caretPositioning_ = false;
}

void TKsqInplaceEdit::WMKillFocus(TMessage& m) {
  TKsqStringGrid* grid = OwnerGrid();
  if (grid->Going()) {
    TInplaceEdit::Dispatch(m);
    return;
  }
  if (grid->LookupHistory && grid->LookupItems()->IndexOf(Text()) < 0) grid->LookupItems()->Add(Text());
  grid->EditorKeyUpHook(false);
  TInplaceEdit::Dispatch(m);
  if (altBackspaceHeld_) return;
  EndEditOnFocusLoss(reinterpret_cast<HWND>(m.WParam) == grid->Handle());
}

// Focus going elsewhere than the grid validates first; the edit ends in every case, also
// when validation raises (the exception goes on afterwards).
void TKsqInplaceEdit::EndEditOnFocusLoss(bool toGrid) {
  TKsqStringGrid* grid = OwnerGrid();
  std::exception_ptr failure;
  if (!toGrid) {
    try {
      grid->ValidateEdit(EditedText());
    } catch (...) {
      failure = std::current_exception();
    }
  }
  grid->EndControlEdit();
  grid->editPending_ = false;
  grid->editorShown_ = false;
  grid->SelectCell(editCol_, editRow_);
  if (failure) std::rethrow_exception(failure);
  SetTextQuietly(CurrentRawText());
  TPoint nowhere(-1, -1);
  grid->EditorTextHook(Text(), nowhere, -1);
  grid->NotifyEditDone(editCol_, editRow_);
}
