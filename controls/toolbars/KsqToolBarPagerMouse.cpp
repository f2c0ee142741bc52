// The pager and the user: the caption buttons (close, maximize, minimize) in its caption
// band, tab selection with its hover and press fades, the caption band dragging the form and
// opening its system menu, tab group clicks, the glass caption layer's mouse, tab hints, and
// the outer edges left to the window underneath.
#include <algorithm>

#include "KsqGlowButton.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPaint.h"

namespace {
constexpr int kButtonSize = 16, kButtonGap = 2, kButtonRightInset = 4, kButtonTop = 4;
constexpr int kGlyphSize = 14, kCloseGlyphSize = 7;
constexpr int kFadeStep = 20;
constexpr unsigned kClickInterval = 600;  // ms within which two releases make a double click
constexpr uint8_t kHoverFade = 0, kPressFade = 1;
constexpr WPARAM kMoveByCaption = 0xF011;  // SC_MOVE started from the caption
constexpr UINT kSystemMenuFlags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
constexpr int kTransparentEdge = 3, kTransparentRightEdge = 6;
constexpr int kTabAreaBottomSlack = 4;  // a move onto a child low in the tab area is not a leave

bool PointIn(const TRect& r, int x, int y) {
  return r != kNoRect && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
}  // namespace

// ---- Caption buttons ----------------------------------------------------------------------------
void TKsqToolBarPager::SetCaptionButtons(TCaptionButtons v) {
  if (v == captionButtons_) return;
  captionButtons_ = v;
  UpdateCaptionButtons(true);
  Invalidate();
}

TKsqGlowButton* TKsqToolBarPager::MakeCaptionButton(void (TKsqToolBarPager::*click)(TObject*)) {
  auto* button = new TKsqGlowButton(this);
  button->SetParent(this);
  button->SetCaption("");
  button->SetTransparent(true);
  button->SetBounds(0, 0, kButtonSize, kButtonSize);
  button->OnClick = TNotifyEvent(this, click);
  return button;
}

void TKsqToolBarPager::FreeCaptionButtons() {
  for (TKsqGlowButton** button : {&closeButton_, &minimizeButton_, &maximizeButton_}) {
    delete *button;
    *button = nullptr;
  }
}

void TKsqToolBarPager::UpdateCaptionButtons(bool redrawGlyphs) {
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>() || captionButtons_.Empty()) {
    if (closeButton_ || minimizeButton_ || maximizeButton_)
      caption_->Set<&TKsqPageCaptionValues::RightSpace>(savedRightSpace_);
    FreeCaptionButtons();
    return;
  }
  if (!closeButton_) {
    savedRightSpace_ = caption_->Get<&TKsqPageCaptionValues::RightSpace>();
    closeButton_ = MakeCaptionButton(&TKsqToolBarPager::CloseButtonClick);
  }
  if (!maximizeButton_) maximizeButton_ = MakeCaptionButton(&TKsqToolBarPager::MaxButtonClick);
  if (!minimizeButton_) minimizeButton_ = MakeCaptionButton(&TKsqToolBarPager::MinButtonClick);
  TKsqGlowButton* const buttons[] = {closeButton_, maximizeButton_, minimizeButton_};  // right to left
  const int top = GetCaptionRect().top + kButtonTop;
  int left = Width() - kButtonGap - kButtonSize - kButtonRightInset;
  for (TKsqGlowButton* button : buttons) {
    if (currentStyler_) button->Appearance()->Assign(currentStyler_->GlowButtonAppearance());
    button->SetBounds(left, top, kButtonSize, kButtonSize);
    left -= kButtonGap + kButtonSize;
  }
  const int rightSpace = caption_->Get<&TKsqPageCaptionValues::RightSpace>();
  caption_->Set<&TKsqPageCaptionValues::RightSpace>(std::max(rightSpace, Width() - minimizeButton_->Left()));
  if (currentStyler_ && redrawGlyphs) DrawCaptionGlyphs();
  const std::pair<TKsqGlowButton*, TCaptionButton> enabling[] = {
      {closeButton_, cbClose}, {minimizeButton_, cbMinimize}, {maximizeButton_, cbMaximize}};
  for (auto [button, kind] : enabling) {
    button->SetVisible(!glass_);  // on glass the frame's own buttons serve
    button->SetEnabled(captionButtons_.Contains(kind));
    button->BringToFront();
  }
}

