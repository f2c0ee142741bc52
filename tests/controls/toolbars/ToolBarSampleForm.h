// The toolbar sample's form (toolbar_sample), shared by the sample and the test that holds what
// a user meets on it: free toolbars on one office styler with every button state and glyph
// position, split and whole drop-downs, both separators, captioned vertical bars, each grip and
// a glow button. Every bar's handle opens its option pop-up: "Options" (the sample's menu) and,
// on a bar with buttons, "Add or Remove Buttons".
#pragma once

#include <string>
#include <utility>

#include "Forms.h"
#include "KsqGlowButton.h"
#include "KsqMenus.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "ToolBarSampleSupport.h"

namespace toolbar_sample {

struct TSample {
  TForm* Form;
  TKsqToolBarOfficeStyler* Styler;
  TImageList* Images;
  TKsqPopupMenu* Menu;

  // The caption names the bar in "Add or Remove Buttons"; shown, it stands on the bar.
  TKsqCustomToolBar* Bar(int left, int top, const std::string& caption, bool showCaption = false) {
    auto* bar = new TKsqCustomToolBar(Form);
    bar->SetParent(Form);
    bar->SetBounds(left, top, 60, 26);
    bar->SetToolBarStyler(Styler);
    bar->SetImages(Images);
    bar->SetOptionMenu(Menu);
    bar->SetCaption(caption);
    bar->SetShowCaption(showCaption);
    return bar;
  }
  TKsqToolBarMenuButton* Button(TKsqCustomToolBar* bar, int image, const std::string& caption = {}) {
    auto* b = new TKsqToolBarMenuButton(Form);
    b->SetBounds(1000, 0, 22, 23);  // placed past the last: the bar appends it
    b->SetKsqToolBar(bar);
    bar->SetLiveOptionWindow(true);  // a button to add or remove
    b->SetImageIndex(image);
    if (!caption.empty()) {
      b->SetCaption(caption);
      b->SetShowCaption(true);
    }
    return b;
  }
  TKsqToolBarSeparator* Separator(TKsqCustomToolBar* bar, TKsqSeparatorStyle style = ssOffice2003) {
    auto* s = new TKsqToolBarSeparator(Form);
    s->SetBounds(1000, 0, 10, 22);
    s->SetSeparatorStyle(style);
    s->SetKsqToolBar(bar);
    return s;
  }
};

inline void BuildStates(TSample& s) {
  TKsqCustomToolBar* bar = s.Bar(8, 44, "States");
  s.Button(bar, 0);
  s.Button(bar, 1)->Perform(CM_MOUSEENTER);  // hot
  auto* group = s.Button(bar, 2);
  group->SetGroupIndex(1);
  group->SetDown(true);
  auto* check = s.Button(bar, 0);
  check->SetStyle(1);
  check->SetDown(true);
  s.Button(bar, 1)->SetEnabled(false);
  auto* opaque = s.Button(bar, 2);
  opaque->SetTransparent(false);
  s.Separator(bar);
  auto* split = s.Button(bar, 0, "Split");
  split->SetDropDownButton(true);
  split->SetDropDownMenu(s.Menu);
  auto* whole = s.Button(bar, 1, "Whole");
  whole->SetDropDownButton(true);
  whole->SetDropDownSplit(false);
  whole->SetDropDownMenu(s.Menu);
  s.Separator(bar, ssBlank);
  auto* glow = new TKsqGlowButton(s.Form);
  glow->SetBounds(1000, 2, 56, 22);
  glow->SetCaption("Glow");
  glow->SetParent(bar);
}

inline void BuildGlyphPositions(TSample& s) {
  TKsqCustomToolBar* bar = s.Bar(8, 80, "Glyph positions", true);
  const TGlyphPosition positions[] = {gpLeft, gpTop, gpRight, gpBottom};
  const char* names[] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) s.Button(bar, i % 3, names[i])->SetGlyphPosition(positions[i]);
}

// Each grip style on a styler of its own, in the sample's look.
inline void BuildGrips(TSample& s, TToolBarStyle style) {
  const std::pair<TDragGripStyle, const char*> grips[] = {{dsDots, "Dots"},
                                                          {dsSingleLine, "Single line"},
                                                          {dsDoubleLine, "Double line"},
                                                          {dsFlatDots, "Flat dots"},
                                                          {dsNone, "No grip"}};
  int top = 170;
  for (auto [grip, name] : grips) {
    auto* styler = new TKsqToolBarOfficeStyler(s.Form);
    styler->SetStyle(style);
    styler->Set<&TToolBarStylerValues::DragGripStyle>(grip);
    TKsqCustomToolBar* bar = s.Bar(8, top, name);
    bar->SetToolBarStyler(styler);
    s.Button(bar, 0);
    s.Button(bar, 1);
    top += 34;
  }
}

inline void BuildVerticals(TSample& s) {
  const std::pair<TDockAlign, const char*> sides[] = {{daLeft, "Left"}, {daRight, "Right"}};
  int left = 330;
  for (auto [side, name] : sides) {
    TKsqCustomToolBar* bar = s.Bar(left, 170, name, true);
    bar->SetDockAlign(side);
    s.Button(bar, 0);
    s.Separator(bar);
    auto* dropDown = s.Button(bar, 1);
    dropDown->SetDropDownButton(true);
    dropDown->SetDropDownMenu(s.Menu);
    left += 60;
  }
}

// The sample's bars on the form in the look; the first control is a bar at (8, 8) that holds
// one separator.
inline void Build(TForm* form, TToolBarStyle style) {
  TSample sample{form, new TKsqToolBarOfficeStyler(form), nullptr, new TKsqPopupMenu(form)};
  sample.Styler->SetStyle(style);
  sample.Images = MakeSampleImages(form, TSampleShapes::Mixed);
  auto* item = new TMenuItem(sample.Menu);
  item->SetCaption("Item");
  sample.Menu->Items()->Add(item);
  sample.Separator(sample.Bar(8, 8, "Separator"));
  BuildStates(sample);
  BuildGlyphPositions(sample);
  BuildGrips(sample, style);
  BuildVerticals(sample);
}

}  // namespace toolbar_sample
