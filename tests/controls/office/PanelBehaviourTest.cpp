// The panel on real windows: its published defaults and stored description, the height
// rules of collapse and expand (animated or not, children hidden and shown again), closing
// with and without FreeOnClose, caption clicks and the min/max button, anchors and their
// hints, the window system's hit test for moving and sizing, the locks while the user moves
// or sizes, copies, settings, the auto-size step and the children's alignment.
#include <algorithm>
#include <set>

#include "KsqPanel.h"
#include "PanelTestSupport.h"
#include "Streaming.h"

namespace {

namespace ps = ksq_panel;
using C = TPanelCaptionValues;
using S = TPanelSharedValues;
using B = TPanelStatusBarValues;

// Hears when a component goes.
class TGoneWatch : public TComponent {
 public:
  // Without an owner the watch belongs to the test's own scope, so no form frees it.
  TGoneWatch() : TComponent(nullptr) {}
  bool Gone = false;

 protected:
  // A component sends opRemove on its destruction to those registered through FreeNotification.
  // The flag does not look at which component went, so a watch should be registered with one panel
  // only.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Gone = true;
  }
};

class PanelTest : public PanelFormTest {
 protected:
  // A panel with a visible top caption and no bevel, as the programmer's forms have them.
  TKsqPanel* CaptionPanel(int width = 160, int height = 100) {
    // Without a bevel the caption starts at the panel's edge, which the pixel positions and sizes
    // expected in the tests count on.
    auto* panel = AddPanel(8, 8, width, height);
    panel->SetBevelOuter(bvNone);
    panel->Caption()->SetVisible(true);
    return panel;
  }
  // Calls the control's message handling directly with client coordinates, so both messages have
  // been handled when it returns and no real mouse is involved.
  static void Click(TControl* c, int x, int y) {
    c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    c->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  static TPoint Centre(const TRect& r) { return TPoint(r.left + r.Width() / 2, r.top + r.Height() / 2); }
  // The first point of the body whose anchor is the one asked for.
  static TPoint FindAnchor(TCustomKsqPanel* panel, const std::string& anchor) {
    // Starts at row 0, so anchors in a top caption are found as well. A missing anchor is reported
    // as a failure that does not stop the test, which then goes on with (-1, -1).
    for (int y = 0; y < panel->Height(); ++y)
      for (int x = 0; x < panel->Width(); ++x)
        if (panel->AnchorAt(x, y) == anchor) return TPoint(x, y);
    ADD_FAILURE() << "no anchor " << anchor;
    return TPoint(-1, -1);
  }
};

TEST_F(PanelTest, PublishesItsDefaultsAndStoresFullHeight) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Panel: TKsqPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 56
    Caption.Visible = True
    Caption.Text = 'CODE buffer'
    Caption.ShadeLight = 150
    Text = 'body'
    Version = '9.9.9.9'
    FullHeight = 120
  end
end
)",
                         "Dialog.dfm");
  auto* panel = dynamic_cast<TKsqPanel*>(dialog.FindComponent("Panel"));
  ASSERT_NE(panel, nullptr);
  // Setting the height of an expanded panel also sets FullHeight, so the stored 120 can survive
  // beside a height of 56 only if it is applied after the height.
  EXPECT_EQ(panel->Height(), 56);
  EXPECT_EQ(panel->FullHeight(), 120);  // read last, directly
  // The version in the description is read without effect; the panel reports its own.
  EXPECT_EQ(panel->Version(), "1.8.1.0");
  EXPECT_EQ(panel->Text(), "body");
  EXPECT_EQ(panel->Caption()->Text(), "CODE buffer");
  EXPECT_EQ(panel->Caption()->Get<&C::ShadeLight>(), 200);  // raised to at least 200
  EXPECT_EQ(panel->Caption()->Height(), 20);
  EXPECT_EQ(panel->Caption()->Get<&C::Color>(), clHighlight);
  EXPECT_EQ(panel->Caption()->Font()->Color(), clHighlightText);
  EXPECT_EQ(panel->StatusBar()->Height(), 18);
  EXPECT_EQ(panel->StatusBar()->Font()->Name(), "Tahoma");
  EXPECT_EQ(panel->StatusBar()->Get<&B::ImageIndex>(), -1);
  EXPECT_EQ(panel->Get<&S::URLColor>(), clBlue);
  EXPECT_EQ(panel->Get<&S::CollapsColor>(), clGray);
  EXPECT_EQ(panel->Get<&S::CollapsDelay>(), 20);
  EXPECT_EQ(panel->Get<&S::ShadowOffset>(), 2);
  EXPECT_TRUE(panel->Get<&S::AutoHideChildren>());
  EXPECT_TRUE(panel->Buffered);
  EXPECT_EQ(panel->GradientDirection(), gdVertical);
  EXPECT_EQ(panel->Color(), clBtnFace);
  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("FullHeight = 120"), std::string::npos) << text;
  // Both caption colours differ from their stored defaults, so both are written.
  EXPECT_NE(text.find("Caption.Color = clHighlight"), std::string::npos) << text;
  EXPECT_NE(text.find("Caption.ColorTo = clNone"), std::string::npos) << text;
  // Neither is written back: the version at all, and URLColor because it still has its default
  // value.
  EXPECT_EQ(text.find("Version"), std::string::npos) << text;
  EXPECT_EQ(text.find("URLColor"), std::string::npos) << text;
}

