// The toolbar styler: its initial values, what each setter broadcasts, the hooks of its
// owned objects, the menu-styler link, linking and the broadcast's walk (controls unlinked
// or freed meanwhile), its release of the controls while whole, and Assign.
#include <functional>

#include "KsqToolBarStylers.h"
#include "ToolBarTestSupport.h"
#include "VclTestSupport.h"

namespace {

using V = TToolBarStylerValues;

// The form owns both the styler and the receiver, so the raw pointers here free nothing. A test
// may delete either one early, because a component that dies takes itself off its owner's list.
// From then on the fixture's pointer dangles and must not be used.
class ToolBarStylerTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    owner = std::make_unique<TForm>(nullptr);
    styler = new TCustomKsqToolBarStyler(owner.get());
    // Built after the styler because it takes the styler and links itself to it, so every test
    // starts with one linked control.
    receiver = new TRecordingReceiver(owner.get(), styler);
  }
  void TearDown() override {
    // The form goes first, taking the components it still owns with it, while whatever VclTest set
    // up is still in place.
    owner.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> owner;
  TCustomKsqToolBarStyler* styler = nullptr;
  TRecordingReceiver* receiver = nullptr;
};

TEST_F(ToolBarStylerTest, StartsWithTheInitialValues) {
  const V& v = styler->Values();
  EXPECT_TRUE(v.BackGroundTransparent);
  EXPECT_EQ(v.BackGroundDisplay, bdTile);
  EXPECT_EQ(v.DragGripStyle, dsDots);
  EXPECT_FALSE(v.TransparentToolBars);
  EXPECT_TRUE(v.RoundedFrame);
  EXPECT_EQ(v.RightHandleColor, TColor(0x9E9E9E));
  EXPECT_EQ(v.RightHandleColorHot, TColor(0xD2BDB6));
  EXPECT_EQ(v.RightHandleColorTo, TColor(0));
  // TColor keeps blue in the high byte and red in the low one: 0x76C1FF is red 0xFF, green 0xC1,
  // blue 0x76, a light orange.
  EXPECT_EQ(v.RightHandleColorDown, TColor(0x76C1FF));
  EXPECT_EQ(v.RightHandleColorDownTo, TColor(0x2DA0FF));
  EXPECT_EQ(v.FloatingWindowBorderWidth, 2);
  EXPECT_EQ(v.FloatingWindowBorderColor, TColor(0x6D6D6D));
  EXPECT_EQ(v.ToolBarBevel, bvNone);
  EXPECT_FALSE(v.ShowToolBarBevel);
  EXPECT_EQ(v.BorderColor, clNone);
  EXPECT_EQ(v.BorderColorHot, clNone);
  EXPECT_EQ(v.ChildStyle, tsOffice2003Blue);
  EXPECT_TRUE(v.SystemFont);
  EXPECT_FALSE(v.QATDeepCurve);
  EXPECT_EQ(styler->ColorHot()->Get<&TGradientBackgroundValues::Color>(), clNone);
  EXPECT_EQ(styler->Color()->Get<&TGradientBackgroundValues::Steps>(), 64);
  // With no menu styler linked, the active one falls back to the styler's own internal one.
  EXPECT_EQ(styler->ActiveMenuStyler(), styler->InternalMenuStyler());
  EXPECT_EQ(styler->InternalMenuStyler()->Name(), "InternalMenuStyler");
  // Wine exports GetLocaleInfoEx: the Vista rule's name.
  EXPECT_EQ(styler->Font()->Name(), "Segoe UI");
  EXPECT_EQ(styler->CaptionFont()->Name(), "Segoe UI");
  EXPECT_TRUE(styler->BackGround()->Empty());
}

