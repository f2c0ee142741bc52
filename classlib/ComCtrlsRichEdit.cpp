// TRichEdit over the system's rich edit 2.0 window ("RichEdit20A" of riched20.dll, loaded
// with the first rich edit).
#include <richedit.h>

#include <algorithm>

#include "ComCtrls.h"

CLASSLIB_IMPLEMENT(TRichEditStrings)
CLASSLIB_IMPLEMENT(TCustomRichEdit)
CLASSLIB_IMPLEMENT(TRichEdit)

namespace {
const char* const kRichEditClass = "RichEdit20A";
// Rich edit gives font heights in twips: 240 / 20 = 12 points.
constexpr int kTwipsPerPoint = 20;

void LoadRichEditLibrary() {
  // The static local loads the library on the first call only. The handle is not freed, because
  // the window class exists only while the library is loaded.
  static const HMODULE library = LoadLibraryA("riched20.dll");
  (void)library;
}

// The stream callbacks: the cookie is the stream.
DWORD CALLBACK ReadFromStream(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* read) {
  *read = reinterpret_cast<TStream*>(cookie)->Read(buffer, count);
  // Zero reports success. At the end of the stream *read becomes 0, which tells the window to stop
  // asking.
  return 0;
}

DWORD CALLBACK WriteToStream(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* written) {
  *written = reinterpret_cast<TStream*>(cookie)->Write(buffer, count);
  // Any other result would make the window abandon the transfer.
  return 0;
}

void StreamContent(HWND wnd, UINT msg, WPARAM format, TStream* stream) {
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(stream);
  es.pfnCallback = msg == EM_STREAMIN ? ReadFromStream : WriteToStream;
  // SendMessage returns only when the transfer is over, so es and the stream need to live no
  // longer than this call.
  SendMessageA(wnd, msg, format, reinterpret_cast<LPARAM>(&es));
}
}  // namespace

