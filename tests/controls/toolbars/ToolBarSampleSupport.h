// What the toolbar samples share: the office looks by name, their sixteen-pixel images, the
// pages and groups of a ribbon pager, and its quick-access toolbar.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "Forms.h"
#include "ImgList.h"
#include "KsqGlowButton.h"
#include "KsqToolBar.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarQuickAccess.h"
#include "Menus.h"

constexpr std::pair<const char*, TToolBarStyle> kSampleStyles[] = {
    {"bsOffice2003Blue", bsOffice2003Blue},
    {"bsOffice2003Silver", bsOffice2003Silver},
    {"bsOffice2003Olive", bsOffice2003Olive},
    {"bsOffice2003Classic", bsOffice2003Classic},
    {"bsOffice2007Luna", bsOffice2007Luna},
    {"bsOffice2007Obsidian", bsOffice2007Obsidian},
    {"bsWindowsXP", bsWindowsXP},
    {"bsWhidbeyStyle", bsWhidbeyStyle},
    {"bsOffice2007Silver", bsOffice2007Silver},
    {"bsOfficeXP", bsOfficeXP},
};

// The look "--style NAME" names (a name of kSampleStyles), else the given one.
inline TToolBarStyle SampleToolBarStyle(int argc, char** argv, TToolBarStyle otherwise) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--style")
      for (auto [name, value] : kSampleStyles)
        if (name == std::string(argv[i + 1])) return value;
  return otherwise;
}

enum class TSampleShapes { Mixed, Discs };

// Three images on a magenta key in blue, green and orange: a square, a disc and a triangle,
// or three discs.
inline TImageList* MakeSampleImages(TComponent* owner, TSampleShapes shapes) {
  auto* images = new TImageList(owner);
  images->SetWidth(16);
  images->SetHeight(16);
  const TColor colours[] = {TColor(RGB(40, 110, 200)), TColor(RGB(40, 160, 70)), TColor(RGB(210, 90, 30))};
  for (int i = 0; i < 3; ++i) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    b.Canvas()->Brush()->SetColor(colours[i]);
    b.Canvas()->Pen()->SetColor(clBlack);
    const int shape = shapes == TSampleShapes::Discs ? 1 : i;
    if (shape == 0) b.Canvas()->Rectangle(2, 2, 14, 14);
    else if (shape == 1) b.Canvas()->Ellipse(1, 1, 15, 15);
    else b.Canvas()->Polygon({{8, 1}, {15, 14}, {1, 14}});
    images->AddMasked(&b, clFuchsia);
  }
  return images;
}

// A page whose tab shows the key tip when Alt or F10 is tapped.
inline TKsqPage* AddSamplePage(TForm* form, TKsqToolBarPager* pager, const std::string& caption,
                               const std::string& keyTip) {
  auto* page = new TKsqPage(form);
  page->SetCaption(caption);
  page->SetShortCutHint(keyTip);
  page->SetPager(pager);
  return page;
}

// A group of the page: a captioned toolbar of buttons with images and captions.
inline TKsqCustomToolBar* AddSampleGroup(TForm* form, TKsqPage* page, TImageList* images, const std::string& caption,
                                         std::initializer_list<const char*> buttons) {
  auto* bar = new TKsqCustomToolBar(form);
  bar->SetImages(images);
  bar->SetCaption(caption);
  bar->SetParent(page);
  int image = 0;
  for (const char* name : buttons) {
    auto* b = new TKsqToolBarMenuButton(form);
    b->SetBounds(1000, 0, 22, 23);
    b->SetKsqToolBar(bar);
    b->SetImageIndex(image++ % 3);
    b->SetCaption(name);
    b->SetShowCaption(true);
  }
  return bar;
}

// A page group of large glow buttons; compact, its button shows the group's caption and first
// image.
inline TKsqCustomToolBar* AddSampleGlowGroup(TForm* form, TKsqPage* page, TImageList* images,
                                             const std::string& caption, std::initializer_list<const char*> buttons) {
  auto* bar = new TKsqCustomToolBar(form);
  bar->SetName(caption + "Group");
  bar->SetImages(images);
  bar->SetCaption(caption);
  bar->SetCompactCaption(caption);
  bar->SetCompactImageIndex(0);
  bar->SetParent(page);
  int image = 0;
  for (const char* name : buttons) {
    auto* b = new TKsqGlowButton(form);
    b->SetName(caption + "Button" + std::to_string(image));
    b->SetImages(images);
    b->SetImageIndex(image++ % 3);
    b->SetCaption(name);
    b->SetLayout(TButtonLayout::blGlyphTop);
    b->SetAutoSize(true);
    b->SetParent(bar);
  }
  return bar;
}

// The group's glow buttons, in order, take these key tips: typed after their page's.
inline TKsqCustomToolBar* WithKeyTips(TKsqCustomToolBar* group, std::initializer_list<const char*> keyTips) {
  auto tip = keyTips.begin();
  for (int i = 0; i < group->ControlCount() && tip != keyTips.end(); ++i)
    if (auto* b = dynamic_cast<TKsqGlowButton*>(group->Controls(i))) b->SetShortCutHint(*tip++);
  return group;
}

// The quick-access toolbar's customize drop-down: where the bar stands (above or below the
// pager) and the pager minimized to its tabs or expanded, each checked as it is.
inline TPopupMenu* MakeQuickAccessCustomizeMenu(TForm* form, TKsqToolBarPager* pager) {
  auto* menu = new TPopupMenu(form);
  auto add = [&](const char* caption, std::function<void()> act) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->OnClick = [act](TObject*) { act(); };
    menu->Items()->Add(item);
    return item;
  };
  TMenuItem* below = add("&Show Below the Ribbon", [pager] { pager->SetShowQATBelow(!pager->ShowQATBelow()); });
  TMenuItem* minimized = add("Mi&nimize the Ribbon", [pager] {
    if (pager->Expanded()) pager->Collapse();
    else pager->Expand();
  });
  menu->OnPopup = [pager, below, minimized](TObject*) {
    below->SetChecked(pager->ShowQATBelow());
    minimized->SetChecked(!pager->Expanded());
  };
  return menu;
}

// The quick-access toolbar: three image glow buttons with the key tips 1 to 3 and the
// customize button with its drop-down, in the caption band or, below, as a strip under the
// pager.
inline TKsqQuickAccessToolBar* AddSampleQuickAccessToolBar(TForm* form, TKsqToolBarPager* pager, TImageList* images,
                                                           bool below) {
  auto* bar = new TKsqQuickAccessToolBar(form);
  bar->SetParent(pager);
  bar->SetImages(images);
  for (int i = 0; i < 3; ++i) {
    auto* b = new TKsqGlowButton(form);
    b->SetBounds(1000 + i, 0, 22, 22);
    b->SetImages(images);
    b->SetImageIndex(i);
    b->SetShortCutHint(std::to_string(i + 1));
    b->SetParent(bar);
  }
  bar->SetCustomizeHint("Customize Quick Access Toolbar");
  bar->SetDropDownPopupMenu(MakeQuickAccessCustomizeMenu(form, pager));
  bar->SetShowCustomizeOption(true);
  pager->SetShowQATBelow(below);
  return bar;
}
