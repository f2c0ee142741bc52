// The search footer: its settings (TSearchFooter), the find edit that keeps Enter and
// Ctrl+Enter (TRetEdit), the panel at the grid's bottom (TSearchPanel), and the grid's side
// of it: searching as the user types, find next and previous, highlighting and closing.
#include <windows.h>

#include <algorithm>

#include "KsqGridFooter.h"
#include "KsqGridInternal.h"
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqObj.h"
#include "KsqStringGrid.h"
#include "KsqUtilDraw.h"
#include "MiniHtmlHelpers.h"
#include "StdCtrls.h"

CLASSLIB_IMPLEMENT(TSearchFooter)
CLASSLIB_IMPLEMENT(TRetEdit)
CLASSLIB_IMPLEMENT(TSearchPanel)

using namespace ksq_grid_internal;

namespace {
constexpr int kPanelHeight = 32, kButtonHeight = 23, kCheckHeight = 17;
// The parts after the find edit: where the first starts, the room between them, the narrowest
// button, the room a button's frame and the box's mark take beside the caption.
constexpr int kFirstButtonLeft = 140, kGap = 5, kMinButtonWidth = 90, kButtonFrame = 12, kCheckMarkRoom = 6;
constexpr int kMinCheckBoxWidth = 100;

// A caption's width in a control's font, as DrawText shows it ("&" marks a letter).
int CaptionWidth(TControl* control, const std::string& caption) {
  if (caption.empty()) return 0;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, control->Font()->Handle());
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right - r.left;
}

int ButtonWidth(TKsqGridButton* button) {
  const int glyph = button->Glyph()->Empty() ? 0 : button->Glyph()->Width() + button->Spacing();
  return std::max(kMinButtonWidth, glyph + CaptionWidth(button, button->Caption()) + kButtonFrame);
}

int CheckBoxWidth(TCheckBox* box) {
  return std::max(kMinCheckBoxWidth,
                  GetSystemMetrics(SM_CXMENUCHECK) + kCheckMarkRoom + CaptionWidth(box, box->Caption()));
}

// Empty glyphs where the program has none of these resources.
void SetButtonGlyphs(TKsqGridButton* button, const char* normal, const char* disabled) {
  TBitmap glyph;
  LoadProgramBitmap(&glyph, normal);
  button->SetGlyph(&glyph);
  TBitmap grey;
  LoadProgramBitmap(&grey, disabled);
  button->SetGlyphDisabled(&grey);
}

// The part of a caption after "&", upper-cased; 0 without one.
char Accelerator(const std::string& caption) {
  const size_t at = caption.find('&');
  return at == std::string::npos || at + 1 >= caption.size() ? '\0' : static_cast<char>(toupper(caption[at + 1]));
}
}  // namespace

// ---- TSearchFooter ------------------------------------------------------------------------
TSearchFooter::TSearchFooter() : font_(std::make_unique<TFont>()) {
  font_->OnChange = [this](TObject*) {
    fontChanged_ = true;
    OnChange(this);
  };
}

TSearchFooter::~TSearchFooter() = default;

void TSearchFooter::SetFont(TFont* v) { font_->Assign(v); }