// ---- TRichEditStrings ---------------------------------------------------------------------
std::vector<std::string> TRichEditStrings::Split() const {
  // A "\r\n" pair, a lone "\r" and a lone "\n" each end one line. A break at the very end adds no
  // empty line after it: "a\r\nb\r\n" gives "a" and "b", while "a\r\n\r\n" gives "a" and "".
  std::vector<std::string> lines;
  const std::string text = edit_->TWinControl::GetText();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Nothing is cached: Count() and Get() each fetch and split the whole text, so a loop over many
// lines is better run on a copy.
int TRichEditStrings::Count() const { return static_cast<int>(Split().size()); }

std::string TRichEditStrings::Get(int index) const {
  const auto lines = Split();
  if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
  return lines[static_cast<size_t>(index)];
}

std::string TRichEditStrings::Text() const {
  std::string text;
  // The last line gets a break too, whether or not the window's text has one: "a\nb" comes out as
  // "a\r\nb\r\n".
  for (const std::string& line : Split()) text += line + "\r\n";
  return text;
}

void TRichEditStrings::SetText(const std::string& text) { edit_->TWinControl::SetText(text); }

void TRichEditStrings::Clear() { edit_->TWinControl::SetText({}); }

// Character positions count a line break as one character, as the window does.
int TRichEditStrings::LineStart(int index) const {
  return static_cast<int>(SendMessageA(edit_->Handle(), EM_LINEINDEX, index, 0));
}

void TRichEditStrings::ReplaceRange(int start, int end, const std::string& s) {
  HWND wnd = edit_->Handle();
  // The edit is made through the selection, so the user's own selection is lost. Equal start and
  // end insert without removing anything, and an end of -1 means the end of the text.
  SendMessageA(wnd, EM_SETSEL, start, end);
  // FALSE keeps the replacement out of the undo history.
  SendMessageA(wnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(s.c_str()));
}

void TRichEditStrings::Put(int index, const std::string& s) {
  const int count = Count();
  if (index < 0 || index >= count) Error("List index out of bounds (%d)", index);
  const int start = LineStart(index);
  // The range stops before the line break, so the following line stays separate.
  ReplaceRange(start, start + static_cast<int>(Get(index).size()), s);
}

void TRichEditStrings::Insert(int index, const std::string& s) {
  const int count = Count();
  if (index < 0 || index > count) Error("List index out of bounds (%d)", index);
  if (index < count) {
    const int start = LineStart(index);
    // The added break pushes the old line down. It is a single "\r" because the window stores a
    // break as one character.
    ReplaceRange(start, start, s + "\r");
    return;
  }
  const int end = GetWindowTextLengthA(edit_->Handle());
  const std::string text = edit_->TWinControl::GetText();
  // Appending needs a break first only if the last line is still open: "b" added to "a" goes in as
  // "\rb", but added to "a\r\n" or to an empty text it goes in as it is.
  const bool broken = text.empty() || text.back() == '\r' || text.back() == '\n';
  ReplaceRange(end, end, broken ? s : "\r" + s);
}

// The last line takes the line break before it along.
void TRichEditStrings::Delete(int index) {
  const int count = Count();
  if (index < 0 || index >= count) Error("List index out of bounds (%d)", index);
  int start = LineStart(index);
  int end = index + 1 < count ? LineStart(index + 1) : -1;
  if (end < 0 && index > 0) --start;
  ReplaceRange(start, end, "");
}

void TRichEditStrings::LoadFromStream(TStream* stream) {
  // PlainText is read at each call, so content must be loaded under the same setting it was saved
  // with.
  StreamContent(edit_->Handle(), EM_STREAMIN, edit_->PlainText ? SF_TEXT : SF_RTF, stream);
}

void TRichEditStrings::SaveToStream(TStream* stream) {
  StreamContent(edit_->Handle(), EM_STREAMOUT, edit_->PlainText ? SF_TEXT : SF_RTF, stream);
}

// ---- TCustomRichEdit ----------------------------------------------------------------------
void TCustomRichEdit::Publish(TPublisher<TCustomRichEdit>& p) {
  p.Property("HideSelection", &TCustomRichEdit::HideSelection, &TCustomRichEdit::SetHideSelection).Default(true);
  p.Property("Lines", &TCustomRichEdit::Lines, &TCustomRichEdit::SetLines);
  p.Property("PlainText", &TCustomRichEdit::PlainText).Default(false);
  p.Property("ScrollBars", &TCustomRichEdit::ScrollBars, &TCustomRichEdit::SetScrollBars).Default(ssNone);
  p.Property("WordWrap", &TCustomRichEdit::WordWrap, &TCustomRichEdit::SetWordWrap).Default(true);
  p.Event("OnResizeRequest", &TCustomRichEdit::OnResizeRequest);
  p.Event("OnSelectionChange", &TCustomRichEdit::OnSelectionChange);
}

TCustomRichEdit::TCustomRichEdit(TComponent* owner)
    : TCustomEdit(owner), lines_(std::make_unique<TRichEditStrings>(this)) {
  SetBounds(Left(), Top(), 185, 89);
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& params) {
  // The window class is registered by the library, so it must be loaded before CreateSubClass()
  // names the class.
  LoadRichEditLibrary();
  TCustomEdit::CreateParams(params);
  CreateSubClass(params, kRichEditClass);
  // Horizontal scrolling is taken out of the base style first, because it would defeat wrapping;
  // it returns below only when WordWrap is off.
  params.Style = (params.Style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL;
  if (!wordWrap_) params.Style |= ES_AUTOHSCROLL;
  if (!hideSelection_) params.Style |= ES_NOHIDESEL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
}

void TCustomRichEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The window sends only the notifications in this mask. Without the last two, CNNotify() would
  // get no selection changes or size requests.
  SendMessageA(handle_, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE);
  SendMessageA(handle_, EM_SETTARGETDEVICE, 0, wordWrap_ ? 0 : 1);
  // A separate flag is needed because a first creation has nothing to restore, while saved content
  // may itself be an empty string.
  if (!contentSaved_) return;
  contentSaved_ = false;
  TStringStream content(savedContent_);
  lines_->LoadFromStream(&content);
  savedContent_.clear();
}

void TCustomRichEdit::DestroyWnd() {
  TStringStream content;
  // Must run before the base destroys the window, which alone holds the content. With PlainText
  // set only the text is saved, so formatting does not survive the new window.
  lines_->SaveToStream(&content);
  savedContent_ = content.DataString();
  contentSaved_ = true;
  TCustomEdit::DestroyWnd();
}

void TCustomRichEdit::SetHideSelection(bool v) {
  if (v == hideSelection_) return;
  hideSelection_ = v;
  RecreateWnd();
}

// A line as wide as the window wraps; one without a target device never does.
void TCustomRichEdit::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  RecreateWnd();
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  RecreateWnd();
}

