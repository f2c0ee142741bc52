// The appearance objects and the pager settings: which setters report, what Assign copies
// and refuses, the scroller's bounds, and the tab groups' reports to their collection.
#include <functional>

#include "KsqToolBar.h"
#include "VclTestSupport.h"

namespace {

// Counts an object's change reports.
template <class O>
int ReportsOf(O& object, const std::function<void()>& change) {
  // Shared with the handler by reference, so reports raised during the change are counted here.
  int reports = 0;
  object.OnChange = [&](TObject* sender) {
    // The sender has to be the object itself, even when the change was made to an object it owns,
    // as in the row that sets the steps of a tab's background.
    EXPECT_EQ(sender, &object);
    ++reports;
  };
  change();
  // The handler refers to this call's locals, so it must be gone before they are. Several rows use
  // the same object one after another, and a leftover handler would write to a dead counter.
  object.OnChange = nullptr;
  return reports;
}

using VB = ksq_toolbar::TVistaBackgroundValues;
using BA = ksq_toolbar::TButtonAppearanceValues;

// Setters fall into three kinds: those that report even when the value stays the same (the
// gradient), those that report a new value but not an equal one (the mirror), and those that store
// a value without reporting it (a button's BorderHotColor).
TEST(ToolBarAppearance, SettersReportByTheirKind) {
  struct Case {
    const char* Name;
    std::function<int()> Run;
    int Reports;
  };
  // One object serves all the rows of its type, so a row finds what the earlier rows left. The
  // mirror's "same colour" row depends on the initial 0xEDD9C8 and must stand before the row that
  // writes TColor(1).
  TGradientBackground gradient;
  TMirrorGradient mirror;
  ksq_toolbar::TVistaBackground vista;
  TVistaPageBackground page;
  TQATAppearance qat;
  ksq_toolbar::TButtonAppearance button;
  TCustomTabAppearance tab;
  TFont font;
  font.SetSize(30);
  // The rows hold lambdas that capture the objects by reference, so building the table changes
  // nothing. Handing the button a font counts as a change of the button, while resizing the font
  // it already holds does not reach the button's OnChange.
  const std::vector<Case> cases = {
      {"gradient, same colour",
       [&] { return ReportsOf(gradient, [&] { gradient.Set<&TGradientBackgroundValues::Color>(TColor(0xFFFFFF)); }); },
       1},
      {"gradient, same steps",
       [&] { return ReportsOf(gradient, [&] { gradient.Set<&TGradientBackgroundValues::Steps>(64); }); }, 1},
      {"mirror, same colour",
       [&] { return ReportsOf(mirror, [&] { mirror.Set<&TMirrorGradientValues::ColorMirror>(TColor(0xEDD9C8)); }); },
       0},
      {"mirror, new colour",
       [&] { return ReportsOf(mirror, [&] { mirror.Set<&TMirrorGradientValues::ColorMirror>(TColor(1)); }); }, 1},
      {"vista, same colour", [&] { return ReportsOf(vista, [&] { vista.Set<&VB::Color>(TColor(0xFFFFFF)); }); }, 0},
      {"page, shadow", [&] { return ReportsOf(page, [&] { page.Set<&VB::ShadowColor>(TColor(1)); }); }, 0},
      {"page, highlight", [&] { return ReportsOf(page, [&] { page.Set<&VB::HighLightColor>(TColor(1)); }); }, 0},
      {"QAT, same colour",
       [&] { return ReportsOf(qat, [&] { qat.Set<&TQATAppearanceValues::Color>(TColor(0xFFFFFF)); }); }, 0},
      {"button, BorderDownColor",
       [&] { return ReportsOf(button, [&] { button.Set<&BA::BorderDownColor>(TColor(1)); }); }, 0},
      {"button, BorderHotColor", [&] { return ReportsOf(button, [&] { button.Set<&BA::BorderHotColor>(TColor(1)); }); },
       0},
      {"button, GradientDirectionHot",
       [&] { return ReportsOf(button, [&] { button.Set<&BA::GradientDirectionHot>(ksq_toolbar::gdHorizontal); }); }, 0},
      {"button, ColorHot", [&] { return ReportsOf(button, [&] { button.Set<&BA::ColorHot>(TColor(1)); }); }, 1},
      {"button, caption font", [&] { return ReportsOf(button, [&] { button.SetCaptionFont(&font); }); }, 1},
      {"button, caption font object", [&] { return ReportsOf(button, [&] { button.CaptionFont()->SetSize(3); }); }, 0},
      {"tab, BorderColorHot",
       [&] { return ReportsOf(tab, [&] { tab.Set<&TCustomTabAppearanceValues::BorderColorHot>(TColor(1)); }); }, 0},
      {"tab, ShadowColor",
       [&] { return ReportsOf(tab, [&] { tab.Set<&TCustomTabAppearanceValues::ShadowColor>(TColor(1)); }); }, 0},
      {"tab, HighLightColorDown",
       [&] { return ReportsOf(tab, [&] { tab.Set<&TCustomTabAppearanceValues::HighLightColorDown>(TColor(1)); }); }, 0},
      {"tab, background inside",
       [&] { return ReportsOf(tab, [&] { tab.BackGround()->Set<&TGradientBackgroundValues::Steps>(64); }); }, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Run(), c.Reports) << c.Name;
}

TEST(ToolBarAppearance, InitialValuesOfTheRows) {
  TQATAppearance qat;
  EXPECT_EQ(qat.Get<&TQATAppearanceValues::FullSizeColor>(), TColor(0xE3B28D));
  EXPECT_EQ(qat.Get<&TQATAppearanceValues::FullSizeColorTo>(), TColor(0xE3B28D));
  EXPECT_EQ(qat.Get<&TQATAppearanceValues::FullSizeBorderColor>(), TColor(0xC59F81));
  // Both parts are of the same gradient type, yet their starting colours differ: the hot one
  // begins as clNone, the normal one as white.
  TToolBarAppearance toolBar;
  EXPECT_EQ(toolBar.ColorHot()->Get<&TGradientBackgroundValues::Color>(), clNone);
  EXPECT_EQ(toolBar.Color()->Get<&TGradientBackgroundValues::Color>(), TColor(0xFFFFFF));
  TVistaTextBackground text;
  EXPECT_EQ(text.Font()->Size(), 8);
  EXPECT_EQ(text.Font()->Name(), "Segoe UI");
  // TColor keeps blue in the high byte, so 0xFF0000 is pure blue, not red.
  EXPECT_EQ(text.GetText<&TVistaTextBackgroundValues::TextColor>(), TColor(0xFF0000));
}

TEST(ToolBarAppearance, AssignCopiesItsFieldsAndRefusesStrangers) {
  TQATAppearance a, b;
  // Differs from the initial 64, so the check after Assign can tell a skipped field from a copied
  // one.
  b.Set<&TQATAppearanceValues::Steps>(32);
  b.Set<&TQATAppearanceValues::Color>(TColor(7));
  b.Set<&TQATAppearanceValues::FullSizeColorTo>(TColor(8));
  // Two of the three changed fields arrive, Color and FullSizeColorTo, but there is one report:
  // Color is stored without its setter. Steps is not taken over and stays 64.
  EXPECT_EQ(ReportsOf(a, [&] { a.Assign(&b); }), 1) << "only FullSizeColorTo goes through its setter";
  EXPECT_EQ(a.Get<&TQATAppearanceValues::Steps>(), 64);
  EXPECT_EQ(a.Get<&TQATAppearanceValues::Color>(), TColor(7));

  ksq_toolbar::TButtonAppearance button;
  TGradientBackground gradient;
  TFont font;
  button.Set<&BA::Color>(TColor(3));
  // A button and a plain gradient ignore a source of a foreign class and keep their values; the
  // classes in the loop below raise an exception for the same source.
  EXPECT_NO_THROW(button.Assign(&font));
  EXPECT_NO_THROW(gradient.Assign(&font));
  EXPECT_EQ(button.Get<&BA::Color>(), TColor(3));
  TMirrorGradient mirror;
  TContainerAppearance container;
  TCaptionAppearance caption;
  ksq_toolbar::TVistaBackground vista;
  TKsqPageCaption pageCaption;
  TGroupAppearance group;
  for (TPersistent* target :
       std::initializer_list<TPersistent*>{&mirror, &container, &caption, &vista, &pageCaption, &group})
    EXPECT_THROW(target->Assign(&font), Exception) << target->ClassName();

  ksq_toolbar::TButtonAppearance other;
  other.Set<&BA::GradientDirectionDown>(ksq_toolbar::gdHorizontal);
  other.Set<&BA::BorderHotColor>(TColor(9));
  button.Assign(&other);
  EXPECT_EQ(button.Get<&BA::GradientDirectionDown>(), ksq_toolbar::gdVertical) << "per-state directions stay";
  // Copied although its own setter never reports, so a missing report says nothing about whether
  // Assign takes a field.
  EXPECT_EQ(button.Get<&BA::BorderHotColor>(), TColor(9));

  TGroupAppearance source;
  source.ToolBarAppearance()->Set<&TToolBarAppearanceValues::BorderColor>(TColor(5));
  source.TabAppearance()->Set<&TCustomTabAppearanceValues::TextColor>(TColor(6));
  group.Assign(&source);
  // The group's Assign passes on the tab appearance but leaves the toolbar appearance alone:
  // BorderColor 5 in the source does not replace clNone here.
  EXPECT_EQ(group.ToolBarAppearance()->Get<&TToolBarAppearanceValues::BorderColor>(), clNone);
  EXPECT_EQ(group.TabAppearance()->Get<&TCustomTabAppearanceValues::TextColor>(), TColor(6));

  TKTBTabSettings s1, s2;
  s2.Set<&TKTBTabSettingsValues::Spacing>(9);
  s2.Set<&TKTBTabSettingsValues::LeftMargin>(7);
  s1.Assign(&s2);
  // Spacing keeps its initial 4 although the source holds 9, while LeftMargin takes the source's
  // 7.
  EXPECT_EQ(s1.Get<&TKTBTabSettingsValues::Spacing>(), 4);
  EXPECT_EQ(s1.Get<&TKTBTabSettingsValues::LeftMargin>(), 7);
}

TEST(ToolBarAppearance, AssigningItselfChangesNothing) {
  TCaptionAppearance caption;
  ksq_toolbar::TVistaBackground vista;
  TCustomTabAppearance tab;
  TGroupAppearance group;
  // Assigning an object to itself must stay silent, or listeners would react to a change that did
  // not happen.
  EXPECT_EQ(ReportsOf(caption, [&] { caption.Assign(&caption); }), 0);
  EXPECT_EQ(ReportsOf(vista, [&] { vista.Assign(&vista); }), 0);
  EXPECT_EQ(ReportsOf(tab, [&] { tab.Assign(&tab); }), 0);
  EXPECT_EQ(ReportsOf(group, [&] { group.Assign(&group); }), 0);
}

TEST(ToolBarAppearance, SystemFontRenamesWhenTurnedOn) {
  TGroupAppearance group;
  group.Font()->SetName("Courier New");
  group.SetSystemFont(false);
  EXPECT_EQ(group.Font()->Name(), "Courier New");
  // Turning it on overwrites the name set by hand; turning it off above left that name alone.
  group.SetSystemFont(true);
  EXPECT_EQ(group.Font()->Name(), "Segoe UI");
}

TEST(ToolBarPagerSettings, ScrollerKeepsItsBounds) {
  TKTBTabScroller scroller;
  EXPECT_FALSE(scroller.CanScrollBack());
  EXPECT_FALSE(scroller.CanScrollForward());
  // Below the lowest bound of 0, so it is refused and the old value stays.
  scroller.SetHighest(-1);
  EXPECT_EQ(scroller.Highest(), 0);
  scroller.SetHighest(10);
  // Above the highest bound of 10, so it is refused too: the bounds may not cross.
  scroller.SetLowest(11);
  EXPECT_EQ(scroller.Lowest(), 0);
  // The position is not held to the bounds: -50 is kept although the range is 0 to 10, and forward
  // scrolling is possible from there.
  scroller.SetCurrent(-50);
  EXPECT_EQ(scroller.Current(), -50);
  EXPECT_TRUE(scroller.CanScrollForward());
}

// The hook reads every item's appearance: a new item has its appearance before its first
// report.
TEST(ToolBarPagerSettings, TabGroupsReportToTheirHook) {
  TTabGroups groups;
  int reports = 0;
  // Runs while Add is still at work, before the caller has the item. A failed ASSERT leaves this
  // lambda, not the test.
  groups.OnChange = [&](TTabGroups* g) {
    ++reports;
    for (int i = 0; i < g->Count(); ++i) ASSERT_NE(g->Items(i)->GroupAppearance(), nullptr);
  };
  TTabGroupItem* item = groups.Add();
  EXPECT_EQ(reports, 3) << "image index, start and end index; the empty caption reports nothing";
  reports = 0;
  // One change on the item's appearance and one on the tab appearance nested in it; each climbs to
  // the collection as a single report.
  item->GroupAppearance()->Set<&TGroupAppearanceValues::Color>(TColor(1));
  item->GroupAppearance()->TabAppearance()->Set<&TCustomTabAppearanceValues::TextColor>(TColor(1));
  EXPECT_EQ(reports, 2);
  item->GroupAppearance()->Font()->SetSize(20);
  EXPECT_EQ(reports, 2) << "the font object reports nothing";
  item->Set<&TTabGroupItemValues::Caption>("File");
  // The same caption again reports nothing, so the count goes from 2 to 3, not 4.
  item->Set<&TTabGroupItemValues::Caption>("File");
  EXPECT_EQ(reports, 3);
  TTabGroupItem* copy = groups.Add();
  // Set before Assign, so that a copied alignment would show by replacing taCenter.
  copy->Set<&TTabGroupItemValues::CaptionAlignment>(taCenter);
  copy->Assign(item);
  EXPECT_EQ(copy->Get<&TTabGroupItemValues::Caption>(), "File");
  EXPECT_EQ(copy->Get<&TTabGroupItemValues::CaptionAlignment>(), taCenter) << "not copied";
}

TEST(ToolBarLists, CheckedAccessRaisesPastTheEnd) {
  TDbgList list;
  int a = 1;
  list.Add(&a);
  EXPECT_EQ(list.GetItem(0), &a);
  // Caught by hand rather than with EXPECT_THROW because the message is compared: reading and
  // writing have different texts. ADD_FAILURE is reached when nothing is raised.
  try {
    list.GetItem(1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds in list read access");
  }
  try {
    // Index 1 equals the count of a list of one, and writing there raises instead of appending.
    list.SetItem(1, &a);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds in list write access");
  }
  // A negative index is refused as well, with the list's own exception class.
  EXPECT_THROW(list.GetItem(-1), EListError);
}

}  // namespace
