// Standard controls under Wine: speed buttons, images, scroll boxes, owner-drawn lists, the
// spin edit and the clipboard's text.
// Painting is read back from memory bitmaps the controls paint into.
#include <cstring>
#include <map>
#include <memory>

#include "Buttons.h"
#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "GraphicsTestSupport.h"
#include "Spin.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

class StdControlsTest : public FormTest {
 protected:
  // What a graphic control paints, on a canvas first filled with background.
  static std::unique_ptr<TBitmap> PaintOf(TControl* control, TColor background = clWhite) {
    auto bitmap = WhiteBitmap(control->Width(), control->Height());
    bitmap->Canvas()->Brush()->SetColor(background);
    bitmap->Canvas()->FillRect(TRect(0, 0, control->Width(), control->Height()));
    control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), 0);
    return bitmap;
  }

  // A left-button click at a point of the parent's client area, through its window.
  static void ClickAt(TWinControl* parent, int x, int y, int upX, int upY) {
    SendMessageA(parent->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(parent->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(upX, upY));
    SendMessageA(parent->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(upX, upY));
  }
};

// ---- Speed buttons ------------------------------------------------------------------------
class SpeedButtonTest : public StdControlsTest {
 protected:
  TSpeedButton* Add(int group, int left) {
    auto* b = new TSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(left, 10, 23, 22);
    b->SetGroupIndex(group);
    return b;
  }
  std::string Downs(const std::vector<TSpeedButton*>& buttons) {
    std::string s;
    for (TSpeedButton* b : buttons) s += b->Down() ? 'D' : '-';
    return s;
  }
};

TEST_F(SpeedButtonTest, ButtonsOfAGroupReleaseEachOther) {
  // Buttons a, b, c form group 1, d is alone in group 2, e belongs to no group.
  std::vector<TSpeedButton*> all = {Add(1, 0), Add(1, 30), Add(1, 60), Add(2, 90), Add(0, 120)};
  struct Step {
    int Button;
    bool Down;
    const char* After;
  };
  const Step steps[] = {
      {0, true, "D----"},   // the first down
      {1, true, "-D---"},   // releases the other of its group
      {3, true, "-D-D-"},   // another group is not touched
      {1, false, "-D-D-"},  // the last one of a group stays down without AllowAllUp
      {4, true, "-D-D-"},   // a button of no group never stays down
      {2, true, "--DD-"},
  };
  for (const Step& s : steps) {
    all[s.Button]->SetDown(s.Down);
    EXPECT_EQ(Downs(all), s.After) << "button " << s.Button << " down " << s.Down;
  }
  // AllowAllUp set on one button reaches its whole group, which may then be all up.
  all[0]->SetAllowAllUp(true);
  EXPECT_TRUE(all[2]->AllowAllUp());
  EXPECT_FALSE(all[3]->AllowAllUp());
  all[2]->SetDown(false);
  EXPECT_EQ(Downs(all), "---D-");
}

TEST_F(SpeedButtonTest, ClicksComeOnReleaseOverTheButton) {
  auto* a = Add(1, 0);
  auto* b = Add(1, 30);
  auto* plain = Add(0, 60);
  std::vector<std::string> clicks;
  a->OnClick = [&](TObject*) { clicks.push_back("a"); };
  b->OnClick = [&](TObject*) { clicks.push_back("b"); };
  plain->OnClick = [&](TObject*) { clicks.push_back("plain"); };
  form->Show();
  ClickAt(form, 35, 15, 40, 20);  // on b
  EXPECT_TRUE(b->Down());
  ClickAt(form, 5, 15, 5, 100);  // pressed on a, released away from it
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(a->State(), bsUp);
  ClickAt(form, 65, 15, 66, 16);
  EXPECT_FALSE(plain->Down());
  EXPECT_EQ(plain->State(), bsUp);
  EXPECT_EQ(clicks, (std::vector<std::string>{"b", "plain"}));
  // The caption's accelerator clicks it as well.
  plain->SetCaption("&Run");
  EXPECT_NE(form->Perform(CM_DIALOGCHAR, 'r', 0), 0);
  EXPECT_EQ(clicks.back(), "plain");
}