// Where the system is older than Vista (the probe asks a module without the export), every
// font under the system-font rule starts as "Tahoma".
TEST_F(ToolBarStylerTest, BeforeVistaTheSystemFontsAreTahoma) {
  // user32 does not export GetLocaleInfoEx, so the probe answers as an older system would. It has
  // to be set before the styler below is built, since the names are checked as initial values.
  SetVistaProbeModule(GetModuleHandleA("user32"));
  // Puts the probe back however the scope is left, or later tests that expect "Segoe UI" would see
  // "Tahoma". Being declared before the styler, it runs after the styler is destroyed.
  TScopeGuard restore([] { SetVistaProbeModule(nullptr); });
  TCustomKsqToolBarStyler older(nullptr);
  EXPECT_EQ(older.Font()->Name(), "Tahoma");
  EXPECT_EQ(older.CaptionFont()->Name(), "Tahoma");
  EXPECT_EQ(older.ButtonAppearance()->CaptionFont()->Name(), "Tahoma");
  EXPECT_EQ(older.PagerCaption()->Font()->Name(), "Tahoma");
  EXPECT_EQ(older.TabAppearance()->Font()->Name(), "Tahoma");
  EXPECT_EQ(older.GroupAppearance()->Font()->Name(), "Tahoma");
}

// One setter applied twice: with the value it holds, then with a new one.
struct SetterCase {
  const char* Name;
  std::function<void(TCustomKsqToolBarStyler*)> Same, Other;
  // The kinds expected from each call, in order of arrival; an empty list means that the setter
  // must stay silent.
  std::vector<int> SameKinds, OtherKinds;
};

TEST_F(ToolBarStylerTest, EachSetterBroadcastsItsKind) {
  TBitmap bitmap;
  TFont font;
  // The rows show three behaviours. Most plain values broadcast only when they change;
  // RoundedFrame broadcasts either way, and AutoThemeAdapt and SystemFont not at all. Setters that
  // take an object broadcast even for the object already held, except DragGripImage, which is
  // silent. The rows share one styler that is never reset, so each Same call relies on the initial
  // value (2 for FloatingWindowBorderWidth), and a second row for one property would have to start
  // from the first row's Other value. The word template is needed because s has a deduced type
  // inside these lambdas.
  const std::vector<SetterCase> cases = {
      {"RightHandleColor",
       [](auto* s) { s->template Set<&V::RightHandleColor>(TColor(0x9E9E9E)); },
       [](auto* s) { s->template Set<&V::RightHandleColor>(TColor(1)); },
       {},
       {2}},
      {"BackGroundDisplay",
       [](auto* s) { s->template Set<&V::BackGroundDisplay>(bdTile); },
       [](auto* s) { s->template Set<&V::BackGroundDisplay>(bdStretch); },
       {},
       {1}},
      {"BackGroundTransparent",
       [](auto* s) { s->template Set<&V::BackGroundTransparent>(true); },
       [](auto* s) { s->template Set<&V::BackGroundTransparent>(false); },
       {},
       {1}},
      {"DragGripStyle",
       [](auto* s) { s->template Set<&V::DragGripStyle>(dsDots); },
       [](auto* s) { s->template Set<&V::DragGripStyle>(dsNone); },
       {},
       {5}},
      {"ToolBarBevel",
       [](auto* s) { s->template Set<&V::ToolBarBevel>(bvNone); },
       [](auto* s) { s->template Set<&V::ToolBarBevel>(bvRaised); },
       {},
       {2}},
      {"FloatingWindowBorderWidth",
       [](auto* s) { s->template Set<&V::FloatingWindowBorderWidth>(2); },
       [](auto* s) { s->template Set<&V::FloatingWindowBorderWidth>(-3); },
       {},
       {2}},
      {"RoundedFrame",
       [](auto* s) { s->template Set<&V::RoundedFrame>(true); },
       [](auto* s) { s->template Set<&V::RoundedFrame>(false); },
       {2},
       {2}},
      {"AutoThemeAdapt",
       [](auto* s) { s->template Set<&V::AutoThemeAdapt>(false); },
       [](auto* s) { s->template Set<&V::AutoThemeAdapt>(true); },
       {},
       {}},
      {"SystemFont", [](auto* s) { s->SetSystemFont(true); }, [](auto* s) { s->SetSystemFont(false); }, {}, {}},
      {"BackGround",
       [&](auto* s) { s->SetBackGround(&bitmap); },
       [&](auto* s) { s->SetBackGround(&bitmap); },
       {1},
       {1}},
      {"Font", [&](auto* s) { s->SetFont(s->Font()); }, [&](auto* s) { s->SetFont(&font); }, {1}, {1}},
      {"CaptionFont",
       [&](auto* s) { s->SetCaptionFont(s->CaptionFont()); },
       [&](auto* s) { s->SetCaptionFont(&font); },
       {2},
       {2}},
      {"RightHandleImage",
       [&](auto* s) { s->SetRightHandleImage(&bitmap); },
       [&](auto* s) { s->SetRightHandleImage(&bitmap); },
       {2},
       {2}},
      {"DragGripImage",
       [&](auto* s) { s->SetDragGripImage(&bitmap); },
       [&](auto* s) { s->SetDragGripImage(&bitmap); },
       {},
       {}},
      {"KsqMenuStyler",
       [](auto* s) { s->SetKsqMenuStyler(nullptr); },
       [](auto* s) { s->SetKsqMenuStyler(nullptr); },
       {6},
       {6}},
  };
  for (const SetterCase& c : cases) {
    // Cleared before each of the two calls, so that a kind left from the previous one cannot pass
    // for this one's.
    receiver->Kinds.clear();
    c.Same(styler);
    EXPECT_EQ(receiver->Kinds, c.SameKinds) << c.Name << " with the value it holds";
    receiver->Kinds.clear();
    c.Other(styler);
    EXPECT_EQ(receiver->Kinds, c.OtherKinds) << c.Name << " with a new value";
  }
}

