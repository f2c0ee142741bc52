/*
 * Draws a push button from prepared gradient bitmaps and turns keys into clicks. The flags dsHot,
 * dsPressed and dsFocused, together with default_, choose the picture: HookResized makes the
 * bitmaps for the current size, and Paint lays background, face, border and content over one
 * another. The image comes from the linked action's image list or else from Glyph; the action link
 * and ImageListChange set imageIndex_, and GlyphPicture reads it. A key press starts in KeyDown
 * and clicks in KeyUp, while Enter and Escape arrive as CM_DIALOGKEY through Dispatch.
 */
#include "ZqXPButton.h"

#include "Forms.h"
#include "ZqXPLooks.h"

CLASSLIB_IMPLEMENT(TZqXPCustomButtonActionLink)
CLASSLIB_IMPLEMENT(TZqXPCustomButton)
CLASSLIB_IMPLEMENT(TZqXPButton)

namespace {
// Stored form descriptions name the button and its style manager.
const bool registeredButton = (RegisterClasses({TZqXPButton::StaticClass(), TZqXPStyleManager::StaticClass()}), true);
}  // namespace

TZqXPCustomButton::TZqXPCustomButton(TComponent* owner)
    : TZqXPCustomStyleControl(owner),
      glyph_(std::make_unique<TZqPicture>()),
      imageChangeLink_(std::make_unique<TChangeLink>()),
      face_(std::make_unique<TBitmap>()),
      pressedFace_(std::make_unique<TBitmap>()),
      focusFrame_(std::make_unique<TBitmap>()),
      hotFrame_(std::make_unique<TBitmap>()) {
  // Without this style the second of two quick clicks counts as an ordinary click, so fast
  // clicking does not lose presses.
  ControlStyle.Exclude(csDoubleClicks);
  SetBounds(Left(), Top(), 73, 21);
  SetTabStop(true);
  // Catches changes made inside the picture itself, which do not pass through SetGlyph.
  glyph_->OnChange = TNotifyEvent(this, &TZqXPCustomButton::GlyphChanged);
  imageChangeLink_->OnChange = TNotifyEvent(this, &TZqXPCustomButton::ImageListChange);
}

// The action link goes while the button is whole (its end repaints the button); the change
// link leaves its image list as it goes.
TZqXPCustomButton::~TZqXPCustomButton() { SetAction(nullptr); }

// ---- Action images ------------------------------------------------------------------------
TZqXPCustomButtonActionLink::TZqXPCustomButtonActionLink(TZqXPCustomButton* client)
    : TControlActionLink(client), button_(client) {}

TZqXPCustomButtonActionLink::~TZqXPCustomButtonActionLink() {
  if (button_) button_->Redraw();
}

// Stores the index unchecked; ActionChange tests it against the image list before calling, and
// GlyphPicture tests it again before drawing.
void TZqXPCustomButtonActionLink::SetImageIndex(int index) {
  if (!button_) return;
  button_->imageIndex_ = index;
  button_->Redraw();
}

std::unique_ptr<TControlActionLink> TZqXPCustomButton::CreateActionLink() {
  // ActionChange casts ActionLink() to this type without a check, so a derived button that returns
  // another kind of link must derive it from this one.
  return std::make_unique<TZqXPCustomButtonActionLink>(this);
}

TCustomAction* TZqXPCustomButton::LinkedAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// The action list's images, when the button has an action whose list has some.
TCustomImageList* TZqXPCustomButton::ActionImages() const {
  TCustomAction* action = LinkedAction();
  TCustomActionList* list = action ? action->ActionList() : nullptr;
  return list ? list->Images() : nullptr;
}