TEST_F(PanelTest, HeightAndFullHeightFollowTheirRules) {
  TKsqPanel* panel = CaptionPanel(160, 100);
  EXPECT_EQ(panel->FullHeight(), 100);
  panel->SetHeight(110);
  EXPECT_EQ(panel->FullHeight(), 110);
  // FullHeight remembers the extent to return to. Only changes made while the panel is expanded
  // move it, so the 40 set below is forgotten and expanding goes back to 110.
  panel->SetCollaps(true);
  EXPECT_EQ(panel->Height(), 18);  // caption 20 - 2: what the buffer views read
  EXPECT_EQ(panel->FullHeight(), 110);
  panel->SetHeight(40);  // collapsed: FullHeight stays
  EXPECT_EQ(panel->FullHeight(), 110);
  panel->SetCollaps(false);
  EXPECT_EQ(panel->Height(), 110);
  // With the caption on the left the width is the extent.
  panel->Caption()->SetPosition(ps::cpLeft);
  // The height no longer counts here, so FullHeight keeps the 110 from before until the width is
  // set to 150.
  panel->SetHeight(90);
  EXPECT_EQ(panel->FullHeight(), 110);
  panel->SetWidth(150);
  EXPECT_EQ(panel->FullHeight(), 150);
  panel->SetCollaps(true);
  // A left caption collapses to its full 20, where a top caption gives 20 - 2 = 18.
  EXPECT_EQ(panel->Width(), 20);
  panel->SetCollaps(false);
  EXPECT_EQ(panel->Width(), 150);
  // A status bar and a shadowed border add to the collapsed extent.
  panel->Caption()->SetPosition(ps::cpTop);
  panel->StatusBar()->Set<&B::Visible>(true);
  panel->SetBorderWidth(2);
  panel->SetRepainting<&S::BorderShadow>(true);
  panel->SetCollaps(true);
  // That makes 42, or 24 more than the bare caption's 18; the status bar's default height is 18 of
  // it.
  EXPECT_EQ(panel->Height(), 20 + 18 + 2 + 4 - 2);
}

TEST_F(PanelTest, CollapseEventsComeFirstAndEndEvenWithoutAChange) {
  TKsqPanel* panel = CaptionPanel();
  // One list for all three handlers, so that the order between the events is tested and not just
  // their number.
  std::vector<std::string> events;
  panel->OnMinimize = [&](TObject*) { events.push_back("minimize"); };
  panel->OnMaximize = [&](TObject*) { events.push_back("maximize"); };
  panel->OnEndCollapsExpand = [&](TObject*) { events.push_back("end"); };
  panel->SetCollaps(false);  // its current value: still the end event
  panel->SetCollaps(true);
  panel->SetCollaps(false);
  EXPECT_EQ(events, (std::vector<std::string>{"end", "minimize", "end", "maximize", "end"}));
}