TEST_F(SpeedButtonTest, FlatButtonsShowAnEdgeOnlyUnderTheMouse) {
  auto* b = Add(0, 0);
  b->SetColor(clBtnFace);
  auto face = static_cast<TColor>(ColorToRGB(clBtnFace));
  auto corner = [&] { return PaintOf(b)->Canvas()->Pixel(b->Width() - 1, b->Height() - 1); };
  EXPECT_NE(corner(), face);  // raised edge
  b->SetFlat(true);
  EXPECT_EQ(corner(), face);
  b->Perform(CM_MOUSEENTER);
  EXPECT_NE(corner(), face);
  b->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(corner(), face);
}

TEST_F(SpeedButtonTest, GlyphStripShowsTheImageOfTheState) {
  // Two 8 x 8 images side by side, framed in the transparent colour: red for up, blue for
  // disabled.
  auto glyph = WhiteBitmap(16, 8);
  TCanvas* g = glyph->Canvas();
  g->Brush()->SetColor(clFuchsia);
  g->FillRect(TRect(0, 0, 16, 8));
  g->Brush()->SetColor(clRed);
  g->FillRect(TRect(1, 1, 7, 7));
  g->Brush()->SetColor(clBlue);
  g->FillRect(TRect(9, 1, 15, 7));
  auto* b = Add(0, 0);
  b->SetColor(clBtnFace);
  b->SetGlyph(glyph.get());
  b->SetNumGlyphs(2);
  // The glyph is centred: its top-left corner at (7, 7).
  auto shot = PaintOf(b);
  EXPECT_EQ(shot->Canvas()->Pixel(11, 11), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(7, 7), ColorToRGB(clBtnFace));  // transparent frame
  b->SetEnabled(false);
  EXPECT_EQ(PaintOf(b)->Canvas()->Pixel(11, 11), clBlue);
  b->SetEnabled(true);
  EXPECT_EQ(PaintOf(b)->Canvas()->Pixel(11, 11), clRed);
}

// ---- Images -------------------------------------------------------------------------------
class ImageTest : public StdControlsTest {
 protected:
  // A picture of w x h: left half red, right half blue.
  static std::unique_ptr<TBitmap> Halves(int w, int h) {
    auto b = WhiteBitmap(w, h);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect(0, 0, w / 2, h));
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(TRect(w / 2, 0, w, h));
    return b;
  }
};

TEST_F(ImageTest, PlacesThePictureByStretchCenterAndProportional) {
  struct Case {
    int PictureW, PictureH, ControlW, ControlH;
    bool Stretch, Center, Proportional;
    TRect Dest;
  };
  const Case cases[] = {
      {20, 10, 100, 50, false, false, false, TRect(0, 0, 20, 10)},
      {20, 10, 100, 50, false, true, false, TRect(40, 20, 60, 30)},
      {20, 10, 100, 50, true, false, false, TRect(0, 0, 100, 50)},
      {20, 10, 100, 80, true, false, true, TRect(0, 0, 100, 50)},  // grows, keeping its shape
      {20, 10, 100, 80, true, true, true, TRect(0, 15, 100, 65)},
      {20, 10, 100, 80, false, false, true, TRect(0, 0, 20, 10)},    // smaller: kept as is
      {200, 50, 100, 80, false, false, true, TRect(0, 0, 100, 25)},  // larger: shrinks to fit
      {50, 200, 100, 80, false, true, true, TRect(40, 0, 60, 80)},
      {200, 50, 100, 80, false, true, false, TRect(-50, 15, 150, 65)},  // centred and cut
  };
  auto* image = new TImage(form);
  image->SetParent(form);
  for (const Case& c : cases) {
    auto picture = Halves(c.PictureW, c.PictureH);
    image->Picture()->SetGraphic(picture.get());
    image->SetBounds(0, 0, c.ControlW, c.ControlH);
    image->SetStretch(c.Stretch);
    image->SetCenter(c.Center);
    image->SetProportional(c.Proportional);
    EXPECT_EQ(TRect(image->DestRect()), c.Dest)
        << c.PictureW << "x" << c.PictureH << " in " << c.ControlW << "x" << c.ControlH << " stretch " << c.Stretch
        << " center " << c.Center << " proportional " << c.Proportional;
  }
}

