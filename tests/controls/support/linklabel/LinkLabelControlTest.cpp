// The link label as a window's control under Wine, driven by mouse messages: link states
// and their colours, the click of the link under the release, the cursor, the height it
// takes, parsing once per caption, measuring again after a font change, and the about
// window's way of opening its links.
#include <gtest/gtest.h>

#include <functional>

#include "ExtCtrls.h"
#include "PixelProbe.h"
#include "SeenShell.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "ZqLinkLabel.h"
#include "ZqLinkLabelTools.h"

namespace {

// Sets up one label on a white, visible form. The label has no window of its own: mouse messages
// go to the form's window, and drawn colours are read from the form. The white ground keeps link
// colours distinguishable, and the fixed font and bounds keep points inside the text predictable.
class LinkLabelTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form->SetColor(clWhite);
    label = new TZqLinkLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 10, 300, 17);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-13);
    form->Show();
    Application->ProcessMessages();
  }

  // Paints the label into a bitmap (its own painting, as at WM_PAINT).
  std::unique_ptr<TBitmap> Painted() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(form->ClientWidth(), form->ClientHeight());
    // Paints the whole form, so the label appears in the bitmap at its Left and Top. Painting also
    // lays the text out, which is why tests call this before reading rectangles or heights, even
    // when they drop the bitmap.
    form->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
    return bitmap;
  }

  // Mouse messages at a point of the label, through the form's window.
  void Mouse(UINT message, TPoint at, WPARAM keys = 0) {
    // Converts label coordinates to the form's: with the label at (10, 10), the point (290, 5) is
    // sent as (300, 15).
    const TPoint p(at.x + label->Left(), at.y + label->Top());
    SendMessageA(form->Handle(), message, keys, MAKELPARAM(p.x, p.y));
  }

  // A point inside the n-th link's first text piece, in the label's coordinates.
  TPoint InLink(int n) {
    // The word rectangles and the starting point are only current after a layout, so the label is
    // painted first.
    Painted();
    TTopLevelNodeEnumerator links = label->NodeTree()->GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
    TNode* link = nullptr;
    // Counts from 0, so n = 1 takes two steps. The link has to exist, as the result is used
    // unchecked.
    for (int i = 0; i <= n; ++i) link = links.GetNext();
    const TRect r = static_cast<TAreaNode*>(link)->StringNodes()[0]->Rects[0];
    const TPoint origin = label->NodeTree()->RootNode()->StartingPoint;
    // The rectangles are relative to the point where the text starts, which moves with margins and
    // layout; the origin has to be added to reach label coordinates.
    return TPoint(origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
  }

  // The colour link n shows on the window now: what the label drew there last, read back
  // from the form's device context.
  TColor ShownColour(int n) {
    // Does not paint first: a repaint here would hide a label that failed to redraw itself after a
    // state change. The rectangles come from the last layout.
    TTopLevelNodeEnumerator links = label->NodeTree()->GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
    TNode* link = nullptr;
    for (int i = 0; i <= n; ++i) link = links.GetNext();
    TRect r = static_cast<TAreaNode*>(link)->StringNodes()[0]->Rects[0];
    const TPoint origin = label->NodeTree()->RootNode()->StartingPoint;
    // Moves the rectangle from text coordinates by way of the label's to the form's client area,
    // which the device context uses.
    OffsetRect(&r, origin.x + label->Left(), origin.y + label->Top());
    HDC dc = GetDC(form->Handle());
    TColor shown = clNone;
    // These are the default colours for pressed, hot and resting links. They are plain RGB values,
    // so they can be compared with GetPixel directly; a system colour could not.
    for (TColor c : {clRed, clPurple, clBlue}) {
      int count = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) count += GetPixel(dc, x, y) == COLORREF(c);
      // Needs at least six exact matches, so a few stray pixels do not decide. The first colour in
      // the list that reaches this wins, and clNone remains if none does.
      if (count > 5 && shown == clNone) shown = c;
    }
    ReleaseDC(form->Handle(), dc);
    return shown;
  }

  TZqLinkLabel* label = nullptr;
};