TEST_F(PanelTest, AnimationStepsPumpTellTheGroupAndBlockReentry) {
  auto* group = AddPanel<TKsqPanelGroup>(8, 8, 300, 280);
  auto* panel = new TKsqPanel(form.get());
  panel->SetParent(group);
  panel->SetBounds(0, 0, 100, 120);
  panel->Caption()->SetVisible(true);
  auto* below = new TKsqPanel(form.get());
  below->SetParent(group);
  below->SetBounds(0, 200, 100, 50);
  group->Arrange();
  // The group stacks its panels with gaps of 8, so the second one, placed at 200, moves up to 136.
  ASSERT_EQ(below->Top(), 8 + 120 + 8);
  // More than zero steps makes SetCollaps animate. It returns only when the animation has ended,
  // so the short delay keeps the test quick.
  panel->SetField<&S::CollapsSteps>(4);
  panel->SetField<&S::CollapsDelay>(1);
  panel->SetField<&S::CollapsColor>(clYellow);
  panel->SetColor(clWhite);
  std::vector<int> belowTops;
  int reentries = 0;
  // Runs inside SetCollaps at each change of size. It notes where the group has put the lower
  // panel by then and, once only, tries to toggle the panel in the middle of its animation.
  panel->OnResize = [&](TObject*) {
    belowTops.push_back(below->Top());
    // Collaps tells the new state from the first step on, and the colour has to agree with it
    // throughout, not just at the end.
    EXPECT_EQ(panel->Color(), panel->Collaps() ? clYellow : clWhite);
    // A caption button used meanwhile only gets the minimise/maximise event.
    if (panel->Animating() && reentries++ == 0) panel->SetCollaps(!panel->Collaps());
  };
  int maximized = 0;
  panel->OnMaximize = [&](TObject*) { ++maximized; };
  panel->SetCollaps(true);
  EXPECT_TRUE(panel->Collaps());
  // The one attempt made during the collapse called SetCollaps(false): it raised OnMaximize, yet
  // the panel still ends collapsed, as the checks around this one show.
  EXPECT_EQ(maximized, 1);
  EXPECT_EQ(panel->Height(), 18);
  EXPECT_EQ(panel->Color(), clYellow);
  // Every step moved the panel below: the group heard of each.
  EXPECT_GE(std::set<int>(belowTops.begin(), belowTops.end()).size(), 4u);
  // The lower panel follows the collapsed height: 8 + 18 + 8 = 34.
  EXPECT_EQ(below->Top(), 8 + 18 + 8);
  belowTops.clear();
  panel->SetCollaps(false);
  EXPECT_EQ(panel->Height(), 120);
  EXPECT_EQ(panel->Color(), clWhite);  // the colour it had
  EXPECT_EQ(below->Top(), 8 + 120 + 8);
  // Without steps nothing changes colour.
  panel->SetField<&S::CollapsSteps>(0);
  // The handler has to go first: it expects yellow on a collapsed panel, and without steps the
  // panel stays white.
  panel->OnResize = nullptr;
  panel->SetCollaps(true);
  EXPECT_EQ(panel->Color(), clWhite);
}

TEST_F(PanelTest, ChildrenTheUserHidStayHidden) {
  TKsqPanel* panel = CaptionPanel();
  auto* shown = new TPanel(form.get());
  // The form owns both children, but hiding goes by parent: only controls placed in the panel are
  // hidden with it.
  shown->SetParent(panel);
  auto* hidden = new TPanel(form.get());
  hidden->SetParent(panel);
  // Hidden before the collapse, so the panel must not count it among the children it hid itself;
  // otherwise expanding would show it.
  hidden->Hide();
  panel->SetCollaps(true);
  EXPECT_FALSE(shown->Visible());
  panel->SetCollaps(false);
  EXPECT_TRUE(shown->Visible());
  EXPECT_FALSE(hidden->Visible());
  // Twice over: the list is emptied at each expand.
  hidden->Show();
  // This time both children are visible beforehand, so both must come back; what was noted in the
  // first round must not matter.
  panel->SetCollaps(true);
  panel->SetCollaps(false);
  EXPECT_TRUE(hidden->Visible());
  panel->SetField<&S::AutoHideChildren>(false);
  panel->SetCollaps(true);
  // With AutoHideChildren off the collapse leaves the children as they are.
  EXPECT_TRUE(shown->Visible());
}

