/*
 * Setting a caption parses its markup into a node tree, and Paint renders that tree through a
 * bitmap onto the control. Paint also leaves the text's origin in the root node, and the mouse
 * handlers rely on it to find the link under a point. At most one link is active, hot or pressed,
 * and its changes of state are drawn directly, without a full repaint. The active link points into
 * the tree, so the two have to be replaced together.
 */
#include "ZqLinkLabel.h"

#include "ZqThemes.h"

// ---- TZqCustomLinkLabel -------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqCustomLinkLabel)

TZqCustomLinkLabel::TZqCustomLinkLabel(TComponent* owner)
    : TZqExGraphicControl(owner), text_(std::make_unique<TStringList>()), tree_(std::make_unique<TNodeTree>()) {
  ControlStyle.Include(csOpaque).Include(csReplicatable);
  AddThemeStyle(this, TControlStyle{csParentBackground});
  SetBounds(Left(), Top(), 160, 17);
  // The label shows on its parent's colour unless given its own.
  SetParentColor(true);
  // Virtual calls inside a constructor run this class's own versions, so the default parser and
  // renderer are made here.
  parser_ = CreateParser();
  parser_->SetDynamicNodeHandler(this);
  renderer_ = CreateRenderer();
  // The link setters go straight to renderer_, so they have to follow its creation.
  SetLinkColor(clBlue);
  SetLinkColorClicked(clRed);
  SetLinkColorHot(clPurple);
  SetLinkStyle({fsUnderline});
}

TZqCustomLinkLabel::~TZqCustomLinkLabel() = default;

void TZqCustomLinkLabel::SetCaption(const std::string& value) {
  // An equal caption ends here: no new parse, no repaint and no OnCaptionChanged.
  if (value == caption_) return;
  text_->Clear();
  caption_ = value;
  text_->Add(value);
  // The active link belongs to the tree freed on the next line, so the pointer is cleared first.
  // tree_ then stays null until Parse returns, which is why its users test it.
  activeLinkNode_ = nullptr;
  tree_.reset();
  ResetNodeCounters();
  tree_ = parser_->Parse(value);
  // The new root knows nothing of the label's font yet.
  UpdateRootStyle();
  Invalidate();
  DoCaptionChanged();
}

void TZqCustomLinkLabel::SetText(TStrings* strings) {
  text_->Assign(strings);
  std::string joined;
  // The break goes between lines and not after the last: "a" and "b" give "a\r\nb", and an empty
  // list gives an empty caption.
  for (int i = 0; i < text_->Count(); ++i) joined += (i ? "\r\n" : "") + text_->Get(i);
  SetCaption(joined);
}

void TZqCustomLinkLabel::SetLinkColor(TColor c) {
  if (c == renderer_->LinkColor()) return;
  renderer_->SetLinkColor(c);
  Invalidate();
}

void TZqCustomLinkLabel::SetLinkColorClicked(TColor c) {
  // No repaint, unlike SetLinkColor: the next press draws its link through RenderLink.
  if (c != renderer_->LinkColorClicked()) renderer_->SetLinkColorClicked(c);
}

void TZqCustomLinkLabel::SetLinkStyle(TFontStyles s) {
  if (s == renderer_->LinkStyle()) return;
  renderer_->SetLinkStyle(s);
  Invalidate();
}

void TZqCustomLinkLabel::SetAutoHeight(bool v) {
  if (v == autoHeight_) return;
  autoHeight_ = v;
  // The height is adjusted in Paint, where the text has been measured; switching this off keeps
  // the height reached so far.
  Invalidate();
}

void TZqCustomLinkLabel::SetLayout(TTextLayout v) {
  if (v == layout_) return;
  layout_ = v;
  Invalidate();
}

void TZqCustomLinkLabel::SetMarginWidth(int v) {
  if (v == marginWidth_) return;
  marginWidth_ = v;
  Resize();
  Invalidate();
}

void TZqCustomLinkLabel::SetMarginHeight(int v) {
  if (v == marginHeight_) return;
  marginHeight_ = v;
  Resize();
  Invalidate();
}