void TZqXPCustomButton::ActionChange(TObject* sender, bool checkDefaults) {
  TZqXPCustomStyleControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  TCustomImageList* images = action && action->ActionList() ? action->ActionList()->Images() : nullptr;
  // Moves the change link to the action's list, leaving the former list first; when it is already
  // registered there, nothing is done.
  if (images && imageChangeLink_->Sender != images) {
    if (imageChangeLink_->Sender) imageChangeLink_->Sender->UnRegisterChanges(imageChangeLink_.get());
    images->RegisterChanges(imageChangeLink_.get());
  }
  auto* link = static_cast<TZqXPCustomButtonActionLink*>(ActionLink());
  // images is not null only when action is not null, so the action can be read after that test.
  if (images && link && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count())
    link->SetImageIndex(action->ImageIndex());
  Redraw();
}

void TZqXPCustomButton::ImageListChange(TObject*) {
  TCustomAction* action = LinkedAction();
  TCustomImageList* images = ActionImages();
  // An index past the end of the list becomes -1, and GlyphPicture then falls back to Glyph. As
  // above, images being there implies that action is.
  imageIndex_ = images && action->ImageIndex() < images->Count() ? action->ImageIndex() : -1;
  Redraw();
}

void TZqXPCustomButton::SetAutoGray(bool v) { Store(autoGray_, v); }
void TZqXPCustomButton::SetLayout(TZqXPLayout v) { Store(layout_, v); }
void TZqXPCustomButton::SetShowAccelChar(bool v) { Store(showAccelChar_, v); }
void TZqXPCustomButton::SetShowFocusRect(bool v) { Store(showFocusRect_, v); }
void TZqXPCustomButton::SetSmoothEdges(bool v) { Store(smoothEdges_, v); }
void TZqXPCustomButton::SetSpacing(uint8_t v) { Store(spacing_, v); }
void TZqXPCustomButton::SetWordWrap(bool v) { Store(wordWrap_, v); }

// The form's controls recompute their focus state, so the default frame moves here.
void TZqXPCustomButton::SetDefault(bool v) {
  // Returning early avoids sending the focus message through the form when nothing changes.
  if (v == default_) return;
  default_ = v;
  if (TCustomForm* form = ParentForm())
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
  Redraw();
}

void TZqXPCustomButton::SetGlyph(TZqPicture* picture) {
  // The button keeps its own picture object and assigns into it, so the OnChange set in the
  // constructor stays connected.
  glyph_->Assign(picture);
  Redraw();
}

void TZqXPCustomButton::GlyphChanged(TObject*) { Redraw(); }

bool TZqXPCustomButton::IsSpecialDrawState(bool ignoreDefault) const {
  // Tells whether a coloured frame surrounds the face. Pressed with the mouse over it gives none,
  // as the pressed face is shown instead; pressed with the mouse moved away gives one; unpressed,
  // being hot or focused gives one.
  bool special = Has(dsPressed) ? !Has(dsHot) : Has(dsHot) || Has(dsFocused);
  // A default button shows the frame without focus unless SiblingActive() says otherwise. The cast
  // is there because CanFocus is not a const method.
  if (!ignoreDefault && default_ && const_cast<TZqXPCustomButton*>(this)->CanFocus() && !SiblingActive())
    special = true;
  return special;
}

void TZqXPCustomButton::HookResized() {
  int w = Width(), h = Height();
  // The room the face leaves free: 6 in each direction with a frame, 2 without. A button of 73 by
  // 21 gets a face of 67 by 15 or 71 by 19, the sizes PaintFace draws at.
  int d = IsSpecialDrawState(true) ? 6 : 2;
  const TZqXPLook& look = Look();
  const int n = look.ButtonGradientColors;  // dithered, top to bottom
  CreateGradientRect(w - d, h - d, look.FaceTop, look.FaceBottom, n, gsTop, true, face_.get());
  CreateGradientRect(w - 2, h - 2, look.PressedTop, look.PressedBottom, n, gsTop, true, pressedFace_.get());
  CreateGradientRect(w - 2, h - 2, look.FocusTop, look.FocusBottom, n, gsTop, true, focusFrame_.get());
  CreateGradientRect(w - 2, h - 2, look.HotTop, look.HotBottom, n, gsTop, true, hotFrame_.get());
  Redraw();
}