void TSearchFooter::Publish(TPublisher<TSearchFooter>& p) {
  using F = TSearchFooter;
  p.Property("AutoSearch", &F::AutoSearch, &F::SetAutoSearch).Default(true);
  p.Property("Color", &F::Color, &F::SetColor).Default(clWhite);
  p.Property("ColorTo", &F::ColorTo, &F::SetColorTo).Default(clBtnFace);
  p.Property("FindNextCaption", &F::FindNextCaption, &F::SetFindNextCaption).Stored(&F::TextStored<0>);
  p.Property("FindPrevCaption", &F::FindPrevCaption, &F::SetFindPrevCaption).Stored(&F::TextStored<1>);
  p.Property("Font", &F::Font, &F::SetFont).Stored(&F::FontStored);
  p.Property("HighLightCaption", &F::HighLightCaption, &F::SetHighLightCaption).Stored(&F::TextStored<2>);
  p.Property("HintClose", &F::HintClose, &F::SetHintClose).Stored(&F::TextStored<3>);
  p.Property("HintFindNext", &F::HintFindNext, &F::SetHintFindNext).Stored(&F::TextStored<4>);
  p.Property("HintFindPrev", &F::HintFindPrev, &F::SetHintFindPrev).Stored(&F::TextStored<5>);
  p.Property("HintHighlight", &F::HintHighlight, &F::SetHintHighlight).Stored(&F::TextStored<6>);
  p.Property("MatchCaseCaption", &F::MatchCaseCaption, &F::SetMatchCaseCaption).Stored(&F::TextStored<7>);
  p.Property("SearchActiveColumnOnly", &F::SearchActiveColumnOnly, &F::SetSearchActiveColumnOnly).Default(false);
  p.Property("SearchColumn", &F::SearchColumn, &F::SetSearchColumn).Default(-1);
  p.Property("SearchMatchStart", &F::SearchMatchStart, &F::SetSearchMatchStart).Default(false);
  p.Property("SearchFixedCells", &F::SearchFixedCells, &F::SetSearchFixedCells).Default(false);
  p.Property("SearchDirection", &F::SearchDirection, &F::SetSearchDirection).Default(sdTopBottom);
  p.Property("ShowClose", &F::ShowClose, &F::SetShowClose).Default(true);
  p.Property("ShowFindNext", &F::ShowFindNext, &F::SetShowFindNext).Default(true);
  p.Property("ShowFindPrev", &F::ShowFindPrev, &F::SetShowFindPrev).Default(true);
  p.Property("ShowHighLight", &F::ShowHighLight, &F::SetShowHighLight).Default(true);
  p.Property("ShowMatchCase", &F::ShowMatchCase, &F::SetShowMatchCase).Default(true);
  p.Property("Visible", &F::Visible, &F::SetVisible).Default(false);
}

void TSearchFooter::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TSearchFooter*>(source);
  if (!s || s == this) return;
  const TNotifyEvent onChange = OnChange;
  OnChange = nullptr;
  TScopeGuard restore([&] { OnChange = onChange; });
  AssignPublishedProperties(this, s, {"AutoSearch", "SearchFixedCells"});
}

// ---- TRetEdit -----------------------------------------------------------------------------
void TRetEdit::CreateParams(TCreateParams& params) {
  TEdit::CreateParams(params);
  params.Style |= ES_MULTILINE;
}

void TRetEdit::Dispatch(TMessage& message) {
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_RETURN) {
    if (GetKeyState(VK_CONTROL) < 0) OnCtrlReturn(this);
    else OnReturn(this);
    return;
  }
  if (message.Msg == WM_CHAR && (message.WParam == '\r' || message.WParam == '\n')) {
    char key = static_cast<char>(message.WParam);
    OnKeyPress(this, key);
    message.Result = 0;
    return;
  }
  TEdit::Dispatch(message);
}