TEST_F(PanelTest, TheCloseButtonHidesOrFreesThePanelAfterItsEvent) {
  TKsqPanel* panel = CaptionPanel();
  panel->Caption()->Set<&C::CloseButton>(true);
  int closed = 0, captionClicks = 0;
  panel->OnClose = [&](TObject*) { ++closed; };
  panel->OnCaptionClick = [&](TObject*) { ++captionClicks; };
  // With a width of 160 the button spans 146 to 158 across and 2 to 14 down, so its centre is
  // (152, 8).
  const TPoint close = Centre(panel->CaptionButtonRect(TButtonKind::Close));
  EXPECT_EQ(close, TPoint(152, 8));  // (R - 12 - 2, T + 2) to (R - 2, T + 14)
  Click(panel, close.x, close.y);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(captionClicks, 0);  // the strip that takes clicks ends before the buttons

  // It has the place and size of the first panel, so the point worked out there hits its close
  // button too.
  TKsqPanel* freed = CaptionPanel();
  freed->Caption()->Set<&C::CloseButton>(true);
  freed->FreeOnClose = true;
  TGoneWatch watch;
  freed->FreeNotification(&watch);
  bool visibleInEvent = true;
  // The panel is hidden before OnClose is called, so a handler that asks sees it as no longer
  // visible.
  freed->OnClose = [&](TObject*) { visibleInEvent = freed->Visible(); };
  freed->OnCaptionClick = [&](TObject*) { ADD_FAILURE() << "nothing after the close"; };
  Click(freed, close.x, close.y);
  EXPECT_FALSE(visibleInEvent);
  EXPECT_FALSE(watch.Gone);  // not under its own mouse handler
  // The panel is freed by a message handled later. Freeing it within the click would destroy the
  // object whose handler is still running.
  ASSERT_TRUE(PumpUntil([&] { return watch.Gone; }));
  EXPECT_EQ(form->FindComponent(freed->Name()), nullptr);
}

TEST_F(PanelTest, AReleaseWaitsForTheAnimationItArrivesIn) {
  TKsqPanel* panel = CaptionPanel();
  panel->SetField<&S::CollapsSteps>(3);
  panel->SetField<&S::CollapsDelay>(1);
  TGoneWatch watch;
  panel->FreeNotification(&watch);
  bool ended = false;
  panel->OnEndCollapsExpand = [&](TObject*) { ended = true; };
  // Posted, not sent, so the message waits in the queue until the animation pumps messages. The
  // release then arrives while SetCollaps is still at work on the panel.
  PostMessageA(panel->Handle(), CM_RELEASE, 0, 0);  // taken by the animation's pump
  panel->SetCollaps(true);
  EXPECT_TRUE(ended);
  // The animation has run to its end event and the panel is still there, so the code after the
  // last step had a live object. Only pumping afterwards frees it.
  EXPECT_FALSE(watch.Gone);
  ASSERT_TRUE(PumpUntil([&] { return watch.Gone; }));
}

TEST_F(PanelTest, CaptionClicksAndTheMinMaxButtonToggleOnce) {
  TKsqPanel* panel = CaptionPanel();
  TPanelCaption* c = panel->Caption();
  c->Set<&C::CloseButton>(true);
  c->Set<&C::MinMaxButton>(true);
  int clicks = 0, doubles = 0;
  panel->OnCaptionClick = [&](TObject*) { ++clicks; };
  panel->OnCaptionDBlClick = [&](TObject*) { ++doubles; };
  const TPoint minMax = Centre(panel->CaptionButtonRect(TButtonKind::MinMax));
  // The close button keeps its place at 152; this one sits one button width of 12 further left.
  EXPECT_EQ(minMax, TPoint(140, 8));  // moved past the close button
  Click(panel, minMax.x, minMax.y);
  EXPECT_TRUE(panel->Collaps());
  Click(panel, minMax.x, minMax.y);
  EXPECT_FALSE(panel->Collaps());
  // With MinMaxCaption the button still toggles once, and the rest of the caption too.
  c->Set<&C::MinMaxCaption>(true);
  // Both rules now cover this point, the button's and the caption's. If each toggled, the panel
  // would end up expanded again and the click would seem to do nothing.
  Click(panel, minMax.x, minMax.y);
  EXPECT_TRUE(panel->Collaps());
  Click(panel, 40, 8);
  EXPECT_FALSE(panel->Collaps());
  // Three clicks on the min/max button and one on the caption. The min/max button thus counts as
  // part of the caption for this event, which the close button does not.
  EXPECT_EQ(clicks, 4);
  // Below the caption: no click of the caption, no toggle.
  Click(panel, 40, 60);
  EXPECT_EQ(clicks, 4);
  EXPECT_FALSE(panel->Collaps());
  // Only the first of the two lies in the caption, at row 8; the second, at row 60, must not
  // count.
  panel->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 8));
  panel->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 60));
  EXPECT_EQ(doubles, 1);
  // A hidden caption takes no clicks.
  c->SetVisible(false);
  // Aims at the place where the button was, so this would toggle if the hidden caption still took
  // part in hit testing.
  Click(panel, minMax.x, minMax.y);
  EXPECT_FALSE(panel->Collaps());
  EXPECT_EQ(clicks, 4);
}