// Close, maximize or restore (for the parent form's state), minimize, in the caption text's
// colour on magenta, which the list masks out.
void TKsqToolBarPager::DrawCaptionGlyphs() {
  if (!captionButtonImages_) {
    captionButtonImages_ = new TImageList(this);
    captionButtonImages_->SetWidth(kGlyphSize);
    captionButtonImages_->SetHeight(kGlyphSize);
    captionButtonImages_->SetDrawingStyle(dsTransparent);
    captionButtonImages_->SetMasked(true);
  }
  captionButtonImages_->Clear();
  const TColor colour = currentStyler_->PagerCaption()->GetText<&TVistaTextBackgroundValues::TextColor>();
  const TRect r(0, 0, kGlyphSize, kGlyphSize);
  auto add = [&](TKsqGlowButton* button, auto draw) {
    TBitmap glyph;
    glyph.SetSize(kGlyphSize, kGlyphSize);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->Pen()->SetColor(clFuchsia);
    glyph.Canvas()->Rectangle(0, 0, kButtonSize, kButtonSize);
    draw(glyph.Canvas());
    button->SetImages(captionButtonImages_);
    button->SetImageIndex(captionButtonImages_->AddMasked(&glyph, clFuchsia));
  };
  add(closeButton_, [&](TCanvas* c) { DrawCloseGlyph(c, r, colour, kCloseGlyphSize); });
  if (TCustomForm* form = ParentForm()) {
    const bool restore = form->WindowState() != wsNormal;
    add(maximizeButton_, [&](TCanvas* c) {
      if (restore) DrawRestoreGlyph(c, r, colour, true);
      else DrawMaximizeGlyph(c, r, colour, true);
    });
  }
  add(minimizeButton_, [&](TCanvas* c) { DrawMinimizeGlyph(c, r, colour, true); });
}

TRect TKsqToolBarPager::GetCaptionButtonsRect() {
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>() || captionButtons_.Empty() || !closeButton_) return kNoRect;
  return TRect(minimizeButton_->Left(), maximizeButton_->Top(), closeButton_->Left() + closeButton_->Width(),
               maximizeButton_->Top() + maximizeButton_->Height());
}

void TKsqToolBarPager::CloseButtonClick(TObject*) {
  if (OnCloseButtonClick) OnCloseButtonClick(closeButton_);
  else if (TCustomForm* form = ParentForm()) form->Close();
}

void TKsqToolBarPager::MaxButtonClick(TObject*) {
  if (OnMaxButtonClick) {
    OnMaxButtonClick(maximizeButton_);
    return;
  }
  if (!ParentForm()) return;
  ToggleFormMaximized();
}

void TKsqToolBarPager::MinButtonClick(TObject*) {
  if (OnMinButtonClick) OnMinButtonClick(minimizeButton_);
  else Application->Minimize();
}

void TKsqToolBarPager::ToggleFormMaximized() {
  TCustomForm* form = ParentForm();
  form->SetWindowState(form->WindowState() == wsNormal ? wsMaximized : wsNormal);
  UpdateCaptionButtons(true);
}

std::string TKsqToolBarPager::Version() const {
  const uint32_t n = GetVersionNr();
  return std::to_string(n >> 24) + "." + std::to_string((n >> 16) & 0xFF) + "." + std::to_string((n >> 8) & 0xFF) +
         "." + std::to_string(n & 0xFF);
}

// ---- Mouse --------------------------------------------------------------------------------------
bool TKsqToolBarPager::InCaptionBand(int x, int y) { return PointIn(GetCaptionRect(), x, y); }
bool TKsqToolBarPager::InTabStrip(int x, int y) { return PointIn(GetTabStripRect(), x, y); }