TEST_F(ImageTest, PaintsThePictureStretchedAndTransparent) {
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(0, 0, 40, 20);
  auto picture = Halves(4, 2);
  image->Picture()->SetGraphic(picture.get());
  auto shot = PaintOf(image);
  EXPECT_EQ(shot->Canvas()->Pixel(1, 1), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(3, 1), clBlue);
  EXPECT_EQ(shot->Canvas()->Pixel(10, 10), clWhite);  // outside the picture
  image->SetStretch(true);
  shot = PaintOf(image);
  EXPECT_EQ(shot->Canvas()->Pixel(5, 15), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(35, 15), clBlue);
  // Transparent: the bottom-left pixel's colour (red) lets the background through.
  image->SetTransparent(true);
  shot = PaintOf(image, clLime);
  EXPECT_EQ(shot->Canvas()->Pixel(5, 15), clLime);
  EXPECT_EQ(shot->Canvas()->Pixel(35, 15), clBlue);
  // A picture assigned later is transparent too.
  auto other = Halves(4, 2);
  image->Picture()->SetGraphic(other.get());
  EXPECT_EQ(PaintOf(image, clLime)->Canvas()->Pixel(5, 15), clLime);
}

TEST_F(ImageTest, AutoSizeTakesThePictureSize) {
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAutoSize(true);
  auto picture = Halves(30, 12);
  image->Picture()->SetGraphic(picture.get());
  EXPECT_EQ(image->Width(), 30);
  EXPECT_EQ(image->Height(), 12);
  // Emptying the picture keeps the size.
  image->Picture()->SetGraphic(nullptr);
  EXPECT_EQ(image->Width(), 30);
  auto nothing = PaintOf(image);
  EXPECT_EQ(nothing->Canvas()->Pixel(1, 1), clWhite);
}

// ---- Scroll boxes -------------------------------------------------------------------------
class ScrollBoxTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 200, 100);
    farPanel = new TPanel(form);
    farPanel->SetParent(box);
    farPanel->SetBounds(250, 300, 50, 40);  // needs 300 x 340
    nearLabel = new TLabel(form);
    nearLabel->SetParent(box);
    nearLabel->SetBounds(10, 10, 20, 10);
    form->Show();
  }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(box->Handle(), bar, &si);
    return si;
  }
  TScrollBox* box = nullptr;
  TPanel* farPanel = nullptr;
  TLabel* nearLabel = nullptr;
};

TEST_F(ScrollBoxTest, WithoutAutoScrollNoBarAppearsAndOneShownGoes) {
  ASSERT_EQ(Info(SB_VERT).nMax + 1, 340);
  box->SetAutoScroll(false);
  EXPECT_EQ(Info(SB_VERT).nMax, 0);
  EXPECT_EQ(Info(SB_HORZ).nMax, 0);
  EXPECT_FALSE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL);
  farPanel->SetBounds(260, 310, 50, 40);
  EXPECT_EQ(Info(SB_VERT).nMax, 0) << "a child moving further calls for no bar";
  box->SetAutoScroll(true);
  EXPECT_EQ(Info(SB_VERT).nMax + 1, 350);
}

TEST_F(ScrollBoxTest, RangesCoverTheChildrenAndScrollingMovesThem) {
  RECT client;
  GetClientRect(box->Handle(), &client);
  SCROLLINFO v = Info(SB_VERT), h = Info(SB_HORZ);
  EXPECT_EQ(v.nMax + 1, 340);
  EXPECT_EQ(static_cast<int>(v.nPage), client.bottom);
  EXPECT_EQ(h.nMax + 1, 300);
  EXPECT_EQ(static_cast<int>(h.nPage), client.right);

  struct Step {
    UINT Msg;
    WORD Code, Thumb;
    int Vert, Horz;  // positions after the step
  };
  const int maxV = 340 - client.bottom, maxH = 300 - client.right;
  const Step steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 0, 8, 0},
      {WM_VSCROLL, SB_LINEDOWN, 0, 16, 0},
      {WM_VSCROLL, SB_LINEUP, 0, 8, 0},
      {WM_VSCROLL, SB_THUMBTRACK, 100, 100, 0},
      {WM_VSCROLL, SB_BOTTOM, 0, maxV, 0},
      {WM_VSCROLL, SB_LINEDOWN, 0, maxV, 0},  // not past the end
      {WM_VSCROLL, SB_TOP, 0, 0, 0},
      {WM_VSCROLL, SB_LINEUP, 0, 0, 0},  // nor before the start
      {WM_HSCROLL, SB_THUMBPOSITION, 30, 0, 30},
      {WM_HSCROLL, SB_THUMBPOSITION, 5000, 0, maxH},
  };
  for (const Step& s : steps) {
    SendMessageA(box->Handle(), s.Msg, MAKEWPARAM(s.Code, s.Thumb), 0);
    EXPECT_EQ(box->VertPosition(), s.Vert) << "code " << s.Code;
    EXPECT_EQ(box->HorzPosition(), s.Horz) << "code " << s.Code;
    // Children keep their place in the scrolled area: graphic and windowed alike.
    EXPECT_EQ(farPanel->Top(), 300 - s.Vert);
    EXPECT_EQ(farPanel->Left(), 250 - s.Horz);
    EXPECT_EQ(nearLabel->Top(), 10 - s.Vert);
    RECT r;
    GetWindowRect(farPanel->Handle(), &r);
    MapWindowPoints(nullptr, box->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, 300 - s.Vert);
    EXPECT_EQ(Info(SB_VERT).nPos, s.Vert);
  }
}