// ---- Keys ---------------------------------------------------------------------------------
void TZqXPCustomButton::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_SPACE && shift.Empty()) {
    // PaintFace shows the pressed face when dsHot and dsPressed are both set, so the space bar has
    // to make the button hot even with the mouse elsewhere.
    Include(dsHot);
    HookMouseDown();
  }
  TZqXPCustomStyleControl::KeyDown(key, shift);
}

// Releasing any key ends a press: the button clicks, and is hot only under the mouse.
void TZqXPCustomButton::KeyUp(WORD& key, TShiftState shift) {
  if (Has(dsPressed)) {
    POINT p;
    // The cursor position is in screen coordinates and must be converted before it is compared
    // with the button's rectangle.
    GetCursorPos(&p);
    p = ScreenToClient(p);
    RECT r{0, 0, Width(), Height()};
    if (!PtInRect(&r, p)) Exclude(dsHot);
    Exclude(dsPressed);
    Redraw();
    // The click comes after the flags are cleared, so a handler that opens a window or disables
    // the button finds it already released.
    Click();
  }
  TZqXPCustomStyleControl::KeyUp(key, shift);
}

// Decides whether a dialog key belongs to this button. Enter does when the button has the focus,
// or when it is the default and SiblingActive() is false; Shift or Ctrl make no difference to it.
// Escape needs cancel_ and no modifier keys.
bool TZqXPCustomButton::DialogKeyClicks(const TMessage& m) {
  if (!CanFocusByKey()) return false;
  if (m.WParam == VK_RETURN) return Focused() || (default_ && !SiblingActive());
  return m.WParam == VK_ESCAPE && cancel_ && KeyDataToShiftState(m.LParam).Empty();
}

void TZqXPCustomButton::Dispatch(TMessage& m) {
  if (m.Msg != CM_DIALOGKEY) {
    TZqXPCustomStyleControl::Dispatch(m);
    return;
  }
  TZqXPCustomStyleControl::Dispatch(m);
  if (DialogKeyClicks(m)) {
    Click();
    // A result other than 0 tells the form that the key has been used.
    m.Result = 1;
    return;
  }
  TZqXPCustomStyleControl::Dispatch(m);
}

// ---- Painting -----------------------------------------------------------------------------
void TZqXPCustomButton::Paint() {
  TCanvas* c = Canvas();
  int w = Width(), h = Height();
  // This background stays visible outside the rounded corners, since the face starts one pixel in.
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  PaintFace(c, w, h);
  PaintBorder(c, w, h);
  PaintContent(c, w, h);
}

// The face bitmap may have been made for the other frame state: it is fitted to its place.
void TZqXPCustomButton::PaintFace(TCanvas* c, int w, int h) {
  bool special = IsSpecialDrawState(false);
  bool hotPressed = Has(dsHot) && Has(dsPressed);
  // The frame bitmap covers w - 2 by h - 2 from (1, 1) and the face is laid over it from (3, 3),
  // so a ring two pixels wide remains visible.
  if (special) c->Draw(1, 1, Has(dsHot) ? hotFrame_.get() : focusFrame_.get());
  // A default button that is hot and pressed also draws a frame in the line above; the pressed
  // face has the same size and place and covers it completely.
  if (hotPressed) c->Draw(1, 1, pressedFace_.get());
  else if (special) c->StretchDraw(Bounds(3, 3, w - 6, h - 6), face_.get());
  else c->StretchDraw(Bounds(1, 1, w - 2, h - 2), face_.get());
}

void TZqXPCustomButton::PaintBorder(TCanvas* c, int w, int h) {
  const TZqXPLook& look = Look();
  c->Pen()->SetColor(Enabled() ? look.Border : look.BorderDisabled);
  // With a clear brush RoundRect draws the outline alone and leaves the face inside it.
  c->Brush()->SetStyle(bsClear);
  c->RoundRect(0, 0, w, h, 5, 5);
  if (!smoothEdges_) return;
  c->Pen()->SetColor(Enabled() ? look.SmoothEdge : look.BorderDisabled);
  // Four short slanting lines, one across each corner, soften the steps of the rounded outline.
  DrawLine(c, 0, 1, 2, 0);
  DrawLine(c, w - 2, 0, w, 2);
  DrawLine(c, 0, h - 2, 2, h);
  DrawLine(c, w - 3, h, w, h - 3);
}