TEST_F(ToolBarStylerTest, OwnedObjectsReportThroughTheirHooks) {
  struct HookCase {
    const char* Name;
    std::function<void()> Change;
    // What the receiver must hear from this one change, in order; empty when the change is not
    // passed on.
    std::vector<int> Kinds;
  };
  TVistaGradientBackground other;
  // The first row copies this value into the styler's Color, and the second sets the same value
  // again and still expects a broadcast. That proves the gradient's setter reports without
  // comparing, and it makes the order of those two rows matter.
  other.Set<&TGradientBackgroundValues::ColorTo>(TColor(0x123456));
  // A change inside an owned object reaches the receiver as the kind of the part it belongs to:
  // Steps of the tab appearance's BackGround arrives as 10, just like the tab's own TextColor. The
  // rows with an empty list are changes the styler does not pass on. A font changed in place is
  // one of them, while SetFont broadcasts 1.
  const std::vector<HookCase> cases = {
      {"Color assigned", [&] { styler->SetColor(&other); }, {}},
      {"Color.ColorTo, unchanged",
       [&] { styler->Color()->Set<&TGradientBackgroundValues::ColorTo>(TColor(0x123456)); },
       {2}},
      {"DockColor.Steps", [&] { styler->DockColor()->Set<&TGradientBackgroundValues::Steps>(3); }, {2}},
      {"ColorHot.Color", [&] { styler->ColorHot()->Set<&TGradientBackgroundValues::Color>(TColor(5)); }, {}},
      {"ButtonAppearance.Color",
       [&] { styler->ButtonAppearance()->Set<&ksq_toolbar::TButtonAppearanceValues::Color>(TColor(5)); },
       {}},
      {"CaptionAppearance",
       [&] { styler->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionColor>(clRed); },
       {2}},
      {"ContainerAppearance",
       [&] { styler->ContainerAppearance()->Set<&TContainerAppearanceValues::Line3D>(false); },
       {4}},
      {"GlowButtonAppearance", [&] { styler->GlowButtonAppearance()->SetColorHot(TColor(7)); }, {7}},
      {"CompactGlowButtonAppearance", [&] { styler->CompactGlowButtonAppearance()->SetColorDown(TColor(7)); }, {7}},
      {"PagerCaption", [&] { styler->PagerCaption()->Set<&ksq_toolbar::TVistaBackgroundValues::Color>(clRed); }, {11}},
      {"TabAppearance", [&] { styler->TabAppearance()->Set<&TCustomTabAppearanceValues::TextColor>(clRed); }, {10}},
      {"TabAppearance.BackGround",
       [&] { styler->TabAppearance()->BackGround()->Set<&TGradientBackgroundValues::Steps>(9); },
       {10}},
      {"PageAppearance", [&] { styler->PageAppearance()->Set<&ksq_toolbar::TVistaBackgroundValues::Steps>(9); }, {10}},
      {"GroupAppearance", [&] { styler->GroupAppearance()->Set<&TGroupAppearanceValues::TextColor>(clRed); }, {10}},
      {"QATAppearance", [&] { styler->QATAppearance()->Set<&TQATAppearanceValues::Steps>(9); }, {12}},
      {"Font object directly", [&] { styler->Font()->SetSize(20); }, {}},
  };
  for (const HookCase& c : cases) {
    receiver->Kinds.clear();
    c.Change();
    EXPECT_EQ(receiver->Kinds, c.Kinds) << c.Name;
  }
  EXPECT_EQ(styler->Color()->Get<&TGradientBackgroundValues::ColorTo>(), TColor(0x123456)) << "copied, not replaced";
}