TEST_F(LinkLabelTest, PublishedDefaultsAndAStoredDescription) {
  EXPECT_EQ(label->LinkColor(), clBlue);
  EXPECT_EQ(label->LinkColorClicked(), clRed);
  EXPECT_EQ(label->LinkColorHot(), clPurple);
  EXPECT_EQ(label->LinkStyle(), TFontStyles{fsUnderline});
  EXPECT_EQ(label->LinkCursor(), crHandPoint);
  EXPECT_TRUE(label->AutoHeight());
  EXPECT_FALSE(label->Transparent());
  // The fixture's label has already been resized, so the default size is checked on an untouched
  // one.
  TZqLinkLabel fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 160);
  EXPECT_EQ(fresh.Height(), 17);

  // The reader creates components by class name and can only find registered classes.
  RegisterClasses({TZqLinkLabel::StaticClass()});
  TForm holder(nullptr);
  ReadComponentFromText(
      "object Holder: TForm\n  object Web: TZqLinkLabel\n    Width = 200\n"
      "    Caption = '<link>www.example.com</link><br>'\n    Transparent = True\n    HotLinks = True\n"
      "    LinkColorHot = clGreen\n  end\nend\n",
      &holder);
  auto* web = dynamic_cast<TZqLinkLabel*>(holder.FindComponent("Web"));
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->Transparent());
  EXPECT_TRUE(web->HotLinks());
  EXPECT_EQ(web->LinkColorHot(), clGreen);
  // The text of the tree leaves out the tags, the closing line break included.
  EXPECT_EQ(web->NodeTree()->RootNode()->GetText(), "www.example.com");
}