// The glyph to draw: the action's image, else Glyph's picture of any class. A bitmap (and
// any picture greyed for a disabled button) is drawn from a copy, transparent where its
// bottom-left pixel's colour is; another picture is drawn as it is, transparent by itself.
TGraphic* TZqXPCustomButton::GlyphPicture(TBitmap& copy) {
  // The result is either the caller's copy or the graphic owned by glyph_, so the caller must not
  // free it and must keep copy alive while drawing. Null means that there is nothing to draw.
  TGraphic* picture = glyph_->Graphic();
  const bool grey = autoGray_ && !Enabled();
  if (TCustomImageList* images = ActionImages(); images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
    images->GetBitmap(imageIndex_, &copy);
  } else if (!picture || picture->Empty()) {
    return nullptr;
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(picture)) {
    // Greying and the transparent setting are applied to the copy, so the stored Glyph keeps its
    // colours for when the button is enabled again.
    copy.Assign(bitmap);
  } else if (!grey) {
    return picture;
  } else {
    // Greyed on magenta, which stays magenta and stands for the picture's transparent parts.
    copy.SetPixelFormat(pf24bit);
    // The copy starts out completely magenta, so whatever the picture leaves undrawn still has
    // that colour when ConvertToGray is told to spare it.
    copy.SetSize(picture->Width(), picture->Height());
    copy.Canvas()->Brush()->SetColor(clFuchsia);
    copy.Canvas()->FillRect(Rect(0, 0, copy.Width(), copy.Height()));
    copy.Canvas()->Draw(0, 0, picture);
    ConvertToGray(&copy, clFuchsia);
    copy.SetTransparentColor(clFuchsia);
    copy.SetTransparent(true);
    return &copy;
  }
  if (grey) ConvertToGray(&copy);
  copy.SetTransparent(true);
  return &copy;
}

void TZqXPCustomButton::PaintContent(TCanvas* c, int w, int h) {
  UINT flags = DT_END_ELLIPSIS | (wordWrap_ ? DT_WORDBREAK : 0);
  // Lives until the end of the painting, because glyph may point to it.
  TBitmap copy;
  TGraphic* glyph = GlyphPicture(copy);
  c->Font()->Assign(Font());
  std::string caption = Caption();
  int gw = glyph ? glyph->Width() : 0, gh = glyph ? glyph->Height() : 0;
  TRect r = ClientRect();
  // Sets aside the glyph's room before the text is measured. The side facing the glyph is moved by
  // the glyph's size plus the spacing, so the measured rectangle carries that room in its position
  // and the centring below takes in glyph and text as one group.
  if (glyph && !caption.empty()) {
    switch (layout_) {
      case blGlyphLeft: r.left += gw + spacing_; break;
      case blGlyphRight:
        // The glyph stands on the right, so the room is taken as a negative offset on the left.
        // With a width of 73, a glyph of 16 and a spacing of 3, r runs from -19 to 35: 54 wide,
        // which is 73 less 19.
        r.left -= gw + spacing_;
        r.right -= 2 * (gw + spacing_);
        flags |= DT_RIGHT;
        break;
      case blGlyphTop: r.top += gh + spacing_; break;
      case blGlyphBottom: r.top -= gh + spacing_; break;
    }
  }
  if (!caption.empty()) {
    // DT_CALCRECT measures the caption into r without drawing it.
    RenderText(this, c, caption, flags | DT_CALCRECT, r, showAccelChar_, Enabled(), Font());
    // Take a width of 73, a glyph of 16 on the left, a spacing of 3 and text 30 wide: r runs from
    // 19 to 49 and moves by (73 - 49) / 2 = 12, to 31 and 61. The glyph then stands at 31 - 16 - 3
    // = 12, which leaves 12 free on both sides.
    OffsetRect(&r, (w - r.right) / 2, (h - r.bottom) / 2);
  }
  // Glyph and text move one pixel right and down together while the pressed face is shown. r is
  // shifted here and the centred coordinates below add p themselves.
  int p = Has(dsHot) && Has(dsPressed) ? 1 : 0;
  OffsetRect(&r, p, p);
  if (glyph) {
    int centreX = (w - gw) / 2 + p, centreY = (h - gh) / 2 + p;
    // Without a caption the glyph stays in the middle whatever the layout. With one, the layout
    // places it beside r, which is already centred and shifted.
    TPoint at(centreX, centreY);
    if (!caption.empty()) {
      switch (layout_) {
        case blGlyphLeft: at = TPoint(r.left - gw - spacing_, centreY); break;
        case blGlyphRight: at = TPoint(r.right + spacing_, centreY); break;
        case blGlyphTop: at = TPoint(centreX, r.top - gh - spacing_); break;
        case blGlyphBottom: at = TPoint(centreX, r.bottom + spacing_); break;
      }
    }
    c->Draw(at.x, at.y, glyph);
  }
  if (Has(dsFocused) && showFocusRect_) c->DrawFocusRect(Bounds(3, 3, w - 6, h - 6));
  // Keeps the text's background from being painted over the face.
  c->Brush()->SetStyle(bsClear);
  RenderText(this, c, caption, flags, r, showAccelChar_, Enabled(), Font());
}