TEST_F(PanelTest, AnchorsGoToTheShellOrToTheEvent) {
  RecordingShell shell;
  // The shell is set for the whole process and points to a local object, so it has to be taken out
  // again before the test returns.
  SetKsqShell(&shell);
  TKsqPanel* panel = CaptionPanel(300, 120);
  panel->SetText(
      "<A href=\"mailto:me@example.org\">mail</A> <A href=\"tool\">tool</A> "
      "<A href=\"file://C:/run.exe\">file</A>");
  std::vector<std::string> events;
  panel->OnAnchorClick = [&](TObject*, const std::string& a) { events.push_back(a); };
  // Each link goes to one receiver only: the mail address to the shell, "tool" and the file link
  // to OnAnchorClick. A link to a program file is therefore never opened by the panel itself.
  for (const char* anchor : {"mailto:me@example.org", "tool", "file://C:/run.exe"}) {
    const TPoint at = FindAnchor(panel, anchor);
    EXPECT_GE(at.y, 20);  // in the body, below the caption
    Click(panel, at.x, at.y);
  }
  SetKsqShell(nullptr);
  EXPECT_EQ(shell.Opened, (std::vector<std::string>{"mailto:me@example.org"}));
  EXPECT_EQ(events, (std::vector<std::string>{"tool", "file://C:/run.exe"}));
  // Caption anchors are found on a top caption, none on a left one.
  panel->Caption()->SetText("<A href=\"help\">help</A>");
  // The found column is combined with row 8, the middle of the caption, to ask there once more.
  EXPECT_EQ(panel->AnchorAt(FindAnchor(panel, "help").x, 8), "help");
  panel->Caption()->SetPosition(ps::cpLeft);
  EXPECT_EQ(panel->AnchorAt(8, 8), "");
}

TEST_F(PanelTest, HoveringAnAnchorShowsTheHandAndTellsEnterAndExit) {
  TKsqPanel* panel = CaptionPanel(300, 120);
  panel->SetText("<A href=\"tool\">tool</A>");
  std::vector<std::string> events;
  panel->OnAnchorEnter = [&](TObject*, const std::string& a) { events.push_back("enter " + a); };
  panel->OnAnchorExit = [&](TObject*, const std::string& a) { events.push_back("exit " + a); };
  const TPoint at = FindAnchor(panel, "tool");
  // Hovering is worked out from mouse moves: the panel compares the anchor under the point with
  // the one before and raises an event only when that changes.
  panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(panel->Cursor(), crHandPoint);
  panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 1, at.y));  // the same anchor: no new enter
  // A point clear of the short text, so the hover ends.
  panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(250, 100));
  EXPECT_EQ(panel->Cursor(), crDefault);
  // The exit event comes with an empty string, so a handler that needs the name of the anchor left
  // must remember it from the enter event.
  EXPECT_EQ(events, (std::vector<std::string>{"enter tool", "exit "}));
}

TEST_F(PanelTest, ButtonsHoverInTheirHoverColours) {
  TKsqPanel* panel = CaptionPanel();
  TPanelCaption* c = panel->Caption();
  // A caption colour unlike white and red, so the pixel read below can only come from the button.
  c->Set<&C::Color>(TColor(0x800000));
  c->Set<&C::CloseButton>(true);
  c->Set<&C::CloseButtonColor>(clWhite);
  c->Set<&C::CloseButtonHoverColor>(clRed);
  const TPoint close = Centre(panel->CaptionButtonRect(TButtonKind::Close));
  auto shot = Painted(panel);
  EXPECT_EQ(shot->Canvas()->Pixel(close.x, close.y), clWhite);
  panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(close.x, close.y));
  // Painted again after each message, as an earlier picture does not show a later state.
  shot = Painted(panel);
  EXPECT_EQ(shot->Canvas()->Pixel(close.x, close.y), clRed);
  // Sent by hand, since no real pointer leaves the panel; it has to end the hover without another
  // mouse move.
  panel->Perform(CM_MOUSELEAVE, 0, 0);
  shot = Painted(panel);
  EXPECT_EQ(shot->Canvas()->Pixel(close.x, close.y), clWhite);
}