// A label shows on its parent's colour unless it is given its own: made in code, read from a
// description that leaves the colour out (the about window's), and written and read back.
// The about window's labels are transparent; an opaque one shows the colour it took.
TEST_F(LinkLabelTest, ALabelTakesItsParentsColourUnlessGivenItsOwn) {
  RegisterClasses({TZqLinkLabel::StaticClass()});
  const std::string parentOnly =
      "object Holder: TForm\n  Color = clYellow\n  object Web: TZqLinkLabel\n    Left = 10\n    Top = 10\n"
      "    Caption = '<link>www.example.com</link>'\n  end\nend\n";
  // Differs from the description above only in the label's own Color line.
  const std::string ownColour =
      "object Holder: TForm\n  Color = clYellow\n  object Web: TZqLinkLabel\n    Left = 10\n    Top = 10\n"
      "    Color = clRed\n    Caption = '<link>www.example.com</link>'\n  end\nend\n";
  struct Case {
    const char* What;
    std::function<std::string()> Description;  // empty: the label is made in code
    bool ParentColor;
    TColor Shown;
  };
  // Filled by the first case and read by the last. The last case's lambda captures it by reference
  // and runs only when its turn comes, so the order of the cases matters.
  std::string written;
  const Case cases[] = {
      {"made in code", {}, true, clYellow},
      {"read without a colour", [&] { return parentOnly; }, true, clYellow},
      {"read with its own colour", [&] { return ownColour; }, false, clRed},
      {"written and read back", [&] { return written; }, true, clYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm holder(nullptr);
    holder.SetBounds(100, 100, 300, 100);
    holder.SetPosition(poDesigned);
    TZqLinkLabel* web = nullptr;
    if (c.Description) {
      ReadComponentFromText(c.Description(), &holder);
      web = dynamic_cast<TZqLinkLabel*>(holder.FindComponent("Web"));
      ASSERT_NE(web, nullptr);
    } else {
      holder.SetColor(clYellow);
      web = new TZqLinkLabel(&holder);
      web->SetName("Web");
      web->SetParent(&holder);
      web->SetBounds(10, 10, 160, 17);
      web->SetCaption("<link>www.example.com</link>");
      // Taken before the colour changes to lime below, so the last case reads back a yellow form.
      written = WriteComponentToText(&holder);
    }
    EXPECT_EQ(web->ParentColor(), c.ParentColor);
    EXPECT_EQ(web->Color(), c.Shown);
    holder.Show();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(holder.ClientWidth(), holder.ClientHeight());
    holder.PaintTo(bitmap->Canvas()->Handle(), 0, 0);
    // Samples near the top right corner, clear of the text: for a label at (10, 10) with a width
    // of 160 that is pixel (168, 11).
    EXPECT_EQ(bitmap->Canvas()->Pixel(web->Left() + web->Width() - 2, web->Top() + 1), c.Shown)
        << "the label's ground, right of its text";
    // Labels that follow the parent turn lime with it; the one with its own colour has to stay
    // red.
    holder.SetColor(clLime);
    EXPECT_EQ(web->Color(), c.ParentColor ? clLime : c.Shown) << "the parent's colour changed";
  }
  // Cuts off the form's own properties, whose Color is stored. The searched text includes the line
  // break and the indentation, so names that merely end in Color do not match.
  const std::string labelPart = written.substr(written.find("object Web"));
  EXPECT_EQ(labelPart.find("\n    Color ="), std::string::npos) << "a colour taken from the parent is not kept\n"
                                                                << written;
}

// A label that drags automatically drags instead of clicking its link.
TEST_F(LinkLabelTest, AnAutomaticDragTakesThePressFromTheLink) {
  auto* target = new TPanel(form);
  target->SetParent(form);
  target->SetBounds(10, 100, 200, 60);
  label->SetCaption("<link>www.example.com</link>");
  label->SetDragMode(dmAutomatic);
  int clicks = 0, starts = 0;
  TObject* dropped = nullptr;
  TObject* ended = nullptr;
  label->OnLinkClick = [&](TObject*, int, const std::string&, const std::string&) { ++clicks; };
  label->OnStartDrag = [&](TObject*, TDragObject*&) { ++starts; };
  label->OnEndDrag = [&](TObject*, TObject* at, int, int) { ended = at; };
  // A drop only happens where the target accepts it, so this handler is needed for OnDragDrop to
  // be called.
  target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  target->OnDragDrop = [&](TObject*, TObject* source, int, int) { dropped = source; };
  const TPoint link = InLink(0);
  const POINT press = label->ClientToScreen({link.x, link.y});
  // Sent messages do not move the real cursor, so it is placed at the press as well.
  SetCursorPos(press.x, press.y);
  Mouse(WM_LBUTTONDOWN, link, MK_LBUTTON);
  // The form point (30, 120) lies inside the panel, which covers (10, 100) to (210, 160). The
  // label's position is subtracted because Mouse adds it again.
  const TPoint over(30 - label->Left(), 120 - label->Top());
  Mouse(WM_MOUSEMOVE, TPoint(over.x, over.y - 1), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, over, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, over);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(dropped, label);
  // OnEndDrag names the control that took the drop; the label itself is the source.
  EXPECT_EQ(ended, target);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(label->Dragging());
}

// A link's underline ends with its text, not a blank further (Wine draws a string's glyphs
// closer together than its measured extent, which the underline ran). The about window's
// links, in its font and a larger one; nothing descends below the underline in them.
TEST_F(LinkLabelTest, ALinksUnderlineEndsWithItsText) {
  const struct {
    int Height;
    const char* Caption;
  } cases[] = {{-11, "<LINK>www.korvalis.com</LINK>"},
               {-11, "E-mail: <LINK>office@korvalis.com</LINK>"},
               {-13, "<LINK>www.korvalis.com</LINK>"}};
  for (const auto& c : cases) {
    label->Font()->SetName("Tahoma");
    label->Font()->SetHeight(c.Height);
    label->SetCaption(c.Caption);
    Painted();  // the label takes the text's height first
    const auto painted = Painted();
    // Only the link is drawn in blue, so the box leaves out the "E-mail: " in front of it.
    const TRect ink = BoxOf(painted.get(), clBlue);
    ASSERT_NE(ink, NoPixels) << c.Caption;
    // The underline is the link's lowest row; the glyphs lie above it.
    const auto rightEnd = [&](int top, int bottom) {
      // Holds the column after the rightmost blue pixel, so 0 means that no blue was found in the
      // rows.
      int right = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
          if (PixelOf(painted.get(), x, y) == RgbOf(clBlue)) right = std::max(right, x + 1);
      return right;
    };
    // The lower bounds are exclusive. With ink.bottom at 20 the underline is read from row 19 and
    // the glyphs from the rows up to 17; row 18 is left out, so a thicker underline is not taken
    // for text.
    const int underline = rightEnd(ink.bottom - 1, ink.bottom), glyphs = rightEnd(ink.top, ink.bottom - 2);
    TBitmap measure;
    measure.Canvas()->Font()->Assign(label->Font());
    // A link underlined one blank too far would differ by about the width of a space in the same
    // font.
    EXPECT_LT(underline - glyphs, measure.Canvas()->TextWidth(" ")) << c.Caption;
  }
}

TEST_F(LinkLabelTest, LinksAreRedPressedPurpleHotAndBlueAfterLeaving) {
  label->SetHotLinks(true);
  label->SetCaption("go <LINK=one>first</LINK> or <LINK=two>second</LINK>");
  const TPoint first = InLink(0);
  // InLink painted into a bitmap only; the window itself has to be drawn before its colours are
  // read.
  label->Repaint();
  EXPECT_EQ(ShownColour(0), clBlue);

  Mouse(WM_MOUSEMOVE, first);
  EXPECT_EQ(ShownColour(0), clPurple);
  EXPECT_EQ(ShownColour(1), clBlue);
  EXPECT_EQ(label->ActiveLinkNode()->State, lsHot);
  Mouse(WM_LBUTTONDOWN, first, MK_LBUTTON);
  EXPECT_EQ(ShownColour(0), clRed);
  Mouse(WM_MOUSEMOVE, InLink(1), MK_LBUTTON);
  EXPECT_EQ(label->ActiveLinkNode()->State, lsClicked) << "a pressed link stays pressed while the mouse moves";
  Mouse(WM_LBUTTONUP, first);
  EXPECT_EQ(label->ActiveLinkNode(), nullptr);
  // The release ends the pressed state and leaves the link at rest although the mouse is still
  // over it; the next move makes it hot again.
  EXPECT_EQ(ShownColour(0), clBlue);
  Mouse(WM_MOUSEMOVE, first);
  EXPECT_EQ(ShownColour(0), clPurple);
  Mouse(WM_MOUSEMOVE, TPoint(2, 2));  // "go": no link
  EXPECT_EQ(label->ActiveLinkNode(), nullptr);
  EXPECT_EQ(ShownColour(0), clBlue) << "blue again after leaving";

  label->SetHotLinks(false);
  Mouse(WM_MOUSEMOVE, first);
  EXPECT_EQ(label->ActiveLinkNode(), nullptr) << "without hot links hovering only changes the cursor";
}

TEST_F(LinkLabelTest, TheClickBelongsToTheLinkUnderTheRelease) {
  label->SetCaption("<LINK=one>first</LINK> and <LINK=two>second</LINK>");
  struct Click {
    int Number;
    std::string Text, Param;
  };
  std::vector<Click> clicks;
  label->OnLinkClick = [&](TObject*, int number, const std::string& text, const std::string& param) {
    clicks.push_back({number, text, param});
  };
  Mouse(WM_LBUTTONDOWN, InLink(0), MK_LBUTTON);
  // Press and release fall on different links: the press on number 0 produces nothing, and the
  // click reports number 1 with its text and the value from its tag.
  Mouse(WM_LBUTTONUP, InLink(1));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].Number, 1);
  EXPECT_EQ(clicks[0].Text, "second");
  EXPECT_EQ(clicks[0].Param, "two");
  Mouse(WM_RBUTTONDOWN, InLink(0), MK_RBUTTON);
  Mouse(WM_RBUTTONUP, InLink(0));
  EXPECT_EQ(clicks.size(), 2u) << "any button";
  EXPECT_EQ(clicks[1].Number, 0);
  Mouse(WM_LBUTTONDOWN, InLink(0), MK_LBUTTON);
  // Still inside the label, which is 300 wide, so the label does receive the release.
  Mouse(WM_LBUTTONUP, TPoint(290, 5));  // past the text
  EXPECT_EQ(clicks.size(), 2u) << "no link under the release, no click";
}