// ---- TSearchPanel -------------------------------------------------------------------------
TSearchPanel::TSearchPanel(TComponent* owner)
    : TPanel(owner),
      edit_(new TRetEdit(this)),
      forward_(new TKsqGridButton(this)),
      backward_(new TKsqGridButton(this)),
      highlight_(new TKsqGridButton(this)),
      close_(new TKsqGridButton(this)),
      matchCase_(new TCheckBox(this)) {
  SetAlign(alBottom);
  SetBevelOuter(bvNone);
  SetHeight(0);
  edit_->OnChange = TNotifyEvent(this, &TSearchPanel::EditChanged);
  edit_->OnReturn = [this](TObject*) { OnForwardClick(this); };
  edit_->OnCtrlReturn = [this](TObject*) { OnBackwardClick(this); };
  forward_->OnClick = [this](TObject*) { OnForwardClick(this); };
  backward_->OnClick = [this](TObject*) { OnBackwardClick(this); };
  highlight_->OnClick = [this](TObject*) { OnHighlightClick(this); };
  close_->OnClick = [this](TObject*) { OnCloseClick(this); };
  SetButtonGlyphs(forward_, "KSGARDOWN", "KSGARDOWND");
  SetButtonGlyphs(backward_, "KSGARUP", "KSGARUPD");
  SetButtonGlyphs(highlight_, "KSGHI", "KSGHID");
  TBitmap closeGlyph, hot, down;
  LoadProgramBitmap(&closeGlyph, "KSGCLOSE");
  LoadProgramBitmap(&hot, "KSGCLOSEH");
  LoadProgramBitmap(&down, "KSGCLOSED");
  close_->SetGlyph(&closeGlyph);
  close_->SetGlyphHot(&hot);
  close_->SetGlyphDown(&down);
  close_->SetShowCaption(false);
  highlight_->SetStyle(tasCheck);
  highlight_->SetAllowAllUp(true);
  highlight_->SetGroupIndex(1);
  for (TKsqGridButton* button : {forward_, backward_, highlight_}) {
    button->SetEnabled(false);
    button->SetParentFont(true);
  }
  for (TControl* child : std::initializer_list<TControl*>{edit_, forward_, backward_, highlight_, close_, matchCase_})
    child->SetParent(this);
  PlaceChildren();
}

void TSearchPanel::Publish(TPublisher<TSearchPanel>& p) {
  p.Property("ColorTo", &TSearchPanel::ColorTo, &TSearchPanel::SetColorTo).Default(clNone);
  p.Event("OnForwardClick", &TSearchPanel::OnForwardClick);
  p.Event("OnBackwardClick", &TSearchPanel::OnBackwardClick);
  p.Event("OnEditChange", &TSearchPanel::OnEditChange);
  p.Event("OnHighlightClick", &TSearchPanel::OnHighlightClick);
}

void TSearchPanel::SetColorTo(TColor v) {
  colorTo_ = v;
  Invalidate();
}

// Left, top, width and height of each child; a right-to-left panel mirrors the lefts. The
// buttons and the box after the edit stand side by side, each as wide as its glyph and
// caption need in its font, so that no caption is cut, whatever the font and texts; the box
// takes the highlight button's place when that is hidden.
void TSearchPanel::PlaceChildren() {
  struct TPlace {
    TControl* Child;
    int Left, Top, Width, Height;
  };
  const int forwardWidth = ButtonWidth(forward_), backwardWidth = ButtonWidth(backward_);
  const int highlightWidth = ButtonWidth(highlight_), checkWidth = CheckBoxWidth(matchCase_);
  const int backwardLeft = kFirstButtonLeft + forwardWidth + kGap, highlightLeft = backwardLeft + backwardWidth + kGap;
  const int checkLeft = highlight_->Visible() ? highlightLeft + highlightWidth + kGap : highlightLeft;
  const TPlace places[] = {
      {edit_, 25, 6, 110, edit_->Height()},
      {forward_, kFirstButtonLeft, 5, forwardWidth, forward_->Height() ? kButtonHeight : 0},
      {backward_, backwardLeft, 5, backwardWidth, backward_->Height() ? kButtonHeight : 0},
      {close_, 5, 7, 14, 14},
      {highlight_, highlightLeft, 5, highlightWidth, highlight_->Height() ? kButtonHeight : 0},
      {matchCase_, checkLeft, 8, checkWidth, matchCase_->Height() ? kCheckHeight : 0},
  };
  for (const TPlace& p : places) {
    const int left = UseRightToLeftReading() ? Width() - p.Width - p.Left : p.Left;
    p.Child->SetBounds(left, p.Top, p.Width, p.Height);
  }
  contentWidth_ = (matchCase_->Visible() ? checkLeft + checkWidth : checkLeft - kGap) + kGap;
}