// ---- Published ----------------------------------------------------------------------------
void TZqXPButton::Publish(TPublisher<TZqXPButton>& p) {
  // The default agrees with SetTabStop(true) in the constructor; the two have to be changed
  // together.
  p.Property("TabStop", &TZqXPButton::TabStop, &TZqXPButton::SetTabStop).Default(true);
  p.Property("AutoGray", &TZqXPButton::AutoGray, &TZqXPButton::SetAutoGray).Default(true);
  p.Property("Cancel", &TZqXPButton::Cancel, &TZqXPButton::SetCancel).Default(false);
  p.Property("Default", &TZqXPButton::Default, &TZqXPButton::SetDefault).Default(false);
  p.Property("Glyph", &TZqXPButton::Glyph, &TZqXPButton::SetGlyph);
  p.Property("Layout", &TZqXPButton::Layout, &TZqXPButton::SetLayout).Default(blGlyphLeft);
  p.Property("ModalResult", &TZqXPButton::ModalResult, &TZqXPButton::SetModalResult).Default(0);
  p.Property("ShowAccelChar", &TZqXPButton::ShowAccelChar, &TZqXPButton::SetShowAccelChar).Default(true);
  p.Property("ShowFocusRect", &TZqXPButton::ShowFocusRect, &TZqXPButton::SetShowFocusRect).Default(false);
  p.Property("SmoothEdges", &TZqXPButton::SmoothEdges, &TZqXPButton::SetSmoothEdges).Default(true);
  p.Property("Spacing", &TZqXPButton::Spacing, &TZqXPButton::SetSpacing).Default(3);
  p.Property("WordWrap", &TZqXPButton::WordWrap, &TZqXPButton::SetWordWrap).Default(true);
  p.Property("Style", &TZqXPButton::Style, &TZqXPButton::SetStyle);
  p.Property("StyleManager", &TZqXPButton::StyleManager, &TZqXPButton::SetStyleManager);
  PublishDragAndSize(p);
  // The core's own enter and leave events, in place of the class library's.
  using Event = TNotifyEvent TZqXPButton::*;
  // A pointer to an inherited member has the base class's type, so the cast turns it into a
  // pointer to a member of TZqXPButton, as the publisher of this class takes.
  p.Event("OnMouseEnter", static_cast<Event>(&TZqXPButton::OnMouseEnter));
  p.Event("OnMouseLeave", static_cast<Event>(&TZqXPButton::OnMouseLeave));
}