TEST_F(LinkLabelTest, TheHandCursorShowsOnlyOverLinks) {
  label->SetCaption("text <LINK>link</LINK>");
  Mouse(WM_MOUSEMOVE, InLink(0));
  EXPECT_EQ(label->Cursor(), crHandPoint);
  Mouse(WM_MOUSEMOVE, TPoint(3, 3));
  EXPECT_EQ(label->Cursor(), crDefault);
}

TEST_F(LinkLabelTest, TheHeightFollowsTheWrappedText) {
  label->SetMarginHeight(3);
  label->SetMarginWidth(2);
  label->SetCaption("several words that wrap onto a second line in this label");
  label->SetWidth(230);
  Painted();
  // The first painting wraps the text and changes the height; the second works with the size that
  // results.
  Painted();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(label->Font());
  const int row = measure.Canvas()->TextHeight("Yy");
  // Two rows of text plus the margin above and below: with a row of 16 pixels, 2 * 16 + 2 * 3 =
  // 38.
  EXPECT_EQ(label->ClientHeight(), 2 * row + 2 * 3);

  label->SetAlign(alLeft);
  // Read after aligning, since the form has by then stretched the label. The one-word caption
  // needs a single row and would shrink the label if automatic height still applied.
  const int before = label->Height();
  label->SetCaption("one");
  Painted();
  EXPECT_EQ(label->Height(), before) << "aligned left, the height is the parent's business";
}

TEST_F(LinkLabelTest, CentredTextTallerThanTheLabelKeepsItsTopAtTheMargin) {
  // Otherwise the label would grow to fit its four rows, and the text could not be taller than it.
  label->SetAutoHeight(false);
  label->SetMarginHeight(4);
  label->SetLayout(tlCenter);
  label->SetCaption("a<BR>b<BR>c<BR>d");
  Painted();
  // Plain centring would start above the label: four rows of 16 pixels in a height of 17 give (17
  // - 64) / 2, about -23. The start is held at the margin of 4.
  EXPECT_EQ(label->NodeTree()->RootNode()->StartingPoint.y, 4);
  label->SetHeight(200);
  label->SetLayout(tlBottom);
  Painted();
  // Now there is room, so the bottom layout pushes the start down: 200 less some 64 pixels of text
  // and the margin is well past 100.
  EXPECT_GT(label->NodeTree()->RootNode()->StartingPoint.y, 100);
}

