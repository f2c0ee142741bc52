// What the toolbar library's classes publish, list by list as their documentation gives them:
// a stored form, a property store and a look-up by name reach every one of these names, so a
// name left out makes a stored form fail to load. Docking is not carried, so its names are not
// listed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KsqThemeWatch.h"
#include "KsqToolBarFloating.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarStylers.h"
#include "TypInfo.h"

namespace {

struct PublishedList {
  TClass Class;
  const char* Names;  // separated by blanks
};

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// clang-format off: one list a row, as documented.
const PublishedList kLists[] = {
    {TKsqToolBarOfficeStyler::StaticClass(),
     "Style KsqMenuStyler AutoThemeAdapt BackGround BackGroundTransparent BackGroundDisplay BorderColor BorderColorHot "
     "ButtonAppearance CaptionAppearance CaptionFont ContainerAppearance Color ColorHot CompactGlowButtonAppearance "
     "DockColor DragGripStyle DragGripImage FloatingWindowBorderColor FloatingWindowBorderWidth Font "
     "GlowButtonAppearance GroupAppearance PageAppearance PagerCaption QATAppearance RightHandleImage RightHandleColor "
     "RightHandleColorTo RightHandleColorHot RightHandleColorHotTo RightHandleColorDown RightHandleColorDownTo "
     "TabAppearance SystemFont"},
    {TNotifierWindow::StaticClass(), "OnThemeChange"},
    {TOptionSelectorWindow::StaticClass(), "KsqToolBar OptionsPanel"},
    {TOptionSelectorPanel::StaticClass(),
     "ColorTo GradientDirection WindowBorderColor KsqToolBar KsqQuickAccessToolBar"},
    {TKTBPopupWindow::StaticClass(), "KsqToolBar PopupPanel OnDeActivateHide"},
    {TKTBPopupPanel::StaticClass(), "ColorTo GradientDirection WindowBorderColor"},
    {TFloatingWindow::StaticClass(), "KsqCustomToolBar BorderWidth BorderColor"},
    {TKsqToolBarPager::StaticClass(),
     "ActivePage AntiAlias AutoMDIButtons CanMove Caption CaptionButtons Images DisabledImages HidePagesOnDblClick "
     "EnableWheel TabGroups TabSettings Persistence PopupMenu ToolBarStyler ShowNonSelectedTabs ShowTabHint "
     "ParentShowHint ShowHint OfficeHint Version PageLeftMargin PageRightMargin OptionPicture OptionDisabledPicture "
     "Visible TabOrder TabStop OnCloseButtonClick OnMinButtonClick OnMaxButtonClick OnChange OnChanging OnDblClick "
     "OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnKeyDown OnKeyUp OnKeyPress OnTabClick OnTabDblClick "
     "OnTabGroupClick OnExpand OnCollaps"},
    {TKsqPage::StaticClass(),
     "AutoPosition Caption ImageIndex TabHint TabVisible TabEnabled ParentShowHint ShowHint OfficeHint PageIndex "
     "ShortCutHint ShortCutHintPos OnDblClick OnMouseDown OnMouseMove OnMouseUp"},
};
// clang-format on

TEST(ToolBarPublishedNames, EveryListedNameIsPublished) {
  for (const PublishedList& list : kLists)
    for (const std::string& name : Words(list.Names))
      EXPECT_NE(GetPropInfo(list.Class, name), nullptr) << list.Class->ClassName() << "." << name;
}

}  // namespace