TEST_F(PanelTest, AnchorHintsShowTheTargetBesideThePoint) {
  TKsqPanel* panel = CaptionPanel(300, 120);
  panel->SetText("<A href=\"tool\">tool</A>");
  panel->SetField<&S::AnchorHint>(true);
  // The handler gets the anchor by reference and what it leaves there becomes the hint, here "Run
  // tool".
  panel->OnAnchorHint = [](TObject*, std::string& a) { a = "Run " + a; };
  const TPoint at = FindAnchor(panel, "tool");
  THintInfo info;
  info.CursorPos = at;
  info.HintStr = "panel hint";
  // The hint record travels as a pointer in the message and is changed in place, so the results
  // are read from info itself. A result of 0 lets the hint appear.
  EXPECT_EQ(panel->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "Run tool");
  const POINT screen = panel->ClientToScreen(at);
  // CursorPos is in client coordinates but HintPos in screen coordinates, hence the conversion;
  // the hint goes 10 to the right of the point and 10 above it.
  EXPECT_EQ(info.HintPos.x, screen.x + 10);
  EXPECT_EQ(info.HintPos.y, screen.y - 10);
  // Off the anchor the record keeps the panel's own hint, so anchor hints replace it only over a
  // link.
  info.CursorPos = {250, 100};
  info.HintStr = "panel hint";
  EXPECT_EQ(panel->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "panel hint");
}

struct HitCase {
  const char* Name;
  TPoint At;  // client point
  bool CanMove, CanSize, FixedHeight, FixedWidth, Collapsed;
  LRESULT Want;
};

TEST_F(PanelTest, TheFrameHitTestMovesByTheCaptionAndSizesByTheEdges) {
  // The sizing edges are as thick as the system's window frame, which differs between systems. The
  // edge cases below therefore compute points just inside it instead of using fixed ones.
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  // A corner sizes in two directions; with one of them fixed it answers as the edge that is still
  // free, so a fixed height turns the bottom right corner into the right edge. Over the close
  // button the answer must be HTCLIENT even on a movable panel, or Windows would start a move
  // instead of delivering the click.
  const HitCase cases[] = {
      {"caption, movable", {60, 8}, true, false, false, false, false, HTCAPTION},
      {"caption, fixed", {60, 8}, false, false, false, false, false, HTCLIENT},
      {"caption over the close button", {150, 8}, true, false, false, false, false, HTCLIENT},
      {"body", {60, 50}, true, true, false, false, false, HTCLIENT},
      {"bottom right corner", {158, 98}, false, true, false, false, false, HTBOTTOMRIGHT},
      {"bottom edge", {60, 100 - frameY + 1}, false, true, false, false, false, HTBOTTOM},
      {"right edge", {160 - frameX + 1, 50}, false, true, false, false, false, HTRIGHT},
      {"corner, height fixed", {158, 98}, false, true, true, false, false, HTRIGHT},
      {"corner, width fixed", {158, 98}, false, true, false, true, false, HTBOTTOM},
      {"corner, not sizeable", {158, 98}, false, false, false, false, false, HTCLIENT},
  };
  for (const HitCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // A new panel for each case, so no setting carries over to the next one.
    TKsqPanel* panel = CaptionPanel(160, 100);
    panel->Caption()->Set<&C::CloseButton>(true);
    panel->SetField<&S::CanMove>(k.CanMove);
    panel->SetRepainting<&S::CanSize>(k.CanSize);
    panel->SetField<&S::FixedHeight>(k.FixedHeight);
    panel->SetField<&S::FixedWidth>(k.FixedWidth);
    // WM_NCHITTEST carries screen coordinates, while the table holds client points.
    const POINT screen = panel->ClientToScreen(k.At);
    EXPECT_EQ(SendMessageA(panel->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), k.Want);
    delete panel;
  }
  // Collapsed, the panel cannot be sized; an anchor in the caption is not a handle.
  TKsqPanel* panel = CaptionPanel(160, 100);
  panel->SetRepainting<&S::CanSize>(true);
  panel->SetField<&S::CanMove>(true);
  panel->SetCollaps(true);
  // Collapsed, the panel is 18 high, so this point lies in its bottom right corner. It must still
  // answer as caption: sizing is off, moving is not.
  POINT corner = panel->ClientToScreen({158, 16});
  EXPECT_EQ(SendMessageA(panel->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCAPTION);
  panel->SetCollaps(false);
  panel->Caption()->SetText("<A href=\"help\">help</A>");
  // The panel is movable, so plain caption at this point would answer HTCAPTION and a press would
  // drag the panel instead of following the link.
  const POINT link = panel->ClientToScreen({FindAnchor(panel, "help").x, 8});
  EXPECT_EQ(SendMessageA(panel->Handle(), WM_NCHITTEST, 0, MAKELPARAM(link.x, link.y)), HTCLIENT);
}

TEST_F(PanelTest, LocksHoldTheirSidesWhileTheUserMovesOrSizes) {
  TKsqPanel* panel = CaptionPanel(160, 100);
  int ended = 0;
  panel->OnEndMoveSize = [&](TObject*) { ++ended; };
  HWND h = panel->Handle();
  RECT window;
  // The window's rectangle at the start, 160 by 100 on the screen. The messages below only propose
  // rectangles and nothing applies them, so it stays the reference throughout.
  GetWindowRect(h, &window);
  // The messages Windows sends during a drag are sent by hand here, from this one to
  // WM_EXITSIZEMOVE, after which the end event is due.
  SendMessageA(h, WM_ENTERSIZEMOVE, 0, 0);
  // Sizing: the proposed rectangle is kept unless a side is locked; FullHeight follows it.
  RECT sizing{window.left, window.top, window.left + 200, window.top + 150};
  // The proposed rectangle is passed by pointer, and the panel corrects it in place.
  SendMessageA(h, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&sizing));
  EXPECT_EQ(sizing.right, window.left + 200);
  // FullHeight comes from the proposal, since the window itself is still 100 high.
  EXPECT_EQ(panel->FullHeight(), 150);
  panel->SetField<&S::FixedWidth>(true);
  panel->SetField<&S::FixedHeight>(true);
  sizing = {window.left, window.top, window.left + 200, window.top + 150};
  SendMessageA(h, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&sizing));
  // With both locks on, the proposed 200 by 150 is cut back to the window's 160 by 100.
  EXPECT_EQ(sizing.right, window.left + 160);
  EXPECT_EQ(sizing.bottom, window.top + 100);
  // Moving: a locked side goes back to where the window is, keeping the size.
  RECT moving{window.left + 30, window.top + 40, window.left + 190, window.top + 140};
  SendMessageA(h, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&moving));
  EXPECT_EQ(moving.left, window.left + 30);
  panel->SetField<&S::FixedLeft>(true);
  // Proposes a shift of 30 to the right and 40 down again. With the left side locked only the
  // shift across is undone, and the right side moves back with it so that the width stays 160.
  SendMessageA(h, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&moving));
  EXPECT_EQ(moving.left, window.left);
  EXPECT_EQ(moving.right, window.left + 160);
  EXPECT_EQ(moving.top, window.top + 40);
  panel->SetField<&S::FixedTop>(true);
  SendMessageA(h, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&moving));
  EXPECT_EQ(moving.top, window.top);
  EXPECT_EQ(moving.bottom, window.top + 100);
  SendMessageA(h, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(ended, 1);
}