void TKsqToolBarPager::DragForm() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  ReleaseCapture();
  SendMessageA(form->Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

void TKsqToolBarPager::ShowSystemMenu(int x, int y) {
  TWinControl* parent = Parent();
  if (!parent) return;
  const POINT at = ClientToScreen(POINT{x, y});
  const HWND owner = parent->Handle();
  const int command = TrackPopupMenu(GetSystemMenu(owner, FALSE), kSystemMenuFlags, at.x, at.y, 0, owner, nullptr);
  if (command) SendMessageA(owner, WM_SYSCOMMAND, WPARAM(command), 0);
}

// A tab's state shows on the strip and on the page top its tab reaches into.
void TKsqToolBarPager::InvalidateTabState() {
  InvalidateTab(-1);
  InvalidatePageTop();
}

void TKsqToolBarPager::ClearDownTab() {
  if (downTab_ < 0) return;
  downTab_ = -1;
  InvalidateTabState();
}

void TKsqToolBarPager::FadeOutHotTab() {
  Pages(hotTab_)->StartTabFade(kHoverFade, -kFadeStep);
  hotTab_ = -1;
  InvalidateTabState();
}

void TKsqToolBarPager::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  downTab_ = -1;
  const bool captionShown = caption_->Get<&TKsqPageCaptionValues::Visible>();
  if (button == mbRight && captionShown && InCaptionBand(x, y)) {
    ShowSystemMenu(x, y);
    return;
  }
  if (captionShown && InCaptionBand(x, y) && canMove_ && TabGroupAtPos(x, y) < 0) {
    DragForm();
    return;
  }
  tabActivatedOnPress_ = false;
  if (keyTipMode_) LeaveKeyTipMode(false);
  if (!InTabStrip(x, y)) return;
  const int tab = TabAtPos(x, y);
  if (tab < 0) return;
  OnTabClick(this, tab);
  if (tab != activePageIndex_ && Pages(tab)->TabEnabled()) {
    ChangeActivePage(tab);
    tabActivatedOnPress_ = true;
    if (!Designing() && tab < PageCount()) Pages(tab)->StartTabFade(kPressFade, kFadeStep);
    Invalidate();
    clickCount_ = -1;  // the release of a press that switched tabs does not count
  } else {
    downTab_ = tab;
    InvalidateTabState();
  }
  if (!expanded_ && !Designing()) TogglePopupOfMinimized();
}

// A press on a tab of a minimized pager opens the active page below the tabs, or closes it
// when open, unless the press is the second of a double click that is about to expand.
void TKsqToolBarPager::TogglePopupOfMinimized() {
  if (!MinimizedWindowShowing()) ShowMinimizedWindow();
  else if (clickCount_ < 2) HideMinimizedWindow();
}

void TKsqToolBarPager::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (Designing()) return;
  if (hotTab_ >= PageCount()) hotTab_ = -1;
  if (!InTabStrip(x, y)) return;
  const int tab = TabAtPos(x, y);
  if (tab >= 0 && tab != hotTab_) {
    ClearDownTab();
    if (hotTab_ >= 0) FadeOutHotTab();
    if (Pages(tab)->TabEnabled()) {
      hotTab_ = tab;
      Pages(tab)->StartTabFade(kHoverFade, kFadeStep);
      Invalidate();
    }
    if (hintTab_ != tab) {
      hintTab_ = tab;
      Application->CancelHint();
    }
  }
  if (tab >= 0) return;
  if (hotTab_ >= 0) {
    ClearDownTab();
    FadeOutHotTab();
  }
  hintTab_ = -1;
  Application->CancelHint();
}

void TKsqToolBarPager::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  ClearDownTab();
  if (InTabStrip(x, y)) {
    if (const int tab = TabAtPos(x, y); tab >= 0 && tab == activePageIndex_ && !tabActivatedOnPress_) CountClick();
  } else if (const int group = TabGroupAtPos(x, y); group >= 0) {
    ClickTabGroup(group);
  }
  if (clickCount_ > 1 && hidePagesOnDblClick_) {
    SetExpanded(!expanded_);
    StopClickCounting();
  }
}

// Releases on the active tab count while the click timer runs; its tick starts afresh.
void TKsqToolBarPager::CountClick() {
  ++clickCount_;
  if (!clickTimer_) {
    clickTimer_ = new TTimer(this);
    clickTimer_->SetInterval(kClickInterval);
    clickTimer_->OnTimer = [this](TObject*) { StopClickCounting(); };
  }
  clickTimer_->SetEnabled(true);
}

void TKsqToolBarPager::StopClickCounting() {
  if (clickTimer_) clickTimer_->SetEnabled(false);
  clickCount_ = 0;
}