void TZqCustomLinkLabel::SetTransparent(bool v) {
  if (v == Transparent()) return;
  // No field holds this setting: the opaque flag is the state, and the theme style has to change
  // along with it, as the constructor set them both.
  if (v) {
    ControlStyle.Exclude(csOpaque);
    RemoveThemeStyle(this, TControlStyle{csParentBackground});
  } else {
    ControlStyle.Include(csOpaque);
    AddThemeStyle(this, TControlStyle{csParentBackground});
  }
  Invalidate();
}

void TZqCustomLinkLabel::UpdateRootStyle() {
  if (!tree_) return;
  tree_->RootNode()->Styles = Font()->Style();
  tree_->RootNode()->Color = Font()->Color();
}

void TZqCustomLinkLabel::Loaded() {
  TZqExGraphicControl::Loaded();
  // MouseMove puts this cursor back whenever the mouse is off the links; until loading it is
  // crDefault.
  savedCursor_ = Cursor();
}

void TZqCustomLinkLabel::NotifyFontChange() {
  TZqExGraphicControl::NotifyFontChange();
  UpdateRootStyle();
  // The word infos date from the old font, so they are cleared before the repaint.
  if (tree_)
    for (TStringNode* s : tree_->RootNode()->StringNodes()) s->ClearWordInfos();
  Invalidate();
}

void TZqCustomLinkLabel::NotifyTextChange() {
  TZqExGraphicControl::NotifyTextChange();
  Invalidate();
}

void TZqCustomLinkLabel::NotifyMouseLeave(TControl* control) {
  if (ComponentState().Contains(csDesigning)) return;
  TZqExGraphicControl::NotifyMouseLeave(control);
  // A pressed link stays active when the mouse leaves; MouseUp ends it.
  if (hotLinks_ && !IsLinkClicked()) DeactivateActiveLinkNode();
}

void TZqCustomLinkLabel::DoDynamicTagInit(std::string& source, int number) {
  source.clear();
  OnDynamicTagInit(this, source, number);
}

void TZqCustomLinkLabel::ProvideDynamicSource(std::string& source, TDynamicNode* node) {
  // A null node leaves the source empty and raises no event.
  source.clear();
  if (node) DoDynamicTagInit(source, node->Number);
}

// ---- Painting -----------------------------------------------------------------------------
TRect TZqCustomLinkLabel::TextRect() {
  // A client of 160 by 17 with margins 5 and 2 gives (5, 2, 155, 15).
  const TRect client = ClientRect();
  return TRect(client.left + marginWidth_, client.top + marginHeight_, client.right - marginWidth_,
               client.bottom - marginHeight_);
}

