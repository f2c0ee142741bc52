// The ribbon pager: a titled pager ("document - application") with a tab group and pages of
// toolbars, a narrow one whose tabs are scrolled a screen on, and a small pager in each of
// the ten office looks. "pager_sample --style NAME" picks the look of every pager but the
// small ones (bsOffice2007Luna when not given); "--bmp FILE" paints the client area into a
// bitmap and exits. "--mdi" makes the form an MDI frame under the titled pager with a
// maximized child (its buttons right of the tabs); "--minimized" collapses the titled pager
// and opens its pop-up below the tabs. Bare, it stays up for screenshots. Without "--mdi",
// at the bottom a page of three groups of glow buttons on a pager "--width N" wide (800
// when not given): narrower, the groups shrink their buttons and then go compact from the
// right; "--open" opens the rightmost compact group. The pointer rests on the first group's
// caption option button, so group and button glow; a click on one of their buttons names it
// in the form's title. "--ini FILE" stores that pager's and its
// groups' layout in the INI file at exit.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KsqToolBarUnit.h"
#include "Forms.h"
#include "KsqPageScrollButton.h"
#include "KsqToolBarPager.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleSupport.h"

namespace {

// The pager with its loading step reachable, as a stored form would run it.
class TSamplePager : public TKsqToolBarPager {
 public:
  using TKsqToolBarPager::Loaded;
  using TKsqToolBarPager::TKsqToolBarPager;
};

TSamplePager* MakePager(TForm* form, TCustomKsqToolBarStyler* styler, const TRect& bounds) {
  auto* pager = new TSamplePager(form);
  pager->SetAlign(alNone);
  pager->SetParent(form);
  pager->SetBoundsRect(bounds);
  pager->SetToolBarStyler(styler);
  return pager;
}

TKsqToolBarOfficeStyler* Styler(TForm* form, TToolBarStyle style) {
  auto* styler = new TKsqToolBarOfficeStyler(form);
  styler->SetStyle(style);
  return styler;
}

TSamplePager* BuildTitled(TForm* form, TToolBarStyle style, TImageList* images) {
  TSamplePager* pager = MakePager(form, Styler(form, style), TRect(0, 0, 800, 149));
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Blink.asm - Quillon");
  pager->SetImages(images);
  TKsqPage* home = AddSamplePage(form, pager, "Home", "H");
  AddSampleGroup(form, home, images, "Device", {"Read", "Write", "Verify"});
  AddSampleGroup(form, home, images, "Memory", {"Erase", "Blank"});
  TKsqPage* build = AddSamplePage(form, pager, "Assemble", "A");
  WithKeyTips(AddSampleGlowGroup(form, build, images, "Source", {"Open", "Assemble"}), {"O", "A"});
  AddSamplePage(form, pager, "View", "V")->SetImageIndex(1);
  AddSamplePage(form, pager, "Fuses", "F");
  AddSamplePage(form, pager, "Lock bits", "L");
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::Caption>("Chip");
  group->Set<&TTabGroupItemValues::TabIndexStart>(3);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(4);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  pager->SetHotTab(2);
  return pager;
}

// Two children of the frame, the second maximized.
void AddMDIChildren(TForm* frame) {
  for (const char* caption : {"Blink.asm", "Fuses.asm"}) {
    auto* child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->SetColor(clWhite);
    child->Show();
  }
  frame->ActiveMDIChild()->SetWindowState(wsMaximized);
}

TKsqToolBarPager* BuildScrolled(TForm* form, TToolBarStyle style) {
  TSamplePager* pager = MakePager(form, Styler(form, style), TRect(0, 159, 360, 308));
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Scrolled tabs");
  pager->SetShowNonSelectedTabs(true);
  const std::pair<const char*, const char*> pages[] = {
      {"Project", "P"}, {"Device", "D"}, {"Buffer", "B"},    {"Options", "O"}, {"Serial", "SE"}, {"Script", "SC"},
      {"Log", "L"},     {"Help", "H"},   {"Settings", "ST"}, {"About", "A"},   {"Tools", "T"},   {"Window", "W"},
  };
  for (auto [name, keyTip] : pages) AddSamplePage(form, pager, name, keyTip);
  pager->Loaded();
  pager->SetActivePageIndex(5);
  return pager;
}

// Each look on a small pager without caption band.
void BuildLooks(TForm* form) {
  int i = 0;
  for (auto [name, style] : kSampleStyles) {
    const int left = 370 + (i % 2) * 220, top = 159 + (i / 2) * 80;
    TSamplePager* pager = MakePager(form, Styler(form, style), TRect(left, top, left + 215, top + 76));
    pager->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false);
    pager->TabSettings()->Set<&TKTBTabSettingsValues::StartMargin>(4);
    AddSamplePage(form, pager, std::string(name).substr(2), "L");
    AddSamplePage(form, pager, "Tab", "T");
    pager->Loaded();
    pager->SetActivePageIndex(0);
    ++i;
  }
}

