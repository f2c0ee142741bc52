// What the office classes publish, list by list as their documentation gives them: a stored
// form, a property store and a look-up by name reach every one of these names, so a name
// left out makes a stored form fail to load. Docking is not carried, so its names are not
// listed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KsqGroupBox.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeStatusBar.h"
#include "KsqPanel.h"
#include "KsqThemeWatch.h"
#include "TypInfo.h"

namespace {

// Checks a table of classes and property names against the run-time type information. Each row
// pairs a class with one blank-separated string, which the test splits into words and looks up one
// at a time with GetPropInfo, so a null result marks a name the class doesn't publish. The check
// runs one way: a published name that is absent from the table goes unnoticed, so a new property
// is covered only once it is added to its row. The rows hold no types or values, so a property
// whose type or default changes still passes.
struct PublishedList {
  // Serves both as the key of the look-up and, through ClassName, as the label in a failure
  // message.
  TClass Class;
  // The rows build this from adjacent literals, which the compiler joins with nothing between
  // them. Each piece but the last therefore ends in a blank: without it "URLColor" and
  // "AnchorHint" would become the single name "URLColorAnchorHint", and neither would be looked up
  // by itself.
  const char* Names;  // separated by blanks
};

// Returns the words in their order in the text, duplicates included. The text must not be null; an
// empty one gives an empty vector, so a row without names would pass with nothing checked.
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  // Extraction skips any run of white space, so a doubled or trailing blank yields no empty word.
  // The last word ends at the end of the text, which still counts as a successful read; only the
  // next attempt fails and stops the loop. "Enabled Height Width" gives three words.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// clang-format off: one list a row, as documented.
const PublishedList kLists[] = {
    {TKsqOfficeStatusBar::StaticClass(),
     "Panels SimplePanel SimpleText SizeGrip StretchPanel Styler Images DisabledImages PictureContainer URLColor "
     "AnchorHint AutoHint UseSystemFont AntiAlias Version OnDrawPanel OnPanelClick OnPanelRightClick OnPanelDblClick "
     "OnAnchorClick OnAnchorEnter OnAnchorExit OnHint "
     "Action Align Anchors BiDiMode ParentBiDiMode Color Constraints DragCursor DragKind DragMode Enabled Font "
     "ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible "
     "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnStartDrag OnMouseDown OnMouseMove "
     "OnMouseUp OnResize"},
    {TKsqOfficeCheckBox::StaticClass(),
     "Action Align Anchors BiDiMode Constraints DragCursor DragKind DragMode Enabled Font ParentFont ParentColor "
     "PopupMenu ShowHint TabOrder TabStop Visible Color Alignment ButtonVertAlign Caption DisabledFontColor Down "
     "Ellipsis Images PictureContainer ReadOnly ReturnIsTab ShadowColor ShadowOffset State Themed URLColor Version "
     "OnClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove "
     "OnMouseUp OnAnchorClick OnAnchorEnter OnAnchorExit Checked"},
    {TKsqGroupBox::StaticClass(),
     "BorderColor BorderStyle CaptionPosition Images ImageIndex Transparent RoundEdges Version "
     "Align Anchors BiDiMode Caption Color Constraints Ctl3D DragCursor DragKind DragMode Enabled Font "
     "ParentBackground ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder "
     "TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnMouseDown "
     "OnMouseMove OnMouseUp OnStartDrag"},
    {TKsqPanel::StaticClass(),
     "Text Background BackgroundPosition Caption Images URLColor Collaps CollapsColor CollapsDelay CollapsSteps "
     "AnchorHint Hover HoverColor HoverFontColor ShadowColor ShadowOffset CanSize CanMove ShowMoveCursor FixedTop "
     "FixedLeft FixedHeight FixedWidth TextVAlign Position PictureContainer FreeOnClose AutoSize AutoHideChildren "
     "ColorTo ColorMirror ColorMirrorTo GradientDirection BorderColor BorderShadow Buffered Indent TopIndent "
     "LineSpacing Ellipsis StatusBar Styler Height Width Version "
     "Align Anchors BevelInner BevelOuter BevelWidth BorderStyle BorderWidth Color Constraints Cursor DragCursor "
     "DragKind DragMode Enabled Font HelpContext Hint Locked ParentColor ParentFont ParentShowHint PopupMenu "
     "ShowHint TabOrder TabStop Tag Visible "
     "OnCaptionClick OnCaptionDBlClick OnClose OnMinimize OnMaximize OnEndCollapsExpand OnEndMoveSize OnMouseEnter "
     "OnMouseLeave OnAnchorClick OnAnchorEnter OnAnchorExit OnAnchorHint OnPaint "
     "OnMouseDown OnMouseMove OnMouseUp OnDragDrop OnDragOver OnEndDrag OnStartDrag OnEnter OnExit OnResize "
     "OnCanResize OnConstrainedResize OnClick OnDblClick OnContextPopup"},
    {TKsqPanelGroup::StaticClass(),
     "GroupStyle Columns HorzPadding VertPadding ScrollSmooth DefaultPanel "
     "DragCursor DragKind DragMode HelpContext Locked OnDragDrop OnDragOver OnEndDrag OnStartDrag"},
    {TPanelCaption::StaticClass(),
     "Text Height Color ColorTo GradientDirection Font Visible Position ButtonPosition CloseButton CloseButtonColor "
     "CloseButtonHoverColor CloseColor CloseMinGlyph CloseMaxGlyph MinGlyph MaxGlyph MinMaxButton MinMaxButtonColor "
     "MinMaxButtonHoverColor MinMaxCaption Flat Indent TopIndent Shape ShadeType ShadeLight ShadeGrain Background"},
    {TPanelStatusBar::StaticClass(),
     "Text Visible Height Color ColorTo GradientDirection Font ImageIndex BorderStyle BorderColor BevelInner"},
    {TAutoSize::StaticClass(), "Enabled Height Width"},
    {TPanelPosition::StaticClass(), "Save Key Section Location"},
    {TKsqPanelSettings::StaticClass(),
     "AnchorHint AutoHideChildren BevelInner BevelOuter BevelWidth BorderColor BorderShadow BorderStyle BorderWidth "
     "CanMove CanSize Caption Collaps CollapsColor CollapsDelay CollapsSteps Color ColorTo ColorMirror ColorMirrorTo "
     "Cursor Font FixedTop FixedLeft FixedHeight FixedWidth Height Hint Hover HoverColor HoverFontColor Indent "
     "Position ShadowColor ShadowOffset ShowHint ShowMoveCursor StatusBar Text TextVAlign TopIndent URLColor Width "
     "OnChange"},
    {TKsqPanelStyler::StaticClass(), "Settings Style AutoThemeAdapt Comments Tag"},
    {TNotifierWindow::StaticClass(), "OnThemeChange"},
};
// clang-format on

TEST(OfficePublishedNames, EveryListedNameIsPublished) {
  // EXPECT rather than ASSERT keeps both loops going after a miss, so one run reports every
  // missing name of every class, each as class and name, such as "TAutoSize.Height". The vector
  // from Words is a temporary that the inner loop keeps alive until it ends, so the references to
  // its names stay valid.
  for (const PublishedList& list : kLists)
    for (const std::string& name : Words(list.Names))
      EXPECT_NE(GetPropInfo(list.Class, name), nullptr) << list.Class->ClassName() << "." << name;
}

}  // namespace