// The text is rendered into a bitmap of the space within the margins and laid on the
// control, its background colour transparent.
void TZqCustomLinkLabel::Paint() {
  if (!tree_) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const TRect client = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    PaintThemedBackground(this, canvas, client, true);
  }
  canvas->Brush()->SetStyle(bsClear);
  // One pixel more than the space within the margins: a client 160 wide with margins of 5 gives
  // 151, and the rectangle rendered into ends at 150.
  const int height = client.bottom - 2 * marginHeight_ + 1, width = client.right - 2 * marginWidth_ + 1;
  if (width <= 1 || height <= 1) return;  // margins wider than the client leave no room
  TBitmap work;
  work.SetSize(width, height);
  work.Canvas()->Font()->Assign(canvas->Font());
  work.Canvas()->Pen()->Assign(canvas->Pen());
  // The fill has to be the colour made transparent below, so that untouched pixels let the
  // control's background through.
  work.Canvas()->Brush()->SetColor(Color());
  work.Canvas()->Brush()->SetStyle(bsSolid);
  work.Canvas()->FillRect(Rect(0, 0, width - 1, height - 1));
  work.Canvas()->Brush()->SetStyle(bsClear);
  // The bitmap has its own origin; the text's place on the control is set further down.
  tree_->RootNode()->StartingPoint = TPoint(0, 0);
  renderer_->RenderTree(work.Canvas(), Rect(0, 0, width - 1, height - 1), tree_.get());

  const int textHeight = renderer_->TextHeightOf();
  // The text height is known only after RenderTree. Text 40 high with margins of 2 needs a client
  // height of 44; if it differs, this pass resizes and draws no text, and a pass that finds it
  // right goes on. Other alignments keep their height.
  if (autoHeight_ && (Align() == alNone || Align() == alTop || Align() == alBottom) &&
      textHeight + 2 * marginHeight_ != ClientHeight()) {
    SetClientHeight(textHeight + 2 * marginHeight_);
    return;
  }
  TRect r = TextRect();
  // With a client height of 100, margins of 10 and text 30 high, centred text starts at 10 + (80 -
  // 30) / 2 = 35 and bottom text at 90 - 30 = 60. Text taller than the space starts at the margin,
  // so its beginning stays visible.
  if (layout_ == tlCenter) r.top = std::max<LONG>(r.top + (r.bottom - r.top - textHeight) / 2, marginHeight_);
  else if (layout_ == tlBottom) r.top = std::max<LONG>(r.bottom - textHeight, marginHeight_);
  // LinkAt subtracts this origin, so it must be the point the bitmap is drawn at.
  tree_->RootNode()->StartingPoint = TPoint(r.left, r.top);
  work.SetTransparentColor(Color());
  work.SetTransparent(true);
  canvas->Draw(r.left, r.top, &work);
}

// ---- Links under the mouse ----------------------------------------------------------------
TLinkNode* TZqCustomLinkLabel::LinkAt(int x, int y) const {
  if (!tree_) return nullptr;
  const TPoint origin = tree_->RootNode()->StartingPoint;
  // Nodes are looked up relative to the text's origin: with origin (5, 35), the mouse at (25, 40)
  // asks for (20, 5).
  const TPoint p(x - origin.x, y - origin.y);
  if (!tree_->IsPointInNodeClass(p, TLinkNode::StaticClass())) return nullptr;
  return dynamic_cast<TLinkNode*>(tree_->GetNodeFromPoint(p, TLinkNode::StaticClass()));
}

// Outside painting the control's canvas takes its parent's context for the drawing.
void TZqCustomLinkLabel::RenderLink(TLinkNode* node) {
  auto* canvas = static_cast<TControlCanvas*>(Canvas());
  // Callers set the node's state before this call, so it holds even when there is no context to
  // draw on.
  if (!canvas->AcquireHandle()) return;
  TScopeGuard release([canvas] { canvas->FreeHandle(); });
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  renderer_->RenderNode(canvas, TextRect(), node);
}

void TZqCustomLinkLabel::ActivateLinkNodeAtPos(int x, int y, TLinkState state) {
  TLinkNode* node = LinkAt(x, y);
  // The same link in the same state is left alone, so moving within a hot link does not redraw it.
  // A point without a link leaves the active one as it is.
  if (!node || (node == activeLinkNode_ && node->State == state)) return;
  // This also runs when a hot link becomes pressed: the node goes back to normal first and then
  // takes the new state.
  DeactivateActiveLinkNode();
  node->State = state;
  activeLinkNode_ = node;
  RenderLink(node);
}

void TZqCustomLinkLabel::DeactivateActiveLinkNode() {
  if (!activeLinkNode_) return;
  // The field is cleared before drawing, so no link counts as active or pressed from here on.
  TLinkNode* node = std::exchange(activeLinkNode_, nullptr);
  node->State = lsNormal;
  RenderLink(node);
}

void TZqCustomLinkLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TZqExGraphicControl::MouseDown(button, shift, x, y);
  ActivateLinkNodeAtPos(x, y, lsClicked);
}

