// The extended control base: dialog codes, key flags, hint colours, the mouse-over flag and
// the flat frame.
#include "XPTestSupport.h"
#include "ZqExControls.h"

namespace {

TEST(ExControls, DialogCodesAndKeyFlagsConvertBothWays) {
  struct Row {
    UINT Dlgc;
    TDialogCodeFlags Flags;
  };
  const Row rows[] = {
      {DLGC_WANTALLKEYS, {dcWantAllKeys}},
      {DLGC_WANTARROWS, {dcWantArrows}},
      {DLGC_WANTCHARS, {dcWantChars}},
      {DLGC_BUTTON, {dcButton}},
      {DLGC_HASSETSEL, {dcHasSetSel}},
      {DLGC_WANTTAB, {dcWantTab}},
      {DLGC_WANTARROWS | DLGC_WANTTAB, {dcWantArrows, dcWantTab}},
      {0, {}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DialogCodesFromDLGC(r.Dlgc), r.Flags) << r.Dlgc;
    EXPECT_EQ(DialogCodesToDLGC(r.Flags), r.Dlgc) << r.Dlgc;
  }
  EXPECT_EQ(DialogCodesToDLGC({dcNative}), 0u);
  EXPECT_EQ(ShiftStateToKeyFlags({ssAlt}), 0x20000000);
  EXPECT_EQ(ShiftStateToKeyFlags({ssCtrl, ssShift}), 0x18000000);
  EXPECT_EQ(ShiftStateToKeyFlags({ssLeft}), 0);
}

// A control that answers the dialog code with arrows and tab of its own.
class ArrowsAndTab : public TZqExCustomControl {
 public:
  using TZqExCustomControl::TZqExCustomControl;
  bool DropNative = true;

 protected:
  void AdjustDialogCodes(TDialogCodeFlags& codes) override {
    codes.Include(dcWantArrows).Include(dcWantTab);
    if (DropNative) codes.Exclude(dcNative);
  }
};

using ExControlsTest = XPFormTest;

TEST_F(ExControlsTest, AdjustedDialogCodesReplaceTheWindowsOwnOnlyWithoutTheNativeFlag) {
  auto* c = Add<ArrowsAndTab>(0, 0);
  EXPECT_EQ(c->Perform(WM_GETDLGCODE), 3);
  c->DropNative = false;
  EXPECT_EQ(c->Perform(WM_GETDLGCODE), 0);
}

// A parent that answers hint requests with its own colour.
class HintParent : public TZqExCustomControl {
 public:
  using TZqExCustomControl::TZqExCustomControl;
};

TEST_F(ExControlsTest, HintColourComesFromTheControlTheApplicationOrTheParent) {
  auto* parent = Add<HintParent>(0, 0);
  parent->ControlStyle.Include(csAcceptsControls);
  parent->HintColor = clYellow;
  auto* child = new TZqExCustomControl(form.get());
  child->SetParent(parent);
  Application->HintColor = clAqua;
  struct Row {
    TColor Own;
    TColor Shown;
  };
  const Row rows[] = {{clRed, clRed}, {clNone, clAqua}, {clDefault, clYellow}};
  for (const Row& r : rows) {
    child->HintColor = r.Own;
    THintInfo info;
    info.HintColor = clInfoBk;
    EXPECT_EQ(child->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintColor, r.Shown) << r.Own;
  }
  // Without a parent, clDefault keeps what the application put in.
  auto* lone = new TZqExCustomControl(form.get());
  THintInfo info;
  info.HintColor = clInfoBk;
  lone->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintColor, clInfoBk);
  delete lone;
  Application->HintColor = clInfoBk;
}

// Both bases, graphic and windowed, turn the same messages into the same operations.
template <class C>
class ExBothBases : public XPFormTest {};
using Bases = ::testing::Types<TZqExGraphicControl, TZqExCustomControl>;
TYPED_TEST_SUITE(ExBothBases, Bases);

TYPED_TEST(ExBothBases, MouseInsideFollowsEnterAndLeaveOfTheControlItself) {
  auto* c = this->template Add<TypeParam>(0, 0);
  std::vector<std::string> log;
  c->OnMouseEnter = [&](TObject*) { log.push_back(c->MouseInside() ? "enter inside" : "enter outside"); };
  c->OnMouseLeave = [&](TObject*) { log.push_back(c->MouseInside() ? "leave inside" : "leave outside"); };
  int parentColours = 0;
  c->OnParentColorUpdate = [&](TObject*) { ++parentColours; };
  c->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(c->MouseInside());
  c->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this->form.get()));  // another control's
  EXPECT_TRUE(c->MouseInside());
  c->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(c->MouseInside());
  EXPECT_EQ(log, (std::vector<std::string>{"enter inside", "leave outside"}));
  c->SetParentColor(true);
  this->form->SetColor(clTeal);
  EXPECT_EQ(c->Color(), clTeal);
  EXPECT_GE(parentColours, 1);
  // Hints: the own colour, else the parent's answer (a form leaves the colour as it is).
  c->HintColor = clRed;
  THintInfo info;
  c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintColor, clRed);
  // Extended controls say so; the other interface asked by message is not implemented.
  EXPECT_NE(Supports<IExtendedControl>(c), nullptr);
  EXPECT_EQ(c->Perform(CM_ZQQUERYINTERFACE), 0);
  EXPECT_EQ(GetPropValue(c, "AboutZQXK"), "");
}

TEST_F(ExControlsTest, TheFlatFrameRepaintsOnlyItsRingWhenTheMouseLeaves) {
  auto* c = Add<TZqExCustomControl>(10, 10);
  c->SetBounds(10, 10, 40, 30);
  form->Show();
  ValidateRect(c->Handle(), nullptr);
  c->Perform(CM_MOUSEENTER);
  c->Perform(CM_MOUSELEAVE);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(c->Handle(), &r, FALSE)) << "without highlighting nothing is invalidated";
  c->SetDotNetHighlighting(true);
  c->Perform(CM_MOUSEENTER);
  c->Perform(CM_MOUSELEAVE);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetUpdateRgn(c->Handle(), update, FALSE), COMPLEXREGION);
  HRGN ring = CreateRectRgn(0, 0, 39, 29);
  HRGN inner = CreateRectRgn(2, 2, 37, 27);
  CombineRgn(ring, ring, inner, RGN_DIFF);
  EXPECT_TRUE(EqualRgn(update, ring));
  DeleteObject(update);
  DeleteObject(ring);
  DeleteObject(inner);
}

}  // namespace
