/*
 * Holds the text of an edit control to a mask. A mask string is parsed into one position per shown
 * character, either a literal or an input kind, and what the user types, deletes or pastes is
 * fitted to those positions. The parsed mask converts between the value the program reads and sets
 * and the shown text with its literals and blanks. While the window exists it holds the shown
 * text; without one the control keeps the plain value, so the accessors check HandleAllocated to
 * know which form they have. Edits made under a mask reach the window through ShowEditText.
 */
#include "Mask.h"

#include <algorithm>
#include <string_view>

#include "Clipbrd.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TCustomMaskEdit)
CLASSLIB_IMPLEMENT(TMaskEdit)

namespace {
constexpr char kBackspace = 8;

bool IsRequired(char kind) { return kind == 'L' || kind == 'A' || kind == 'C' || kind == '0'; }

bool KindAccepts(char kind, char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (kind) {
    case 'L':
    case 'l': return IsCharAlphaA(c);
    case 'A':
    case 'a': return IsCharAlphaNumericA(c);
    case 'C':
    // The cast matters where char is signed: characters from 128 up would otherwise be negative
    // and be refused.
    case 'c': return static_cast<unsigned char>(c) >= ' ';
    case '0':
    case '9': return digit;
    case '#': return digit || c == '+' || c == '-';
    default: return false;
  }
}

bool IsInputKind(char c) { return std::string_view("LlAaCc09#").find(c) != std::string_view::npos; }
}  // namespace

// ---- TEditMaskSpec ------------------------------------------------------------------------
TEditMaskSpec::TEditMaskSpec(const std::string& editMask) {
  TCase currentCase = kAsTyped;
  size_t i = 0;
  for (; i < editMask.size() && editMask[i] != ';'; ++i) {
    const char c = editMask[i];
    if (c == '!') continue;
    if (c == '<' && i + 1 < editMask.size() && editMask[i + 1] == '>') {
      currentCase = kAsTyped;
      ++i;
    } else if (c == '>' || c == '<') {
      currentCase = c == '>' ? kUpper : kLower;
    } else if (c == '\\' && i + 1 < editMask.size()) {
      // The escaped character is consumed here, so "\;" gives a literal semicolon and does not end
      // the mask field. A backslash that ends the string falls through and stands for itself.
      positions_.push_back({0, editMask[++i], kAsTyped});
    } else if (IsInputKind(c)) {
      positions_.push_back({c, 0, currentCase});
    } else {
      const char literal = c == '_'   ? ' '
                           : c == ':' ? FormatSettings.TimeSeparator
                           : c == '/' ? FormatSettings.DateSeparator
                                      : c;
      positions_.push_back({0, literal, kAsTyped});
    }
  }
  // In "00-00;0;*" the loop stops at index 5, the '0' at 6 turns literal saving off and the '*'
  // after the second semicolon becomes the blank. A field that is absent leaves its member at the
  // default.
  const size_t fields = i;
  if (fields + 1 < editMask.size()) saveLiterals_ = editMask[fields + 1] != '0';
  if (const size_t blank = editMask.find(';', fields + 1); blank != std::string::npos && blank + 1 < editMask.size())
    blank_ = editMask[blank + 1];
}

bool TEditMaskSpec::IsLiteral(int index) const {
  return index >= 0 && index < Length() && positions_[static_cast<size_t>(index)].Kind == 0;
}

// The character is changed to the position's case only when it is accepted; on false the caller's
// character is untouched.
bool TEditMaskSpec::Accepts(int index, char& c) const {
  if (index < 0 || index >= Length() || IsLiteral(index)) return false;
  const TPosition& p = positions_[static_cast<size_t>(index)];
  if (!KindAccepts(p.Kind, c)) return false;
  if (p.Case == kUpper) c = AnsiUpperCase(std::string(1, c))[0];
  if (p.Case == kLower) c = AnsiLowerCase(std::string(1, c))[0];
  return true;
}