void TCustomRichEdit::SetSelectionColor(TColor color) {
  CHARFORMAT2A format{};
  format.cbSize = sizeof(format);
  // Only the colour is marked as valid, so face, size and style of the selection stay as they are.
  format.dwMask = CFM_COLOR;
  format.crTextColor = ColorToRGB(color);
  SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void TCustomRichEdit::GetSelectionFont(TFont* font) {
  CHARFORMAT2A format{};
  format.cbSize = sizeof(format);
  SendMessageA(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // The mask marks what is the same throughout the selection. With mixed faces or sizes, that
  // property of the caller's font is left unchanged.
  if (format.dwMask & CFM_FACE) font->SetName(format.szFaceName);
  // Integer division drops half points: 210 / 20 gives 10.
  if (format.dwMask & CFM_SIZE) font->SetSize(format.yHeight / kTwipsPerPoint);
  TFontStyles style;
  if (format.dwEffects & CFE_BOLD) style.Include(fsBold);
  if (format.dwEffects & CFE_ITALIC) style.Include(fsItalic);
  if (format.dwEffects & CFE_UNDERLINE) style.Include(fsUnderline);
  if (format.dwEffects & CFE_STRIKEOUT) style.Include(fsStrikeOut);
  font->SetStyle(style);
}

int TCustomRichEdit::FormatRange(HDC dc, const RECT& twips, const RECT& pageTwips, int first, int last, bool render) {
  FORMATRANGE range{};
  // Measuring and drawing use the same device, so line breaks found by a measuring call hold when
  // the text is rendered.
  range.hdc = range.hdcTarget = dc;
  range.rc = twips;
  range.rcPage = pageTwips;
  range.chrg.cpMin = first;
  range.chrg.cpMax = last;
  // To print several pages, pass the returned index as first for the next page, then call
  // ReleaseFormatCache() after the last one.
  return static_cast<int>(SendMessageA(Handle(), EM_FORMATRANGE, render, reinterpret_cast<LPARAM>(&range)));
}

void TCustomRichEdit::ReleaseFormatCache() {
  // A zero range frees the cache. Without a window there is none, and the test avoids creating a
  // window just for this.
  if (HandleAllocated()) SendMessageA(handle_, EM_FORMATRANGE, FALSE, 0);
}

// The answer comes as an EN_REQUESTRESIZE notification, which CNNotify() turns into
// RequestedSize() and so into the event.
void TCustomRichEdit::RequestSize() { SendMessageA(Handle(), EM_REQUESTRESIZE, 0, 0); }

void TCustomRichEdit::Dispatch(TMessage& m) {
  if (m.Msg == CN_NOTIFY) {
    CNNotify(m);
    return;
  }
  TCustomEdit::Dispatch(m);
}

void TCustomRichEdit::CNNotify(TMessage& m) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
  if (header->code == EN_REQUESTRESIZE) {
    const RECT& r = reinterpret_cast<const REQRESIZE*>(m.LParam)->rc;
    RequestedSize(TRect(r.left, r.top, r.right, r.bottom));
  } else if (header->code == EN_SELCHANGE) {
    SelectionChange();
  }
}