void TSearchPanel::CreateWnd() {
  TPanel::CreateWnd();
  PlaceChildren();
  OnCreated(this);
}

void TSearchPanel::Paint() {
  TPanel::Paint();
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (colorTo_ == clNone) {
    canvas->Pen()->SetColor(Color());
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
  } else {
    DrawGradientRect(canvas, Color(), colorTo_, 32, client, false);
  }
  canvas->Pen()->SetColor(LineColor);
  canvas->MoveTo(0, 0);
  canvas->LineTo(client.right, 0);
}

// The action buttons work only on a text.
void TSearchPanel::EditChanged(TObject*) {
  const bool text = !edit_->Text().empty();
  for (TKsqGridButton* button : {forward_, backward_, highlight_}) button->SetEnabled(text);
  OnEditChange(this);
}

// ---- The grid's side ----------------------------------------------------------------------
void TKsqStringGrid::CreateSearchPanel() {
  searchPanel_ = new TSearchPanel(this);
  searchPanel_->SetParent(this);
  searchPanel_->OnForwardClick = TNotifyEvent(this, &TKsqStringGrid::SearchFindNext);
  searchPanel_->OnBackwardClick = TNotifyEvent(this, &TKsqStringGrid::SearchFindPrevious);
  searchPanel_->OnEditChange = TNotifyEvent(this, &TKsqStringGrid::SearchEditChanged);
  searchPanel_->OnHighlightClick = TNotifyEvent(this, &TKsqStringGrid::SearchHighlight);
  searchPanel_->OnCloseClick = TNotifyEvent(this, &TKsqStringGrid::SearchClose);
  searchPanel_->OnCreated = [this](TObject*) { OnCreatedSearchFooter(this); };
  searchFooter_->OnChange = TNotifyEvent(this, &TKsqStringGrid::ApplySearchFooterSettings);
}

void TKsqStringGrid::ApplySearchFooterSettings(TObject*) {
  if (!searchPanel_) return;
  const TSearchFooter& f = *searchFooter_;
  TSearchPanel& panel = *searchPanel_;
  // A footer switched off while it highlights takes its highlights out of the cells, where
  // the cells kept them (their texts holding the tags) with no button left to undo them.
  if (!f.Visible() && panel.Visible() && panel.HighlightButton()->Down()) {
    panel.HighlightButton()->SetDown(false);
    RemoveSearchHighlight();
  }
  panel.SetColor(f.Color());
  panel.SetColorTo(f.ColorTo());
  panel.LineColor = GridLineColor();
  panel.Font()->Assign(f.Font());
  struct TPart {
    TKsqGridButton* Button;
    bool Shown;
    std::string Caption, Hint;
  } parts[] = {
      {panel.ForwardButton(), f.ShowFindNext(), f.FindNextCaption(), f.HintFindNext()},
      {panel.BackwardButton(), f.ShowFindPrev(), f.FindPrevCaption(), f.HintFindPrev()},
      {panel.HighlightButton(), f.ShowHighLight(), f.HighLightCaption(), f.HintHighlight()},
      {panel.CloseButton(), f.ShowClose(), "", f.HintClose()},
  };
  for (const TPart& part : parts) {
    part.Button->SetCaption(part.Caption);
    part.Button->SetHint(part.Hint);
    part.Button->SetShowHint(!part.Hint.empty());
    part.Button->SetVisible(part.Shown);
    part.Button->SetHeight(part.Shown ? kButtonHeight : 0);
    part.Button->SetAutoThemeAdapt(autoThemeAdapt_);
  }
  for (TKsqGridButton* button : {panel.ForwardButton(), panel.BackwardButton(), panel.HighlightButton()})
    ApplySearchButtonLook(button);
  panel.MatchCase()->SetCaption(f.MatchCaseCaption());
  panel.MatchCase()->SetVisible(f.ShowMatchCase());
  panel.MatchCase()->SetHeight(f.ShowMatchCase() ? kCheckHeight : 0);
  panel.PlaceChildren();
  panel.SetVisible(f.Visible());
  panel.SetHeight(f.Visible() ? kPanelHeight : 0);
  if (f.Visible()) ScrollAboveSearchFooter();
}