TEST_F(ScrollBoxTest, ScrollInViewAndShrinkingRange) {
  box->ScrollInView(farPanel);
  RECT client;
  GetClientRect(box->Handle(), &client);
  EXPECT_EQ(farPanel->Top() + farPanel->Height(), client.bottom);
  EXPECT_EQ(farPanel->Left() + farPanel->Width(), client.right);
  box->ScrollInView(nearLabel);
  EXPECT_EQ(nearLabel->Top(), 0);
  EXPECT_EQ(nearLabel->Left(), 0);
  EXPECT_EQ(box->VertPosition(), 10);
  // Once everything fits the box scrolls back and the bars go.
  box->ScrollInView(farPanel);
  farPanel->SetBounds(farPanel->Left(), farPanel->Top(), 5, 5);
  delete farPanel;
  farPanel = nullptr;
  box->Realign();
  EXPECT_EQ(box->VertPosition(), 0);
  EXPECT_EQ(box->HorzPosition(), 0);
  EXPECT_EQ(nearLabel->Top(), 10);
  EXPECT_EQ(nearLabel->Left(), 10);
  EXPECT_FALSE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL);
}

// A control that takes the focus is scrolled into view, also one inside a panel of the box:
// an edit within the far panel, then one near the start again.
TEST_F(ScrollBoxTest, AControlTakingTheFocusIsScrolledIntoView) {
  auto* farEdit = new TEdit(form);
  farEdit->SetParent(farPanel);
  farEdit->SetBounds(5, 10, 40, 20);
  auto* nearEdit = new TEdit(form);
  nearEdit->SetParent(box);
  nearEdit->SetBounds(40, 10, 40, 20);
  RECT client;
  GetClientRect(box->Handle(), &client);
  const auto placeInBox = [&](TWinControl* edit) {
    RECT r;
    GetWindowRect(edit->Handle(), &r);
    MapWindowPoints(nullptr, box->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  farEdit->SetFocus();
  const RECT farPlace = placeInBox(farEdit);
  EXPECT_EQ(farPlace.bottom, client.bottom) << "just far enough to show it whole";
  EXPECT_EQ(farPlace.right, client.right);
  nearEdit->SetFocus();
  const RECT nearPlace = placeInBox(nearEdit);
  EXPECT_EQ(nearPlace.top, 0);
  EXPECT_EQ(nearPlace.left, 0);
  EXPECT_EQ(box->VertPosition(), 10);
}

TEST_F(ScrollBoxTest, WithoutAutoScrollNoBarsShowAndTheAreaScrollsBack) {
  SendMessageA(box->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
  ASSERT_EQ(box->VertPosition(), 100);
  box->SetAutoScroll(false);
  EXPECT_EQ(box->VertPosition(), 0);
  EXPECT_EQ(farPanel->Top(), 300);
  const LONG style = GetWindowLongA(box->Handle(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_VSCROLL | WS_HSCROLL));
  box->Realign();
  EXPECT_FALSE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL) << "a new layout brings none";
  box->SetAutoScroll(true);
  EXPECT_TRUE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Info(SB_VERT).nMax + 1, 340);
}

TEST_F(ScrollBoxTest, WithoutAutoScrollNoBarShowsHoweverFarTheChildrenReach) {
  ASSERT_TRUE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL);
  box->SetAutoScroll(false);
  EXPECT_FALSE(GetWindowLongA(box->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  farPanel->SetBounds(400, 400, 50, 40);
  EXPECT_FALSE(GetWindowLongA(box->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  box->SetAutoScroll(true);
  EXPECT_TRUE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL);
}

// ---- Buttons, edits and scroll bars -------------------------------------------------------
TEST_F(StdControlsTest, CheckBoxClicksStepThroughItsStates) {
  struct Case {
    bool AllowGrayed;
    TCheckBoxState Start;
    std::vector<TCheckBoxState> AfterClicks;
  };
  const Case cases[] = {
      {false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}},
      {true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked}},
      {true, cbChecked, {cbUnchecked, cbGrayed, cbChecked}},
      {false, cbGrayed, {cbChecked, cbUnchecked, cbChecked}},
  };
  auto* check = new TCheckBox(form);
  check->SetParent(form);
  form->Show();
  static constexpr LRESULT kShown[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};
  for (const Case& c : cases) {
    check->AllowGrayed = c.AllowGrayed;
    check->SetState(c.Start);
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    for (TCheckBoxState expected : c.AfterClicks) {
      SendMessageA(check->Handle(), BM_CLICK, 0, 0);
      EXPECT_EQ(check->State(), expected) << c.AllowGrayed << " from " << c.Start;
      EXPECT_EQ(SendMessageA(check->Handle(), BM_GETCHECK, 0, 0), kShown[expected]);
    }
    EXPECT_EQ(clicks, 3);
    check->OnClick = nullptr;
  }
}

TEST_F(StdControlsTest, RadioButtonsOfOneParentUncheckEachOther) {
  std::vector<TRadioButton*> radios;
  for (int box = 0; box < 2; ++box) {
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetLeft(box * 190);
    for (int i = 0; i < 2; ++i) {
      auto* r = new TRadioButton(form);
      r->SetParent(group);
      r->SetTop(20 + 25 * i);
      radios.push_back(r);
    }
  }
  form->Show();
  auto pattern = [&] {
    std::string s;
    for (TRadioButton* r : radios) s += SendMessageA(r->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 'x' : '-';
    return s;
  };
  const std::pair<int, const char*> clicks[] = {{0, "x---"}, {1, "-x--"}, {2, "-xx-"}, {3, "-x-x"}, {3, "-x-x"}};
  for (auto [index, expected] : clicks) {
    SendMessageA(radios[index]->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(pattern(), expected) << index;
    EXPECT_TRUE(radios[index]->Checked());
  }
  // Only the checked one of a group is a tab stop, so Tab enters the group at its choice.
  EXPECT_FALSE(radios[0]->TabStop());
  EXPECT_TRUE(radios[1]->TabStop());
}

TEST_F(StdControlsTest, EditsTakeTypedTextWithinTheirLimits) {
  struct Case {
    int MaxLength;
    bool ReadOnly;
    const char* Typed;
    const char* Text;
    int Changes;  // -1: not checked (the system may report the refused character as a change)
  };
  const Case cases[] = {
      {0, false, "abc", "abc", 3},
      {2, false, "abc", "ab", -1},
      {0, true, "abc", "", 0},
  };
  for (const Case& c : cases) {
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetMaxLength(c.MaxLength);
    edit->SetReadOnly(c.ReadOnly);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    for (const char* p = c.Typed; *p; ++p) SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(*p), 1);
    EXPECT_EQ(edit->Text(), c.Text);
    if (c.Changes >= 0) {
      EXPECT_EQ(changes, c.Changes);
    }
    delete edit;
  }
  // Selection: a part of the text is read and replaced.
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetText("hello world");
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), "world");
  edit->SetSelText("there");
  EXPECT_EQ(edit->Text(), "hello there");
  EXPECT_TRUE(edit->Modified());
  // A key handler can swallow or change what is typed.
  edit->OnKeyPress = [](TObject*, char& key) { key = key == 'x' ? 0 : static_cast<char>(std::toupper(key)); };
  edit->SelectAll();
  for (char ch : std::string("axb")) SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
  EXPECT_EQ(edit->Text(), "AB");
}