// The result has exactly Length() characters, whatever the value's length. With literals saved, a
// literal in the value is consumed only where it matches, so under "00-00;1;_" both "12-34" and
// "1234" show as "12-34". A character that does not fit is used up and leaves a blank.
std::string TEditMaskSpec::EditTextOf(const std::string& value) const {
  std::string shown;
  size_t next = 0;
  for (int i = 0; i < Length(); ++i) {
    const TPosition& p = positions_[static_cast<size_t>(i)];
    if (p.Kind == 0) {
      if (saveLiterals_ && next < value.size() && value[next] == p.Literal) ++next;
      shown += p.Literal;
      continue;
    }
    char c = next < value.size() ? value[next++] : blank_;
    if (c == ' ' || !Accepts(i, c)) c = blank_;
    shown += c;
  }
  return shown;
}

// Inner blanks become spaces so that later characters keep their positions when the value is shown
// again; trailing spaces are dropped. Under "00-00;1;_" the text "1_-__" gives "1 -", which
// EditTextOf turns back into "1_-__".
std::string TEditMaskSpec::ValueOf(const std::string& editText) const {
  std::string value;
  for (int i = 0; i < Length(); ++i) {
    const TPosition& p = positions_[static_cast<size_t>(i)];
    const char shown = i < static_cast<int>(editText.size()) ? editText[static_cast<size_t>(i)] : blank_;
    if (p.Kind == 0) {
      if (saveLiterals_) value += p.Literal;
    } else {
      value += shown == blank_ ? ' ' : shown;
    }
  }
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

bool TEditMaskSpec::Complete(const std::string& editText) const {
  for (int i = 0; i < Length(); ++i) {
    const char kind = positions_[static_cast<size_t>(i)].Kind;
    // Text shorter than the mask counts as blank in the positions it lacks.
    const bool blank = i >= static_cast<int>(editText.size()) || editText[static_cast<size_t>(i)] == blank_;
    if (IsRequired(kind) && blank) return false;
  }
  return true;
}

// Returns index itself when it is already an input position, and Length() when only literals
// follow.
int TEditMaskSpec::NextInput(int index) const {
  while (index < Length() && IsLiteral(index)) ++index;
  return std::min(std::max(index, 0), Length());
}

int TEditMaskSpec::PreviousInput(int index) const {
  for (--index; index >= 0; --index)
    if (!IsLiteral(index)) return index;
  return -1;
}

// ---- TCustomMaskEdit ----------------------------------------------------------------------
void TMaskEdit::Publish(TPublisher<TMaskEdit>& p) {
  p.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
}

// Without a window the control keeps the value; a window shows it through the mask.
void TCustomMaskEdit::SetEditMask(const std::string& v) {
  // Must be read before mask_ is replaced: with a window, GetText decodes the shown text through
  // the mask that produced it.
  const std::string value = GetText();
  editMask_ = v;
  mask_ = TEditMaskSpec(v);
  if (HandleAllocated()) SetWindowTextA(handle_, IsMasked() ? mask_.EditTextOf(value).c_str() : value.c_str());
}

std::string TCustomMaskEdit::GetText() const {
  const std::string kept = TWinControl::GetText();
  return IsMasked() && HandleAllocated() ? mask_.ValueOf(kept) : kept;
}

void TCustomMaskEdit::SetText(const std::string& s) {
  TWinControl::SetText(IsMasked() && HandleAllocated() ? mask_.EditTextOf(s) : s);
}

std::string TCustomMaskEdit::EditText() const {
  const std::string kept = TWinControl::GetText();
  return IsMasked() && !HandleAllocated() ? mask_.EditTextOf(kept) : kept;
}

bool TCustomMaskEdit::MaskComplete() const { return !IsMasked() || mask_.Complete(EditText()); }

// A new window was given the kept value as its caption: it shows it through the mask.
void TCustomMaskEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The handle exists by now, so this class's own GetText would decode the caption as masked text;
  // the inherited one returns it as it stands.
  if (IsMasked()) SetWindowTextA(handle_, mask_.EditTextOf(TWinControl::GetText()).c_str());
}