// The group's first enabled, visible page becomes active; then the group's event.
void TKsqToolBarPager::ClickTabGroup(int group) {
  const TTabGroupItem* item = tabGroups_->Items(group);
  const int last = std::min(item->Get<&TTabGroupItemValues::TabIndexEnd>(), PageCount() - 1);
  for (int i = std::max(0, item->Get<&TTabGroupItemValues::TabIndexStart>()); i <= last; ++i) {
    if (!Pages(i)->Enabled() || !Pages(i)->TabVisible()) continue;
    if (i != activePageIndex_) SetActivePageIndex(i);
    break;
  }
  OnTabGroupClick(this, group);
}

void TKsqToolBarPager::CMMouseLeave(TMessage& m) {
  TCustomControl::Dispatch(m);
  hintTab_ = -1;
  if (Designing()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  const POINT p = ScreenToClient(cursor);
  TRect area = GetTabAreaRect();
  area.bottom -= kTabAreaBottomSlack;
  if (PointIn(area, p.x, p.y)) return;  // onto a child such as a scroll button
  if (hotTab_ >= PageCount()) hotTab_ = -1;
  if (hotTab_ >= 0 && hotTab_ == activePageIndex_) {
    hotTab_ = -1;
    Invalidate();
    return;
  }
  if (hotTab_ >= 0) FadeOutHotTab();
}

// ---- The glass caption layer's mouse ------------------------------------------------------------
void TKsqToolBarPager::CaptionLayerMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
  if (!glass_ || !captionLayer_) return;
  const int px = captionLayer_->Left() + x, py = captionLayer_->Top() + y;
  TCustomForm* form = ParentForm();
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>() || !InCaptionBand(px, py) || !canMove_ ||
      TabGroupAtPos(px, py) >= 0 || !form || form->WindowState() == wsMaximized)
    return;
  ReleaseCapture();
  if (TCustomForm* layerForm = captionLayer_->ParentForm())
    SendMessageA(layerForm->Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

void TKsqToolBarPager::CaptionLayerMouseUp(TObject*, TMouseButton, TShiftState, int x, int y) {
  if (!glass_ || !captionLayer_) return;
  if (const int group = TabGroupAtPos(captionLayer_->Left() + x, captionLayer_->Top() + y); group >= 0)
    ClickTabGroup(group);
}

void TKsqToolBarPager::CaptionLayerDblClick(TObject*, int x, int y) {
  if (!glass_ || !captionLayer_) return;
  const int px = captionLayer_->Left() + x, py = captionLayer_->Top() + y;
  if (InTabStrip(px, py))
    if (const int tab = TabAtPos(px, py); tab >= 0) OnTabDblClick(this, tab);
  if (captionButtons_.Contains(cbMaximize) && InCaptionBand(px, py) && ParentForm()) ToggleFormMaximized();
}

// ---- Hints and hit testing ----------------------------------------------------------------------
// A tab's own hint, else its caption when the tab is too narrow to show it.
void TKsqToolBarPager::CMHintShow(TMessage& m) {
  TCustomControl::Dispatch(m);
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  if (!showTabHint_) {
    info->HintStr.clear();
    return;
  }
  if (hintTab_ < 0 || hintTab_ >= PageCount()) return;  // a tab that has gone meanwhile
  TKsqPage* page = Pages(hintTab_);
  if (!page->TabHint().empty()) {
    info->HintStr = page->TabHint();
    return;
  }
  const int textWidth = TextWidth(TabAppearanceOf(hintTab_)->Font(), page->Caption(), page->WideCaption());
  const TRect tab = GetTabRect(hintTab_);
  if (tab.Width() - tabLeftMargin_ - tabRightMargin_ < textWidth) info->HintStr = page->Caption();
}

// While designing, a left press on a tab is the pager's, so a click switches pages.
void TKsqToolBarPager::CMDesignHitTest(TMessage& m) {
  const POINT p{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))};
  if (Designing() && PointIn(GetTabAreaRect(), p.x, p.y) && GetAsyncKeyState(VK_LBUTTON) != 0 &&
      TabAtPos(p.x, p.y) >= 0) {
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(m);
}

// The outer edges pass the mouse to the window underneath (the form's sizing edges).
void TKsqToolBarPager::WMNCHitTest(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (Designing()) return;
  const POINT p = ScreenToClient(POINT{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))});
  if (p.y < kTransparentEdge || p.x < kTransparentEdge || p.x > Width() - kTransparentRightEdge)
    m.Result = HTTRANSPARENT;
}