TEST_F(StdControlsTest, ScrollBarMovesByItsStepsAndRejectsBadRanges) {
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetParams(10, 0, 50);
  bar->SmallChange = 2;
  bar->LargeChange = 20;
  std::vector<TScrollCode> codes;
  int changes = 0;
  bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
    codes.push_back(code);
    if (code == scBottom) pos = 45;  // the handler may move it elsewhere
  };
  bar->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  struct Step {
    WORD Code;
    int Position;
  };
  const Step steps[] = {{SB_LINEDOWN, 12}, {SB_PAGEDOWN, 32}, {SB_PAGEDOWN, 50}, {SB_LINEUP, 48},
                        {SB_TOP, 0},       {SB_LINEUP, 0},    {SB_BOTTOM, 45},   {SB_ENDSCROLL, 45}};
  for (const Step& s : steps) {
    // The bar tells its parent, which hands the notification back to it.
    SendMessageA(form->Handle(), WM_HSCROLL, MAKEWPARAM(s.Code, 0), reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(bar->Position(), s.Position) << "code " << s.Code;
    EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), s.Position);
  }
  EXPECT_EQ(codes.size(), 8u);
  EXPECT_EQ(codes.back(), scEndScroll);
  EXPECT_EQ(changes, 6);  // not for the moves that went nowhere
  EXPECT_THROW(bar->SetParams(5, 10, 0), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 50);
  bar->SetPageSize(10);
  bar->SetPosition(50);
  EXPECT_EQ(bar->Position(), 41);  // the last page starts there
  EXPECT_THROW(bar->SetPageSize(60), EInvalidOperation);
}

