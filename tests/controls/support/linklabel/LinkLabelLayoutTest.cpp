// The link label's layout and renderer on a memory bitmap with an installed font: wrap
// points and rectangles against the system's width of each word in its style, row heights,
// and the colours and styles the renderer gives links and colour tags.
#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "ZqLinkLabelParser.h"
#include "ZqLinkLabelRenderer.h"

namespace {

class LinkLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(400, 200);
    Canvas()->Font()->SetName("Arial");
    Canvas()->Font()->SetHeight(-13);
    Canvas()->Font()->SetColor(clBlack);
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(Rect(0, 0, 400, 200));
    Canvas()->Brush()->SetStyle(bsClear);
    renderer.SetLinkColor(clBlue);
    renderer.SetLinkColorClicked(clRed);
    renderer.SetLinkColorHot(clPurple);
    renderer.SetLinkStyle({fsUnderline});
  }
  TCanvas* Canvas() { return bitmap.Canvas(); }

  // The system's width of a text in a style.
  int Width(const std::string& text, TFontStyles style = {}) {
    const TFontStyles saved = Canvas()->Font()->Style();
    Canvas()->Font()->SetStyle(style);
    SIZE size{};
    GetTextExtentPoint32A(Canvas()->Handle(), text.c_str(), int(text.size()), &size);
    Canvas()->Font()->SetStyle(saved);
    return size.cx;
  }
  int RowHeight() { return Canvas()->TextHeight("Yy"); }

  // Lays the caption out in a rectangle `right` wide from the top-left.
  TNodeTree* Render(const std::string& caption, int right) {
    ResetNodeCounters();
    tree = parser.Parse(caption);
    tree->RootNode()->Color = clBlack;
    renderer.RenderTree(Canvas(), Rect(0, 0, right, 200), tree.get());
    return tree.get();
  }
  std::vector<TRect> RectsOf(size_t stringIndex) { return tree->RootNode()->StringNodes()[stringIndex]->Rects; }

  TBitmap bitmap;
  TDefaultParser parser;
  TDefaultRenderer renderer;
  std::unique_ptr<TNodeTree> tree;
};

TEST_F(LinkLayout, WordsWrapAtTheRightEdgeWithTheirSpacesInTheRectangles) {
  const int row = RowHeight();
  const int right = Width("alpha beta ") + Width("ga");  // "gamma" does not fit after "beta "
  Render("alpha beta gamma de", right);
  const std::vector<TRect> rects = RectsOf(0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], TRect(0, 0, Width("alpha beta "), row)) << "a line ended by a wrap keeps its space";
  EXPECT_EQ(rects[1], TRect(0, row, Width("gamma de"), 2 * row));
  EXPECT_EQ(renderer.TextHeightOf(), 2 * row);
}

TEST_F(LinkLayout, AWideFirstWordStaysAtTheTopButMovesDownAfterABreak) {
  const int row = RowHeight();
  Render("enormously", Width("enor"));
  EXPECT_EQ(RectsOf(0), std::vector<TRect>{TRect(0, 0, Width("enormously"), row)});
  Render("a<BR>enormously", Width("enor"));
  // The line break moves to row 1; the word does not fit there and is not at the top-left,
  // so an empty piece stays on row 1 and the word goes to row 2.
  const std::vector<TRect> rects = RectsOf(1);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], TRect(0, row, 0, 2 * row));
  EXPECT_EQ(rects[1], TRect(0, 2 * row, Width("enormously"), 3 * row));
}

TEST_F(LinkLayout, ASecondSpaceIsAWordThatNeverWraps) {
  const int row = RowHeight();
  const int right = Width("one ");
  Render("one  two", right);
  const std::vector<TRect> rects = RectsOf(0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], TRect(0, 0, Width("one  "), row)) << "both spaces stay on the first line";
  EXPECT_EQ(rects[1].top, row);
}

TEST_F(LinkLayout, AWordInTwoStylesWrapsAsOneWord) {
  const int row = RowHeight();
  // "boldplain": "bold" in bold, "plain" not. The line holds "first bold" but not the whole word.
  const int right = Width("first ") + Width("bold", {fsBold}) + 2;
  Render("first <B>bold</B>plain", right);
  const std::vector<TRect> first = RectsOf(0), bold = RectsOf(1), plain = RectsOf(2);
  ASSERT_EQ(bold.size(), 2u) << "an empty piece ends the first line";
  EXPECT_EQ(bold[1], TRect(0, row, Width("bold", {fsBold}), 2 * row));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], TRect(Width("bold", {fsBold}), row, Width("bold", {fsBold}) + Width("plain"), 2 * row))
      << "the second piece follows on the same line";
  EXPECT_EQ(first[0].top, 0);
}