// The find and highlight buttons take the grid's control style: flat, in the XP style or
// raised; following the system's theme they are flat.
void TKsqStringGrid::ApplySearchButtonLook(TKsqGridButton* button) {
  switch (controlLook_->ControlStyle()) {
    case csFlat: button->SetFlat(true); break;
    case csWinXP:
    case csTheme:
      if (autoThemeAdapt_) break;
      button->SetAutoXPStyle(true);
      button->SetFlat(false);
      break;
    case csClassic:
      button->SetAutoXPStyle(false);
      button->SetFlat(false);
      break;
    default: break;
  }
  if (autoThemeAdapt_) button->SetFlat(true);
}

TGridFindOptions TKsqStringGrid::FooterOptions(bool autoSearch) {
  const TSearchFooter& f = *searchFooter_;
  TGridFindOptions options{foGoTo};
  if (searchPanel_->HighlightButton()->Down()) options.Include(foPlainText);
  if (searchPanel_->MatchCase()->Checked()) options.Include(foCaseSensitive);
  if (f.SearchActiveColumnOnly()) options.Include(foCurrentColumn);
  if (f.SearchMatchStart()) options.Include(foAtStart);
  if (autoSearch && f.SearchFixedCells()) options.Include(foFixedCells);
  if (autoSearch && f.SearchDirection() == sdLeftRight) options.Include(foRowWise);
  if (f.SearchColumn() >= 0 && f.SearchColumn() < ColCount()) {
    options.Include(foGivenColumn);
    FindCol = f.SearchColumn();
  }
  return options;
}

// A match outside the visible cells comes into the middle of the view.
void TKsqStringGrid::BringFoundIntoView(TPoint cell) {
  if (cell.x < 0) return;
  const bool visible = cell.x >= LeftCol() && cell.x < LeftCol() + VisibleColCount() && cell.y >= TopRow() &&
                       cell.y < TopRow() + VisibleRowCount();
  if (!visible) ShowCell(cell.x, cell.y);
}

// The current row is not left behind the panel.
void TKsqStringGrid::KeepCurrentAboveFooter() {
  const int visible = VisibleRowCount();
  if (Row() > TopRow() + visible - 2 && visible + FixedRows() < RowCount())
    SetTopRow(std::min(TopRow() + 2, RowCount() - 1));
}

void TKsqStringGrid::SearchEditChanged(TObject*) {
  TRetEdit* edit = searchPanel_->FindEdit();
  const std::string text = edit->Text();
  bool defaultSearch = true;
  OnSearchEditChange(this, text, defaultSearch);
  if (defaultSearch && searchFooter_->AutoSearch()) {
    TColor colour = clWindow;
    RemoveSearchHighlight();
    if (!text.empty()) {
      lastFound_ = FindText({-1, -1}, text, FooterOptions(true));
      OnSearchFooterAction(this, text, lastFound_.x, lastFound_.y, saFindFirst);
      if (lastFound_.x < 0) colour = clRed;
      BringFoundIntoView(lastFound_);
      if (lastFound_.x >= 0 && searchPanel_->HighlightButton()->Down()) HighlightSearchText(text);
    }
    edit->SetColor(colour);
  }
  KeepCurrentAboveFooter();
}

void TKsqStringGrid::SearchFindNext(TObject*) {
  const std::string text = searchPanel_->FindEdit()->Text();
  if (text.empty()) return;
  if (!searchFooter_->AutoSearch() && searchFooter_->LastSearch != text) lastFound_ = {-1, -1};
  searchFooter_->LastSearch = text;
  lastFound_ = FindText(lastFound_, text, FooterOptions(false));
  BringFoundIntoView(lastFound_);
  KeepCurrentAboveFooter();
  OnSearchFooterAction(this, text, lastFound_.x, lastFound_.y, saFindNext);
  searchPanel_->Invalidate();
}