TEST_F(ToolBarStylerTest, SystemFontRenamesOnlyWhenTurnedOn) {
  // SystemFont starts true, so it is turned off first; otherwise the later call with true would be
  // no change.
  styler->SetSystemFont(false);
  TFont font;
  font.SetName("Courier New");
  styler->SetFont(&font);
  // Repeating false must leave the chosen name alone; only the step from false to true renames the
  // fonts.
  styler->SetSystemFont(false);
  EXPECT_EQ(styler->Font()->Name(), "Courier New");
  styler->SetSystemFont(true);
  EXPECT_EQ(styler->Font()->Name(), "Segoe UI");
  EXPECT_EQ(styler->CaptionFont()->Name(), "Segoe UI");
}

TEST_F(ToolBarStylerTest, ALinkedMenuStylerRulesUntilItGoes) {
  auto* menuStyler = new TKsqMenuStyler(owner.get());
  receiver->Kinds.clear();
  styler->SetKsqMenuStyler(menuStyler);
  EXPECT_EQ(styler->ActiveMenuStyler(), menuStyler);
  // The styler must notice this death and drop its pointer, or ActiveMenuStyler would return a
  // freed object.
  delete menuStyler;
  EXPECT_EQ(styler->KsqMenuStyler(), nullptr);
  EXPECT_EQ(styler->ActiveMenuStyler(), styler->InternalMenuStyler());
  // One 6 comes from linking and the other from the menu styler's deletion, since the active menu
  // styler changed both times.
  EXPECT_EQ(receiver->Kinds, (std::vector<int>{6, 6}));
}

TEST_F(ToolBarStylerTest, LinksKeepDuplicatesAndFreedControlsLeave) {
  styler->LinkControl(nullptr);
  styler->LinkControl(receiver);
  // The null link is ignored and the receiver now stands in the list twice: once from its
  // construction, once from the call above.
  EXPECT_EQ(styler->LinkedControls().size(), 2u);
  // Takes out one entry, not every entry for that control, so links and unlinks have to balance.
  styler->UnlinkControl(receiver);
  EXPECT_EQ(styler->LinkedControls(), std::vector<TComponent*>{receiver});
  delete receiver;
  EXPECT_TRUE(styler->LinkedControls().empty());
  styler->BroadcastChange(2);  // nothing linked: nothing happens
}

// A receiver that, at its turn, unlinks or frees a later one: that one is not reached, and
// nothing raises.
TEST_F(ToolBarStylerTest, ABroadcastVisitsOnlyControlsStillLinkedAtTheirTurn) {
  // The list is now receiver, second, third, and the broadcast walks it in that order. The
  // handlers below change the list during the walk.
  auto* second = new TRecordingReceiver(owner.get(), styler);
  auto* third = new TRecordingReceiver(owner.get(), styler);
  receiver->OnChanged = [&](int) { styler->UnlinkControl(second); };
  second->OnChanged = [&](int) { ADD_FAILURE() << "an unlinked control was told"; };
  third->OnChanged = [&](int) { new TRecordingReceiver(owner.get(), styler); };  // joins for the next change
  EXPECT_NO_THROW(styler->BroadcastChange(2));
  EXPECT_EQ(third->Kinds, std::vector<int>{2});
  // The receiver, third and the one third created; second is unlinked but still alive, owned by
  // the form.
  EXPECT_EQ(styler->LinkedControls().size(), 3u);

  // Freed mid-broadcast before its turn.
  auto* doomed = new TRecordingReceiver(owner.get(), styler);
  doomed->OnChanged = [&](int) { ADD_FAILURE() << "a freed control was told"; };
  receiver->OnChanged = nullptr;
  // Replaces the handler that created a receiver, so this time the list only shrinks. The doomed
  // control was linked last and is therefore still waiting for its turn when third frees it.
  third->OnChanged = [&](int) { delete doomed; };
  EXPECT_NO_THROW(styler->BroadcastChange(5));
  // Never cleared between the two broadcasts, so the 2 from the first is still there.
  EXPECT_EQ(third->Kinds, (std::vector<int>{2, 5}));
  // Back to three, because the freed control took its own link away.
  EXPECT_EQ(styler->LinkedControls().size(), 3u);
}