TEST_F(LinkLayout, BreaksAndRowsHaveThePlainStylesHeight) {
  Canvas()->Font()->SetStyle({fsBold, fsItalic});
  const int row = [&] {
    Canvas()->Font()->SetStyle({});
    int h = Canvas()->TextHeight("Yy");
    Canvas()->Font()->SetStyle({fsBold, fsItalic});
    return h;
  }();
  Render("<B><I>a</I></B><BR>b<P>c", 400);
  EXPECT_EQ(RectsOf(0)[0].bottom, row);
  EXPECT_EQ(RectsOf(1)[0].top, row);
  EXPECT_EQ(RectsOf(2)[0].top, 3 * row) << "a paragraph moves two rows";
  EXPECT_EQ(RectsOf(2)[0].left, 0);
}

TEST_F(LinkLayout, WordWidthsAreMeasuredOncePerNode) {
  Render("measured once", 400);
  TStringNode* node = tree->RootNode()->StringNodes()[0];
  ASSERT_EQ(node->WordInfos.size(), 2u);
  node->WordInfos[0].Width += 50;  // a cached width is used as it stands
  renderer.RenderTree(Canvas(), Rect(0, 0, 400, 200), tree.get());
  EXPECT_EQ(node->Rects[0].right, Width("measured once")) << "the piece is drawn at its own width";
  node->ClearWordInfos();
  renderer.RenderTree(Canvas(), Rect(0, 0, 400, 200), tree.get());
  EXPECT_EQ(node->WordInfos[0].Width, Width("measured "));
}

TEST_F(LinkLayout, LinksAreBlueAndUnderlinedAndAColourTagInsideWins) {
  Render("<LINK=x>link</LINK> <LINK=y>a<COLOR=clLime>green</COLOR></LINK>", 400);
  const TRect link = RectsOf(0)[0];
  EXPECT_GT(CountPixels(&bitmap, link, clBlue), 10);
  EXPECT_EQ(CountPixels(&bitmap, link, clBlack), 0);
  // The underline: a row of blue under the letters.
  int underline = 0;
  for (int y = link.top; y < link.bottom; ++y)
    underline = std::max(underline, CountPixels(&bitmap, Rect(link.left, y, link.right, y + 1), clBlue));
  EXPECT_GE(underline, link.Width() - 2);
  const TRect green = RectsOf(3)[0];
  EXPECT_GT(CountPixels(&bitmap, green, clLime), 10);
  EXPECT_EQ(CountPixels(&bitmap, green, clBlue), 0);
  EXPECT_EQ(tree->RootNode()->LinkRects.size(), 3u) << "the text pieces of the links, not the space";

  // A hot link alone: its own colour, the colour tag still wins inside.
  auto* second = static_cast<TLinkNode*>(tree->RootNode()->Children[2]);
  second->State = lsHot;
  renderer.RenderNode(Canvas(), Rect(0, 0, 400, 200), second);
  EXPECT_GT(CountPixels(&bitmap, RectsOf(2)[0], clPurple), 5);
  EXPECT_GT(CountPixels(&bitmap, green, clLime), 10);
}

TEST_F(LinkLayout, EachPieceIsDrawnInsideItsRectangle) {
  Render("need: <COLOR=clRed>questions, comments</COLOR> or <COLOR=clLime>a</COLOR>", 400);
  for (size_t i : {1u, 3u}) {
    const TRect r = RectsOf(i)[0];
    const TColor colour = i == 1 ? clRed : clLime;
    const TRect ink = BoxOf(&bitmap, colour);
    EXPECT_GE(ink.left, r.left) << i;
    EXPECT_LE(ink.right, r.right) << i;
  }
}

TEST_F(LinkLayout, AColourTagThatNamesNoColourDrawsBlack) {
  Canvas()->Font()->SetColor(clRed);
  Render("<COLOR=nothing>black</COLOR>", 400);
  tree->RootNode()->Color = clRed;
  renderer.RenderTree(Canvas(), Rect(0, 0, 400, 200), tree.get());
  EXPECT_GT(CountPixels(&bitmap, RectsOf(0)[0], clBlack), 10);
  EXPECT_EQ(CountPixels(&bitmap, RectsOf(0)[0], clRed), 0);
}

TEST_F(LinkLayout, AHundredThousandNestedTagsRender) {
  std::string caption;
  for (int i = 0; i < 100000; ++i) caption += i % 2 ? "<B>x" : "<LINK=p>";
  Render(caption, 400);
  EXPECT_GT(renderer.TextHeightOf(), 0);
  EXPECT_FALSE(tree->RootNode()->LinkRects.empty());
  EXPECT_TRUE(tree->IsPointInNodeClass(TPoint(2, 2), TLinkNode::StaticClass()));
}

}  // namespace