void TCustomMaskEdit::Dispatch(TMessage& m) {
  if (IsMasked()) {
    switch (m.Msg) {
      case WM_CHAR: WMChar(m); return;
      case WM_KEYDOWN: WMKeyDown(m); return;
      case WM_PASTE: WMPaste(m); return;
      default: break;
    }
  }
  TCustomEdit::Dispatch(m);
}

// Typing overwrites the next position the character fits, literals skipped; Backspace blanks
// the position before the caret. Control characters (copy, paste, cut) go to the edit.
void TCustomMaskEdit::WMChar(TMessage& m) {
  if (DoKeyPress(m)) return;
  const char c = static_cast<char>(m.WParam);
  if (static_cast<unsigned char>(c) < ' ' && c != kBackspace) {
    DefaultHandler(m);
    return;
  }
  if (ReadOnly()) return;
  int caret = SelStart();
  // A selection is blanked first and the caret moves to its start. For Backspace that is the whole
  // effect; another character is then typed there.
  if (SelLength() > 0) {
    ClearSelection(caret);
    if (c == kBackspace) return;
  } else if (c == kBackspace) {
    const int previous = mask_.PreviousInput(caret);
    if (previous < 0) return;
    std::string shown = EditText();
    shown[static_cast<size_t>(previous)] = mask_.Blank();
    ShowEditText(shown, previous);
    return;
  }
  TypeAt(caret, c);
}

void TCustomMaskEdit::WMKeyDown(TMessage& m) {
  if (m.WParam != VK_DELETE || ReadOnly()) {
    TCustomEdit::Dispatch(m);
    return;
  }
  if (DoKeyDown(m)) return;
  int caret = SelStart();
  // With nothing selected, Delete takes the one character after the caret. If that is a literal,
  // ClearSelection leaves it in place.
  if (SelLength() == 0) SetSelLength(1);
  ClearSelection(caret);
}

void TCustomMaskEdit::WMPaste(TMessage&) {
  if (ReadOnly()) return;
  int caret = SelStart();
  ClearSelection(caret);
  // TypeAt advances the caret from one character to the next; a refused character leaves it where
  // it was, and the next one is tried at the same position.
  for (char c : ClipboardText()) TypeAt(caret, c);
}

void TCustomMaskEdit::ClearSelection(int& caret) {
  const int start = SelStart(), end = start + SelLength();
  // The round trip through the value brings the text to exactly the mask's length, which keeps the
  // indexing below in range.
  std::string shown = mask_.EditTextOf(mask_.ValueOf(EditText()));
  for (int i = start; i < end && i < mask_.Length(); ++i)
    if (!mask_.IsLiteral(i)) shown[static_cast<size_t>(i)] = mask_.Blank();
  caret = start;
  ShowEditText(shown, caret);
}

void TCustomMaskEdit::TypeAt(int& caret, char c) {
  std::string shown = EditText();
  shown.resize(static_cast<size_t>(mask_.Length()), mask_.Blank());
  // Typing the literal the caret stands on only steps over it, instead of trying it in the next
  // input position.
  if (mask_.IsLiteral(caret) && shown[static_cast<size_t>(caret)] == c) {
    ShowEditText(shown, ++caret);
    return;
  }
  const int at = mask_.NextInput(caret);
  if (at >= mask_.Length() || !mask_.Accepts(at, c)) {
    MessageBeep(0);
    return;
  }
  shown[static_cast<size_t>(at)] = c;
  // The caret skips the literals that follow: under "00-00", a digit typed at 1 leaves it at 3.
  caret = mask_.NextInput(at + 1);
  ShowEditText(shown, caret);
}

void TCustomMaskEdit::ShowEditText(const std::string& editText, int caret) {
  // The selection is set after the text because replacing an edit's text resets its caret. Equal
  // start and end select nothing.
  if (editText != EditText()) SetWindowTextA(Handle(), editText.c_str());
  SendMessageA(Handle(), EM_SETSEL, caret, caret);
}
