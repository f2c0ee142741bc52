// Painting of the control base under Wine: erasing, a parent's background under a child,
// double buffering and graphic children, read back from memory device contexts.
#include <memory>

#include "ExtCtrls.h"
#include "GraphicsTestSupport.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

// Erases its background in two halves, red left and blue right: a parent with a picture
// behind its children.
class TTwoTone : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_ERASEBKGND) {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      RECT left{0, 0, Width() / 2, Height()}, right{Width() / 2, 0, Width(), Height()};
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &left, red);
      FillRect(dc, &right, blue);
      DeleteObject(red);
      DeleteObject(blue);
      m.Result = 1;
      return;
    }
    TCustomControl::Dispatch(m);
  }
};

// Paints a lime square in its middle and notes the kind of device context it painted on.
class TProbe : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<DWORD> kinds;

 protected:
  void Paint() override {
    kinds.push_back(GetObjectType(Canvas()->Handle()));
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(TRect(Width() / 4, Height() / 4, Width() * 3 / 4, Height() * 3 / 4));
  }
};

class ControlsPaintTest : public FormTest {
 protected:
  // A bitmap of w x h filled with colour, to erase or paint on.
  static std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
    auto b = WhiteBitmap(w, h);
    b->Canvas()->Brush()->SetColor(color);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    return b;
  }
  static LRESULT Erase(TControl* c, TBitmap* b) {
    HDC dc = b->Canvas()->Handle();
    return c->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  }
};

TEST_F(ControlsPaintTest, ParentBackgroundShowsThePartOfTheParentUnderTheChild) {
  auto* parent = new TTwoTone(form);
  parent->SetParent(form);
  parent->SetBounds(0, 0, 200, 100);
  auto* child = new TProbe(form);
  child->SetParent(parent);
  child->SetBounds(90, 12, 20, 20);  // across the parent's middle
  child->SetColor(clYellow);
  form->Show();
  struct Case {
    bool ParentBackground;
    TColor Left, Right;
  };
  const Case cases[] = {{true, clRed, clBlue}, {false, clYellow, clYellow}};
  for (const Case& c : cases) {
    child->SetParentBackground(c.ParentBackground);
    auto shot = Filled(20, 20, clWhite);
    EXPECT_NE(Erase(child, shot.get()), 0);
    EXPECT_EQ(shot->Canvas()->Pixel(2, 2), c.Left) << c.ParentBackground;
    EXPECT_EQ(shot->Canvas()->Pixel(17, 17), c.Right) << c.ParentBackground;
    // The context comes back with its origin where it was.
    POINT org;
    GetWindowOrgEx(shot->Canvas()->Handle(), &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(org.y, 0);
  }
  // The whole control drawn elsewhere: the parent's part, then the control's own painting.
  child->SetParentBackground(true);
  auto shot = Filled(40, 40, clWhite);
  child->PaintTo(shot->Canvas()->Handle(), 10, 10);
  EXPECT_EQ(shot->Canvas()->Pixel(11, 11), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(28, 28), clBlue);
  EXPECT_EQ(shot->Canvas()->Pixel(20, 20), clLime);
  EXPECT_EQ(shot->Canvas()->Pixel(5, 5), clWhite);
}

TEST_F(ControlsPaintTest, DoubleBufferedControlsPaintOffScreenAndSkipTheSystemErase) {
  auto* probe = new TProbe(form);
  probe->SetParent(form);
  probe->SetBounds(10, 10, 40, 40);
  probe->SetColor(clYellow);
  form->Show();
  auto repaint = [&] {
    InvalidateRect(probe->Handle(), nullptr, TRUE);
    UpdateWindow(probe->Handle());
  };
  repaint();
  ASSERT_FALSE(probe->kinds.empty());
  EXPECT_EQ(probe->kinds.back(), static_cast<DWORD>(OBJ_DC));
  auto erased = Filled(40, 40, clWhite);
  HDC dc = erased->Canvas()->Handle();
  probe->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_EQ(erased->Canvas()->Pixel(1, 1), clYellow);

  probe->DoubleBuffered = true;
  probe->kinds.clear();
  repaint();
  ASSERT_FALSE(probe->kinds.empty());
  EXPECT_EQ(probe->kinds.back(), static_cast<DWORD>(OBJ_MEMDC));
  // The system's erase leaves the screen alone: the off-screen frame covers it all.
  erased = Filled(40, 40, clWhite);
  dc = erased->Canvas()->Handle();
  EXPECT_NE(probe->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  EXPECT_EQ(erased->Canvas()->Pixel(1, 1), clWhite);
  // Painted into a given context it still erases first, then paints.
  auto shot = Filled(40, 40, clWhite);
  probe->PaintTo(shot->Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot->Canvas()->Pixel(1, 1), clYellow);
  EXPECT_EQ(shot->Canvas()->Pixel(20, 20), clLime);
}

TEST_F(ControlsPaintTest, GraphicChildrenPaintInZOrderClippedToThemselves) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 60);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  std::vector<TPaintBox*> boxes;
  const TColor colors[] = {clRed, clBlue};
  for (int i = 0; i < 2; ++i) {
    auto* box = new TPaintBox(form);
    box->SetParent(panel);
    box->SetBounds(10 + 20 * i, 10, 30, 30);  // the second overlaps the first by 10
    TColor color = colors[i];
    box->OnPaint = [box, color](TObject*) {
      box->Canvas()->Brush()->SetColor(color);
      box->Canvas()->FillRect(TRect(-100, -100, 200, 200));  // more than its own area
    };
    boxes.push_back(box);
  }
  form->Show();
  auto shot = Filled(100, 60, clBlack);
  panel->PaintTo(shot->Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot->Canvas()->Pixel(15, 15), clRed);
  EXPECT_EQ(shot->Canvas()->Pixel(35, 15), clBlue);  // the later one is on top
  EXPECT_EQ(shot->Canvas()->Pixel(55, 15), clBlue);
  EXPECT_EQ(shot->Canvas()->Pixel(65, 15), clWhite);  // clipped to the box
  EXPECT_EQ(shot->Canvas()->Pixel(15, 45), clWhite);
  boxes[0]->BringToFront();
  shot = Filled(100, 60, clBlack);
  panel->PaintTo(shot->Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot->Canvas()->Pixel(35, 15), clRed);
  boxes[1]->Hide();
  shot = Filled(100, 60, clBlack);
  panel->PaintTo(shot->Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot->Canvas()->Pixel(55, 15), clWhite);
}

TEST_F(ControlsPaintTest, APanelsSingleBorderIsASunkenClientEdge) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 60);
  form->Show();
  EXPECT_EQ(panel->BorderStyle(), bsNone);
  EXPECT_EQ(panel->ClientRect().right, 100);
  panel->SetBorderStyle(bsSingle);
  EXPECT_TRUE(GetWindowLongA(panel->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_LT(panel->ClientRect().right, 100);  // the edge is outside the client area
  panel->SetBorderStyle(bsNone);
  EXPECT_FALSE(GetWindowLongA(panel->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(panel->ClientRect().right, 100);
}

}  // namespace