std::vector<TKsqCustomToolBar*> BuildFitting(TForm* form, TToolBarStyle style, TImageList* images) {
  TSamplePager* pager = MakePager(form, Styler(form, style), TRect(0, 565, 800, 714));
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Groups fitting the width");
  TKsqPage* page = AddSamplePage(form, pager, "Program", "P");
  AddSamplePage(form, pager, "Verify", "V");
  pager->Loaded();
  pager->SetActivePageIndex(0);
  TKsqCustomToolBar* device =
      AddSampleGlowGroup(form, page, images, "Device", {"Read chip", "Write chip", "Verify chip", "Auto"});
  TKsqCustomToolBar* memory =
      AddSampleGlowGroup(form, page, images, "Memory", {"Erase all", "Blank check", "Fill buffer", "Checksum"});
  TKsqCustomToolBar* protect =
      AddSampleGlowGroup(form, page, images, "Protect", {"Lock bits", "Fuse bytes", "Signature", "Security"});
  return {WithKeyTips(device, {"R", "W", "V", "U"}), WithKeyTips(memory, {"E", "B", "FB", "C"}),
          WithKeyTips(protect, {"L", "FU", "S", "Y"})};
}

// The pager's keys and each group's section go into the INI file as they are freed.
void StoreLayoutIn(const std::string& ini, const std::vector<TKsqCustomToolBar*>& groups) {
  std::vector<TPersistence*> stores;
  for (TKsqCustomToolBar* group : groups) stores.push_back(group->Persistence());
  stores.push_back(static_cast<TKsqToolBarPager*>(groups.front()->Parent()->Parent())->Persistence());
  stores.back()->SetSection("Pager");
  for (TPersistence* store : stores) {
    store->SetLocation(plIniFile);
    store->SetKey(ini);
    store->SetEnabled(true);
  }
}

// The pointer on the group's caption option button, or on the group when it shows none.
void PointAt(TKsqCustomToolBar* group) {
  TRect r = group->GetCaptionOptionButtonRect();
  if (r.left < 0) r = group->ClientRect();
  const POINT p = group->ClientToScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  SetCursorPos(p.x, p.y);
}

// A click on a group's button names it in the form's title, where a user sees it arrive.
void ReportClicks(TForm* form, const std::vector<TKsqCustomToolBar*>& groups) {
  for (TKsqCustomToolBar* group : groups)
    for (int i = 0; i < group->ControlCount(); ++i)
      if (auto* button = dynamic_cast<TKsqGlowButton*>(group->Controls(i)))
        button->OnClick = [form, button](TObject*) { form->SetCaption("Pager - " + button->Caption()); };
}

void OpenLastCompactGroup(const std::vector<TKsqCustomToolBar*>& groups) {
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    if (!(*it)->Compact()) continue;
    (*it)->CompactButton()->SetDown(true);
    (*it)->ShowCompactWindow((*it)->CompactButton());
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Pager");
  std::string bmp;
  const TToolBarStyle style = SampleToolBarStyle(argc, argv, bsOffice2007Luna);
  bool mdi = false, minimized = false;
  int width = 800;
  std::string ini;
  const bool open = argc > 1 && std::strcmp(argv[argc - 1], "--open") == 0;
  for (int i = 1; i < argc; ++i) {
    mdi = mdi || std::strcmp(argv[i], "--mdi") == 0;
    minimized = minimized || std::strcmp(argv[i], "--minimized") == 0;
    if (i + 1 == argc) continue;
    if (std::strcmp(argv[i], "--bmp") == 0) bmp = argv[i + 1];
    if (std::strcmp(argv[i], "--ini") == 0) ini = argv[i + 1];
    if (std::strcmp(argv[i], "--width") == 0) width = std::max(std::atoi(argv[i + 1]), 60);
  }
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Pager");
  form->SetPosition(poDesigned);
  form->SetBounds(10, 10, 830, 760);
  form->SetColor(clWhite);
  TImageList* images = MakeSampleImages(form, TSampleShapes::Discs);
  if (mdi) form->SetFormStyle(fsMDIForm);
  TSamplePager* titled = BuildTitled(form, style, images);
  TKsqToolBarPager* scrolled = mdi ? nullptr : BuildScrolled(form, style);
  if (!mdi) BuildLooks(form);
  const std::vector<TKsqCustomToolBar*> groups =
      mdi ? std::vector<TKsqCustomToolBar*>{} : BuildFitting(form, style, images);
  if (!ini.empty() && !groups.empty()) StoreLayoutIn(ini, groups);
  ReportClicks(form, groups);
  form->Show();
  Application->ProcessMessages();
  if (scrolled) scrolled->ScrollTabs(1);  // after showing: sizing the pager returns its tabs to the first
  if (!groups.empty()) {
    groups.front()->Parent()->Parent()->SetWidth(width);
    Application->ProcessMessages();
    PointAt(groups.front());
    if (open) OpenLastCompactGroup(groups);
  }
  if (mdi) {
    titled->SetAlign(alTop);
    titled->SetAutoMDIButtons(true);
    AddMDIChildren(form);
  }
  if (minimized) {
    titled->Collapse();
    titled->ShowMinimizedWindow();
  }
  Application->ProcessMessages();
  if (!bmp.empty()) SaveClientArea(form, {}, bmp);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