TEST_F(LinkLabelTest, MarginsWiderThanTheLabelDrawNothing) {
  label->SetAutoHeight(false);
  label->SetCaption("<LINK>link</LINK>");
  // The margin alone exceeds the label's width of 300, which leaves no room for text.
  label->SetMarginWidth(400);
  const auto painted = Painted();
  EXPECT_EQ(CountPixels(painted.get(), Bounds(label->Left(), label->Top(), 300, 17), clBlue), 0);
}

TEST_F(LinkLabelTest, TheSameCaptionParsesOnceAndANewOneRenumbers) {
  int changes = 0;
  label->OnCaptionChanged = [&](TObject*) { ++changes; };
  label->SetCaption("<LINK>a</LINK><LINK>b</LINK>");
  TNodeTree* tree = label->NodeTree();
  label->SetCaption("<LINK>a</LINK><LINK>b</LINK>");
  EXPECT_EQ(changes, 1);
  // The same tree object shows that an unchanged caption keeps the parsed nodes and their layout,
  // not just that the event stayed silent.
  EXPECT_EQ(label->NodeTree(), tree);
  label->SetCaption("<LINK>c</LINK>");
  EXPECT_EQ(changes, 2);
  auto* link = static_cast<TLinkNode*>(label->NodeTree()->RootNode()->Children[0]);
  // Numbers belong to one caption: a new one starts again at 0 instead of going on after the two
  // earlier links.
  EXPECT_EQ(link->Number, 0);
  TStringList lines;
  lines.Add("<LINK>first line");
  lines.Add("</LINK> second");
  label->SetText(&lines);
  // The lines are joined with CR LF and no break follows the last one. The link spans both lines,
  // and the break between them does not show up in the tree's text.
  EXPECT_EQ(label->Caption(), "<LINK>first line\r\n</LINK> second");
  EXPECT_EQ(label->NodeTree()->RootNode()->GetText(), "first line second");
}

TEST_F(LinkLabelTest, AFontChangeMeasuresAgain) {
  label->SetCaption("measure me");
  Painted();
  // Stays valid below, because a font change discards measurements but not the nodes.
  TStringNode* node = label->NodeTree()->RootNode()->StringNodes()[0];
  const int narrow = node->Rects[0].right;
  label->Font()->SetHeight(-26);
  // The measured words are dropped as soon as the font changes; the next painting measures them
  // again.
  EXPECT_TRUE(node->WordInfos.empty());
  Painted();
  // The font height doubles from 13 to 26, so the text has to become clearly wider and not just
  // differ by rounding.
  EXPECT_GT(node->Rects[0].right, narrow + 20);
  EXPECT_FALSE(node->WordInfos.empty());
}

TEST_F(LinkLabelTest, DynamicTagsTakeTheLabelsMarkup) {
  // Set before the caption, so that it is in place when the tags are parsed. The handler replaces
  // source with markup, which is parsed in turn: the link tags do not appear in the text. Numbers
  // count from 0.
  label->OnDynamicTagInit = [](TObject*, std::string& source, int number) {
    source = "<LINK=dyn>dynamic " + std::to_string(number) + "</LINK>";
  };
  label->SetCaption("<DYNAMIC> and <DYNAMIC>");
  EXPECT_EQ(label->NodeTree()->RootNode()->GetText(), "dynamic 0 and dynamic 1");
}

// The about window's handler: link 0 opens its text as a web or mail address.
TEST_F(LinkLabelTest, TheAboutWindowsLinksOpenThroughTheSeam) {
  TSeenShell shell;
  // Keeps the previous opener so that it can be put back at the end; the recording one is a local
  // object and must not stay installed after the test.
  TShellOpen* before = SetShellOpen(&shell);
  label->SetCaption("<link>www.example.com</link><br>");
  label->OnLinkClick = [](TObject*, int number, const std::string& text, const std::string&) {
    if (number == 0) TWebTools::OpenLinkTarget("http:\\\\" + text);
  };
  Mouse(WM_LBUTTONDOWN, InLink(0), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, InLink(0));
  // The escaped literal stands for two backslashes, and the target arrives with them unchanged.
  EXPECT_EQ(shell.Targets, std::vector<std::string>{"http:\\\\www.example.com"});
  SetShellOpen(before);
}

}  // namespace