// The controls hear of the end while the styler is still whole: they may read it.
TEST_F(ToolBarStylerTest, DestructionReleasesControlsWhileTheStylerIsWhole) {
  auto* other = new TRecordingReceiver(owner.get(), styler);
  // Starts as a colour the styler does not hold in ColorTo, so reading clBtnFace below proves that
  // the handler ran and read a live object.
  TColor seen = clNone;
  receiver->OnReleased = [&](TCustomKsqToolBarStyler* s) {
    seen = s->Color()->Get<&TGradientBackgroundValues::ColorTo>();
    // This control is linked after the receiver and not yet released, so the styler's walk must
    // cope with an entry vanishing ahead of it.
    delete other;  // one released may free another
    other = nullptr;
  };
  delete styler;
  EXPECT_EQ(receiver->Releases, 1);
  EXPECT_EQ(seen, clBtnFace);
  // The control's own pointer is cleared too, so it cannot reach the dead styler later.
  EXPECT_EQ(receiver->Styler(), nullptr);
}

TEST_F(ToolBarStylerTest, AssignCopiesItsListAndNothingElse) {
  // A local without an owner, freed at the end of the scope. Each value set below differs from the
  // initial one, so copied and uncopied values can be told apart.
  TCustomKsqToolBarStyler source(nullptr);
  source.Set<&V::DragGripStyle>(dsDoubleLine);
  source.Set<&V::FloatingWindowBorderColor>(TColor(0x111111));
  source.Set<&V::FloatingWindowBorderWidth>(5);
  source.Set<&V::BackGroundDisplay>(bdCenter);
  source.Set<&V::RightHandleColor>(TColor(0x222222));
  source.Set<&V::BorderColor>(TColor(0x333333));
  source.Set<&V::RoundedFrame>(false);
  source.Color()->Set<&TGradientBackgroundValues::Color>(TColor(0x444444));
  source.CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionColor>(TColor(0x555555));
  source.GlowButtonAppearance()->SetColor(TColor(0x666666));
  receiver->Kinds.clear();
  styler->Assign(&source);
  const V& v = styler->Values();
  EXPECT_EQ(v.DragGripStyle, dsDoubleLine);
  EXPECT_EQ(v.FloatingWindowBorderColor, TColor(0x111111));
  EXPECT_EQ(v.FloatingWindowBorderWidth, 5);
  EXPECT_EQ(v.BackGroundDisplay, bdCenter);
  EXPECT_EQ(styler->Color()->Get<&TGradientBackgroundValues::Color>(), TColor(0x444444));
  EXPECT_EQ(styler->CaptionAppearance()->Get<&TCaptionAppearanceValues::CaptionColor>(), TColor(0x555555));
  EXPECT_EQ(v.RightHandleColor, TColor(0x9E9E9E)) << "not copied";
  EXPECT_EQ(v.BorderColor, clNone) << "not copied";
  EXPECT_TRUE(v.RoundedFrame) << "not copied";
  EXPECT_NE(styler->GlowButtonAppearance()->Color(), TColor(0x666666)) << "not copied";
  // Through setters: display (1), grip (5), both border values (2, 2).
  EXPECT_EQ(receiver->Kinds, (std::vector<int>{1, 5, 2, 2}));

  receiver->Kinds.clear();
  styler->Assign(styler);
  EXPECT_TRUE(receiver->Kinds.empty()) << "assigning itself changes nothing";
  TFont font;
  // The call compiles with a TFont, so a source of the wrong class can be refused only at run
  // time, by raising.
  EXPECT_THROW(styler->Assign(&font), Exception);
}

}  // namespace