void TKsqStringGrid::SearchFindPrevious(TObject*) {
  const std::string text = searchPanel_->FindEdit()->Text();
  if (text.empty()) return;
  if (!searchFooter_->AutoSearch() && searchFooter_->LastSearch != text) lastFound_ = {-1, -1};
  searchFooter_->LastSearch = text;
  TGridFindOptions options = FooterOptions(false);
  options.Include(foBackward);
  lastFound_ = FindText(lastFound_, text, options);
  KeepCurrentAboveFooter();
  BringFoundIntoView(lastFound_);
  OnSearchFooterAction(this, text, lastFound_.x, lastFound_.y, saFindPrevious);
  searchPanel_->Invalidate();
}

// The find edit that had the focus gives it back to the grid, not to nothing.
void TKsqStringGrid::SearchClose(TObject*) {
  OnSearchFooterClose(this);
  const bool hadFocus = searchPanel_->ContainsControl(FindControl(GetFocus()));
  searchFooter_->SetVisible(false);
  if (hadFocus && CanFocus()) SetFocus();
}

void TKsqStringGrid::SearchHighlight(TObject*) {
  RemoveSearchHighlight();
  if (searchPanel_->HighlightButton()->Down()) HighlightSearchText(searchPanel_->FindEdit()->Text());
}

// Each rewritten cell keeps its text from before, so taking the highlight off gives every
// cell back byte for byte (a literal "&lt;" would otherwise come back as "<").
void TKsqStringGrid::HighlightSearchText(const std::string& text) {
  if (text.empty()) return;
  const int lastCol = TotalColumnCount() - fixedRightCols_ - 1, lastRow = RowCount() - fixedFooters_ - 1;
  const std::string upper = AnsiUpperCase(text);
  for (int row = FixedRows(); row <= lastRow; ++row)
    for (int col = FixedCols(); col <= lastCol; ++col) {
      const std::string before = ReadRawCell(col, row);
      if (AnsiUpperCase(minihtml::HtmlToPlainText(before)).find(upper) == std::string::npos) continue;
      const std::string after = minihtml::HighlightHtmlText(before, text, kHighlightTag, false);
      WriteRawCell(col, row, after);
      searchHighlights_[{col, row}] = {before, after};
    }
  Invalidate();
}

void TKsqStringGrid::RemoveSearchHighlight() {
  for (const auto& [cell, texts] : searchHighlights_) {
    const std::string now = ReadRawCell(cell.first, cell.second);
    WriteRawCell(cell.first, cell.second,
                 now == texts.second ? texts.first : minihtml::RemoveHtmlTagPair(now, kHighlightTag));
  }
  if (!searchHighlights_.empty()) Invalidate();
  searchHighlights_.clear();
}

// The footer buttons' accelerators, from the grid: the first visible, enabled button whose
// "&" letter matches runs.
bool TKsqStringGrid::SearchFooterAccelerator(char key) {
  if (!searchFooter_->Visible() || !searchPanel_) return false;
  const char upper = static_cast<char>(toupper(static_cast<unsigned char>(key)));
  TKsqGridButton* buttons[] = {searchPanel_->ForwardButton(), searchPanel_->BackwardButton(),
                               searchPanel_->HighlightButton()};
  for (TKsqGridButton* button : buttons) {
    if (!button->OnScreen() || !button->Enabled() || Accelerator(button->Caption()) != upper) continue;
    if (button == searchPanel_->HighlightButton()) button->SetDown(!button->Down());
    button->Click();
    return true;
  }
  return false;
}

void TKsqStringGrid::FocusSearchFooter() {
  if (searchFooter_->Visible() && searchPanel_->FindEdit()->CanFocus()) searchPanel_->FindEdit()->SetFocus();
}