// Turned by a program, the bar swaps its width and height; read from a description, it keeps
// the size stored there, which is already the vertical bar's.
TEST_F(StdControlsTest, AVerticalScrollBarKeepsItsStoredSize) {
  form->ReadDescription(R"(object Form1: TForm
  object Bar: TScrollBar
    Left = 100
    Top = 0
    Width = 17
    Height = 200
    Kind = sbVertical
  end
end
)");
  auto* bar = static_cast<TScrollBar*>(form->FindComponent("Bar"));
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Height(), 200);
  bar->SetKind(sbHorizontal);
  EXPECT_EQ(bar->Width(), 200);
  EXPECT_EQ(bar->Height(), 17);
}

// ---- Owner-drawn lists --------------------------------------------------------------------
TEST_F(StdControlsTest, OwnerDrawnListBoxMeasuresAndDrawsEachItem) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetBounds(0, 0, 100, 200);
  list->SetStyle(lbOwnerDrawVariable);
  list->Items()->Add("a");
  list->Items()->Add("b");
  std::vector<int> measured;
  list->OnMeasureItem = [&](TWinControl*, int index, int& height) {
    measured.push_back(index);
    height = 10 + 10 * index;
  };
  const TColor colors[] = {clRed, clLime, clBlue};
  std::vector<std::pair<int, TRect>> drawn;
  list->OnDrawItem = [&](TWinControl* c, int index, RECT rect, TOwnerDrawState) {
    drawn.emplace_back(index, TRect(rect));
    TCanvas* canvas = static_cast<TListBox*>(c)->Canvas();
    canvas->Brush()->SetColor(colors[index]);
    canvas->FillRect(rect);
  };
  form->Show();
  list->Items()->Add("c");
  // Items made with the window and added later are measured alike.
  EXPECT_EQ(measured, (std::vector<int>{0, 1, 2}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0), 10 + 10 * i);
  auto shot = WhiteBitmap(100, 200);
  drawn.clear();
  list->PaintTo(shot->Canvas()->Handle(), 0, 0);
  // Each item once, and the focused one again for its focus rectangle.
  ASSERT_GE(drawn.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].first, i);
  int border = GetSystemMetrics(SM_CXEDGE);
  RECT client;
  GetClientRect(list->Handle(), &client);
  EXPECT_EQ(drawn[1].second, TRect(0, 10, client.right, 30));
  EXPECT_EQ(shot->Canvas()->Pixel(border + 5, border + 5), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(border + 5, border + 25), clLime);
  EXPECT_EQ(shot->Canvas()->Pixel(border + 5, border + 55), clBlue);
}