TEST_F(PanelTest, CopiesTakeTheirListAndSettingsKeepTheButtons) {
  TKsqPanel* source = CaptionPanel();
  source->SetText("copied");
  source->SetField<&S::Indent>(7);  // not on the copy list
  source->SetRepainting<&S::URLColor>(clRed);
  source->SetLineSpacing(3);  // nor this
  source->FreeOnClose = true;
  source->HelpContext = 42;
  source->Caption()->Set<&C::CloseButton>(true);
  source->Caption()->SetText("caption text");  // the caption's copy leaves the text
  // Made in another place and size, so that the copied height of 100 shows against its own 50.
  TKsqPanel* copy = AddPanel(200, 8, 50, 50);
  copy->Assign(source);
  EXPECT_EQ(copy->Text(), "copied");
  EXPECT_EQ(copy->Get<&S::URLColor>(), clRed);
  EXPECT_EQ(copy->Get<&S::Indent>(), 0);
  EXPECT_EQ(copy->LineSpacing(), 0);
  EXPECT_TRUE(copy->FreeOnClose);
  EXPECT_EQ(copy->HelpContext, 42);
  EXPECT_EQ(copy->Height(), source->Height());
  EXPECT_TRUE(copy->Caption()->Get<&C::CloseButton>());
  // Text and visibility of the caption stay the target's own, although its close button was
  // copied; a copy of a panel with a caption may thus show none.
  EXPECT_EQ(copy->Caption()->Text(), "");
  EXPECT_FALSE(copy->Caption()->Visible());
  TFont font;
  // A source of an unrelated class raises an exception instead of being ignored.
  EXPECT_THROW(copy->Assign(&font), Exception);

  TKsqPanelSettings settings;
  settings.SetText("not applied");
  settings.SetCollaps(true);
  settings.Height = 77;
  settings.Color = clYellow;
  settings.SetChanging<&S::Indent>(5);
  // Both buttons are set to the opposite of what the panel has, so the checks below would notice
  // either of them being taken over.
  settings.Caption()->Set<&C::CloseButton>(false);
  settings.Caption()->Set<&C::MinMaxButton>(true);
  settings.Caption()->Set<&C::Color>(clRed);
  // Takes the look (colours, indents, border) but not the content or state: text, collapse and
  // height differ in the settings on purpose and must not arrive.
  copy->ApplySettings(&settings);
  EXPECT_EQ(copy->Color(), clYellow);
  EXPECT_EQ(copy->Get<&S::Indent>(), 5);
  EXPECT_EQ(copy->Caption()->Get<&C::Color>(), clRed);
  EXPECT_TRUE(copy->Caption()->Get<&C::CloseButton>());  // the panel's own buttons stay
  EXPECT_FALSE(copy->Caption()->Get<&C::MinMaxButton>());
  EXPECT_EQ(copy->Text(), "copied");
  EXPECT_FALSE(copy->Collaps());
  EXPECT_NE(copy->Height(), 77);
  EXPECT_EQ(copy->BorderStyle(), bsSingle);  // what new settings hold
}