void TKsqStringGrid::CMDialogChar(TMessage& m) { m.Result = SearchFooterAccelerator(static_cast<char>(m.WParam)); }

// ---- The grid's end under the footer --------------------------------------------------------
namespace {
constexpr int kFooterOverlap = 2;  // a last row may reach this far under the panel's top edge

bool IsModifierKey(WORD key) { return key == VK_SHIFT || key == VK_MENU; }
bool IsPageOrArrowKey(WORD key) { return key >= VK_PRIOR && key <= VK_DOWN; }
// The keys that move onto or along the last row.
bool MovesAlongLastRow(WORD key) {
  return key == VK_NEXT || key == VK_END || key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN;
}
}  // namespace

// The last rows are in view: the panel may cover the last of them.
bool TKsqStringGrid::SearchFooterAtBottom() {
  return searchFooter_->Visible() && TopRow() >= RowCount() - VisibleRowCount();
}

bool TKsqStringGrid::LastRowAboveSearchFooter() {
  if (!SearchFooterAtBottom()) return false;
  const int last = RowCount() - 1;
  const TRect r = CellRect(0, last);
  return r.bottom > r.top && r.top + RowHeights(last) <= searchPanel_->Top() + kFooterOverlap;
}

void TKsqStringGrid::ScrollAboveSearchFooter() {
  while (SearchFooterAtBottom() && !LastRowAboveSearchFooter() && TopRow() < Row() && TopRow() < RowCount() - 1)
    SetTopRow(TopRow() + 1);
}

// The platform's navigation; at the grid's end under the footer, keys that move nothing keep
// the top row, and moves onto the last row bring it out from under the panel. False when the
// key ended before the platform saw it.
bool TKsqStringGrid::PlatformKeyOverFooter(TMessage& m, WORD key, TShiftState shift) {
  const bool atBottom = SearchFooterAtBottom();
  if (atBottom && FooterKeyStopsHere(m, key, shift)) return false;
  const int top = TopRow();
  const bool suspend = atBottom && FooterKeySuspendsPainting(key);
  if (suspend) BeginUpdate();
  TScopeGuard resume([&] {
    if (suspend) EndUpdate();
  });
  TBaseGrid::Dispatch(m);
  if (atBottom && !IsModifierKey(key) && !IsPageOrArrowKey(key)) SetTopRow(top);
  if (searchFooter_->Visible() && Row() == RowCount() - 1 && MovesAlongLastRow(key)) ScrollAboveSearchFooter();
  // The platform's keys put back the top row that fills the window, the last row under a
  // preview footer's panel: the current row comes out from under it again.
  if (floatingFooter_->Visible() && floatingFooter_->FooterStyle() != fsFixedLastRow)
    BringOutFromUnderFooters(Col(), Row());
  return true;
}

// Down on the last row brings it out from under the panel; Left and Right at its ends go
// nowhere. True when the key ends here.
bool TKsqStringGrid::FooterKeyStopsHere(TMessage& m, WORD key, TShiftState shift) {
  if (Row() != RowCount() - 1) return false;
  const bool atEnd = (key == VK_RIGHT && Col() == ColCount() - 1) || (key == VK_LEFT && Col() == FixedCols());
  if (key == VK_DOWN) ScrollAboveSearchFooter();
  else if (!atEnd) return false;
  ReportKey(key, shift);
  m.Result = 1;
  return true;
}

// Moves along the last row, and keys that move nothing, repaint once the top row is settled.
bool TKsqStringGrid::FooterKeySuspendsPainting(WORD key) {
  if (Row() == RowCount() - 1 && MovesAlongLastRow(key)) return true;
  return !IsModifierKey(key) && !IsPageOrArrowKey(key);
}

void TKsqStringGrid::SetSearchFooter(TSearchFooter* v) { searchFooter_->Assign(v); }