TEST_F(StdControlsTest, OwnerDrawnFixedItemsTakeTheItemHeight) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(23);
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetTop(150);
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetItemHeight(19);
  for (const char* s : {"one", "two"}) {
    list->Items()->Add(s);
    combo->Items()->Add(s);
  }
  int measuredCalls = 0;
  list->OnMeasureItem = [&](TWinControl*, int, int&) { ++measuredCalls; };
  form->Show();
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETITEMHEIGHT, 1, 0), 23);
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0), 19);
  EXPECT_EQ(measuredCalls, 0);  // only variable heights ask
  // A different item height applies to the window at once.
  list->SetItemHeight(30);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 30);
  EXPECT_EQ(list->Items()->Count(), 2);
}

TEST_F(StdControlsTest, DrawStateTellsSelectedAndFocusedItems) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetStyle(lbOwnerDrawFixed);
  list->Items()->Add("one");
  list->Items()->Add("two");
  std::map<int, TOwnerDrawState> states;
  list->OnDrawItem = [&](TWinControl*, int index, RECT, TOwnerDrawState state) { states[index] = state; };
  form->Show();
  list->SetItemIndex(1);
  auto shot = WhiteBitmap(list->Width(), list->Height());
  list->PaintTo(shot->Canvas()->Handle(), 0, 0);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_FALSE(states[0].Contains(odSelected));
  EXPECT_TRUE(states[1].Contains(odSelected));
  // Without a handler the list draws the item's text on the selection colours.
  list->OnDrawItem = nullptr;
  list->PaintTo(shot->Canvas()->Handle(), 0, 0);
  int border = GetSystemMetrics(SM_CXEDGE);
  EXPECT_EQ(shot->Canvas()->Pixel(list->Width() - border - 3, border + 16 + 3), ColorToRGB(clHighlight));
  EXPECT_EQ(shot->Canvas()->Pixel(list->Width() - border - 3, border + 3), ColorToRGB(clWindow));
  // An empty list that has the focus draws only its focus rectangle, never an item -1.
  std::vector<int> indices;
  list->OnDrawItem = [&](TWinControl*, int index, RECT, TOwnerDrawState) { indices.push_back(index); };
  list->Items()->Clear();
  list->SetFocus();
  list->PaintTo(shot->Canvas()->Handle(), 0, 0);
  EXPECT_EQ(indices, std::vector<int>{});
}