void TZqCustomLinkLabel::MouseMove(TShiftState shift, int x, int y) {
  TZqExGraphicControl::MouseMove(shift, x, y);
  if (LinkAt(x, y)) {
    SetCursor(linkCursor_);
    // While a link is pressed, others do not turn hot. The cursor changes even without HotLinks.
    if (hotLinks_ && !IsLinkClicked()) ActivateLinkNodeAtPos(x, y, lsHot);
  } else {
    SetCursor(savedCursor_);
    if (hotLinks_ && !IsLinkClicked()) DeactivateActiveLinkNode();
  }
}

// The click belongs to the link under the release, wherever the press began.
void TZqCustomLinkLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TZqExGraphicControl::MouseUp(button, shift, x, y);
  if (TLinkNode* node = LinkAt(x, y)) DoLinkClicked(node->Number, node->GetText(), node->GetParam());
  // A click handler may have set a new caption; SetCaption then cleared the active link, and this
  // call does nothing.
  DeactivateActiveLinkNode();
}

// ---- TZqLinkLabel -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqLinkLabel)

void TZqLinkLabel::Publish(TPublisher<TZqLinkLabel>& p) {
  p.Property("Caption", &TZqLinkLabel::Caption, &TZqLinkLabel::SetCaption);
  p.Property("Text", &TZqLinkLabel::Text, &TZqLinkLabel::SetText);
  // The defaults from here to ParentColor repeat what the constructor and the field initialisers
  // set, so a change to one needs the other.
  p.Property("Transparent", &TZqLinkLabel::Transparent, &TZqLinkLabel::SetTransparent).Default(false);
  p.Property("Layout", &TZqLinkLabel::Layout, &TZqLinkLabel::SetLayout).Default(tlTop);
  p.Property("LinkColor", &TZqLinkLabel::LinkColor, &TZqLinkLabel::SetLinkColor).Default(clBlue);
  p.Property("LinkColorClicked", &TZqLinkLabel::LinkColorClicked, &TZqLinkLabel::SetLinkColorClicked).Default(clRed);
  p.Property("LinkColorHot", &TZqLinkLabel::LinkColorHot, &TZqLinkLabel::SetLinkColorHot).Default(clPurple);
  p.Property("LinkCursor", &TZqLinkLabel::LinkCursor, &TZqLinkLabel::SetLinkCursor).Default(crHandPoint);
  p.Property("LinkStyle", &TZqLinkLabel::LinkStyle, &TZqLinkLabel::SetLinkStyle).Default(TFontStyles{fsUnderline});
  p.Property("HotLinks", &TZqLinkLabel::HotLinks, &TZqLinkLabel::SetHotLinks).Default(false);
  p.Property("AutoHeight", &TZqLinkLabel::AutoHeight, &TZqLinkLabel::SetAutoHeight).Default(true);
  p.Property("MarginWidth", &TZqLinkLabel::MarginWidth, &TZqLinkLabel::SetMarginWidth).Default(0);
  p.Property("MarginHeight", &TZqLinkLabel::MarginHeight, &TZqLinkLabel::SetMarginHeight).Default(0);
  p.Property("ParentColor", &TZqLinkLabel::ParentColor, &TZqLinkLabel::SetParentColor).Default(true);
  p.Property("DragCursor", &TZqLinkLabel::DragCursor, &TZqLinkLabel::SetDragCursor).Default(crDrag);
  p.Property("DragMode", &TZqLinkLabel::DragMode, &TZqLinkLabel::SetDragMode).Default(dmManual);
  p.Event("OnDragDrop", &TZqLinkLabel::OnDragDrop);
  p.Event("OnDragOver", &TZqLinkLabel::OnDragOver);
  p.Event("OnStartDrag", &TZqLinkLabel::OnStartDrag);
  p.Event("OnEndDrag", &TZqLinkLabel::OnEndDrag);
  p.Event("OnDynamicTagInit", &TZqLinkLabel::OnDynamicTagInit);
  p.Event("OnCaptionChanged", &TZqLinkLabel::OnCaptionChanged);
  p.Event("OnLinkClick", &TZqLinkLabel::OnLinkClick);
}

void StartLinkLabelUnit() { RegisterClasses({TZqLinkLabel::StaticClass()}); }