TEST_F(PanelTest, AutoSizeFitsTheTextWithCaptionIndentsAndBevels) {
  TKsqPanel* panel = CaptionPanel(300, 200);
  panel->SetText("Some text");
  panel->AutoSize()->SetEnabled(true);
  // Enabling auto-size has already fitted the panel; these two are the base for the differences
  // checked below, which avoids depending on the size of the font.
  const int width = panel->Width(), height = panel->Height();
  EXPECT_LT(width, 300);
  EXPECT_LT(height, 200);
  panel->SetField<&S::Indent>(10);
  panel->SetField<&S::TopIndent>(4);
  // Run by hand after the indents: Indent widens the panel by 10 and TopIndent adds 4 to its
  // height.
  panel->AutoSizeStep();
  EXPECT_EQ(panel->Width(), width + 10);
  EXPECT_EQ(panel->Height(), height + 4);
  panel->Caption()->SetVisible(false);
  panel->AutoSizeStep();
  // Hiding the caption takes off its full height of 20, not the 18 that a collapsed panel
  // measures.
  EXPECT_EQ(panel->Height(), height + 4 - 20);
  panel->SetText("Some longer text");
  // Setting the text fits the panel by itself, without a call of AutoSizeStep.
  EXPECT_GT(panel->Width(), width + 10);
  // Only the height: the width stays.
  panel->AutoSize()->Width = false;
  // With fitting of the width switched off, a width set by hand must outlast the next change of
  // text.
  panel->SetWidth(400);
  panel->SetText("Short");
  EXPECT_EQ(panel->Width(), 400);
}

TEST_F(PanelTest, ChildrenKeepClearOfTheCaptionAndTheStatusBar) {
  TKsqPanel* panel = CaptionPanel(160, 100);
  auto* child = new TPanel(form.get());
  child->SetParent(panel);
  child->SetAlign(alClient);
  // The children's area begins at 18, two pixels less than the caption's height of 20, the same
  // extent the panel has when collapsed.
  EXPECT_EQ(child->Top(), 18);
  EXPECT_EQ(child->Height(), 100 - 18);
  panel->StatusBar()->Set<&B::Visible>(true);
  panel->Realign();
  // The status bar takes 18 at the bottom, so the child ends at 82 and is 64 high.
  EXPECT_EQ(child->Top() + child->Height(), 100 - 18);
  panel->Caption()->SetPosition(ps::cpLeft);
  panel->Realign();
  EXPECT_EQ(child->Left(), 18);
  // With the caption on the left the status bar moves to the right side: the child lies between 18
  // and 142.
  EXPECT_EQ(child->Left() + child->Width(), 160 - 18);
}

TEST_F(PanelTest, ScalingChangesTheCaptionSilently) {
  TKsqPanel* panel = CaptionPanel();
  panel->Caption()->Font()->SetSize(8);
  int changes = 0;
  // Attached after the font size is set, so it counts only what ChangeScale raises.
  panel->Caption()->OnChange = [&](TObject*) { ++changes; };
  panel->ChangeScale(3, 2);
  // Scaled by 3/2: the caption goes from 20 to 30 and its font from 8 to 12, while the change
  // event stays silent.
  EXPECT_EQ(panel->Caption()->Height(), 30);
  EXPECT_EQ(panel->Caption()->Font()->Size(), 12);
  EXPECT_EQ(changes, 0);
}

}  // namespace