// ---- Spin edit ----------------------------------------------------------------------------
class SpinEditTest : public StdControlsTest {
 protected:
  TSpinEdit* Spin() {
    form->ReadDescription(R"(object Form1: TForm
  object SpinEdit_RC: TSpinEdit
    Left = 10
    Top = 10
    Width = 60
    Height = 21
    MaxLength = 3
    MaxValue = 255
    MinValue = 0
    Value = 7
  end
end
)");
    form->Show();
    return static_cast<TSpinEdit*>(form->FindComponent("SpinEdit_RC"));
  }
  // A press and release on the upper or lower half of the arrows.
  static void ClickArrow(TSpinEdit* spin, bool up) {
    RECT r;
    GetClientRect(spin->ButtonHandle(), &r);
    const LPARAM at = MAKELPARAM(r.right / 2, up ? 2 : r.bottom - 3);
    SendMessageA(spin->ButtonHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(spin->ButtonHandle(), WM_LBUTTONUP, 0, at);
  }
  static void Type(TSpinEdit* spin, const std::string& text) {
    for (char ch : text) SendMessageA(spin->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
  }
};

TEST_F(SpinEditTest, ValueIsTheTextClampedToTheRange) {
  struct Case {
    const char* Text;
    int Min, Max, Value;
  };
  const Case cases[] = {
      {"42", 0, 255, 42}, {"300", 0, 255, 255}, {"-3", 0, 255, 0},  {"abc", 5, 255, 5},
      {"", 5, 255, 5},    {" 17 ", 0, 255, 17}, {"300", 0, 0, 300},  // an empty range clamps nothing
  };
  auto* spin = new TSpinEdit(form);
  spin->SetParent(form);
  EXPECT_EQ(spin->Text(), "0");
  for (const Case& c : cases) {
    spin->SetMinValue(c.Min);
    spin->SetMaxValue(c.Max);
    spin->SetText(c.Text);
    EXPECT_EQ(spin->Value(), c.Value) << '"' << c.Text << '"';
  }
  spin->SetMaxValue(255);
  spin->SetValue(999);
  EXPECT_EQ(spin->Text(), "255");
}

TEST_F(SpinEditTest, StoredFormGivesTheRangeAndValue) {
  TSpinEdit* spin = Spin();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->MaxLength(), 3);
  EXPECT_EQ(spin->MaxValue(), 255);
  EXPECT_EQ(spin->Value(), 7);
  EXPECT_EQ(spin->Text(), "7");
}

TEST_F(SpinEditTest, ArrowsAndKeysStepWithinTheRange) {
  TSpinEdit* spin = Spin();
  ASSERT_NE(spin->ButtonHandle(), nullptr);
  int changes = 0;
  spin->OnChange = [&](TObject*) { ++changes; };
  ClickArrow(spin, true);
  EXPECT_EQ(spin->Value(), 8);
  ClickArrow(spin, false);
  ClickArrow(spin, false);
  EXPECT_EQ(spin->Value(), 6);
  SendMessageA(spin->Handle(), WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(spin->Value(), 7);
  SendMessageA(spin->Handle(), WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(spin->Value(), 6);
  EXPECT_EQ(changes, 5);
  spin->SetValue(255);
  ClickArrow(spin, true);
  EXPECT_EQ(spin->Text(), "255") << "the top of the range holds";
  spin->SetValue(0);
  SendMessageA(spin->Handle(), WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(spin->Text(), "0");
  spin->SetReadOnly(true);
  ClickArrow(spin, true);
  EXPECT_EQ(spin->Text(), "0") << "a read-only edit does not step";
}

TEST_F(SpinEditTest, TypingTakesDigitsAndLeavingCorrectsTheText) {
  TSpinEdit* spin = Spin();
  spin->SelectAll();
  Type(spin, "1x2-");
  EXPECT_EQ(spin->Text(), "12-") << "letters are refused";
  spin->SelectAll();
  Type(spin, "9999");
  EXPECT_EQ(spin->Text(), "999") << "at most MaxLength characters";
  spin->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(spin->Text(), "255");
  spin->EditorEnabled = false;
  spin->SelectAll();
  Type(spin, "4\b");
  EXPECT_EQ(spin->Text(), "255") << "no typing while the editor is off";
  ClickArrow(spin, false);
  EXPECT_EQ(spin->Value(), 254) << "the arrows still step";
}

// ---- The clipboard's text ------------------------------------------------------------------
// A block the clipboard holds as it stands: its bytes, not one more.
void PutClipboardBlock(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// A block of another format joins the text and comes back whole, zero bytes included.
TEST(ClipboardTest, BlocksOfAFormatJoinTheText) {
  const UINT format = RegisterClipboardFormatA("Quillon Test Block");
  const std::string bytes("\0\1\0block\0", 9);
  ASSERT_TRUE(SetClipboardText("text"));
  ASSERT_TRUE(AddClipboardBlock(format, bytes.data(), bytes.size(), nullptr));
  EXPECT_EQ(ClipboardText(), "text");
  const std::vector<uint8_t> read = ClipboardBlock(format);
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  EXPECT_TRUE(ClipboardBlock(RegisterClipboardFormatA("Quillon Absent Block")).empty());
}

TEST(ClipboardTest, TextIsReadWithinItsBlockAndToItsFirstZero) {
  ASSERT_TRUE(SetClipboardText("KV320\r\nKV330"));
  EXPECT_EQ(ClipboardText(), "KV320\r\nKV330");
  PutClipboardBlock(std::string("ab\0cd", 5));
  EXPECT_EQ(ClipboardText(), "ab");
  // No terminating zero: the block's end ends the text (Wine puts a zero in its last byte).
  PutClipboardBlock(std::string(4000, 'x'));
  const std::string text = ClipboardText();
  ASSERT_TRUE(OpenClipboard(nullptr));
  const size_t blockSize = GlobalSize(GetClipboardData(CF_TEXT));
  CloseClipboard();
  EXPECT_EQ(text, std::string(text.size(), 'x'));
  EXPECT_GE(text.size(), 3999u);
  EXPECT_LE(text.size(), blockSize);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ClipboardText(), "");
}

}  // namespace
