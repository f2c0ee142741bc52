// What the docking tests share: a form 302 pixels wide inside, dock panels on it and bars of
// a given length (a filler control between the grip and the handle), menus for menu bars
// and the menu windows that show.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Menus.h"
#include "Streaming.h"
#include "ToolBarTestSupport.h"

#define EXPECT_THROW_MESSAGE(statement, text) \
  try {                                       \
    statement;                                \
    ADD_FAILURE() << "no exception";          \
  } catch (const Exception& e) {              \
    EXPECT_EQ(std::string(e.what()), text);   \
  }

// A main menu of the given items, each with one sub-item "One" (so each drops down).
inline TMainMenu* OneItemMenus(TComponent* owner, std::initializer_list<const char*> captions) {
  auto* menu = new TMainMenu(owner);
  for (const char* caption : captions) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    auto* sub = new TMenuItem(owner);
    sub->SetCaption("One");
    item->Add(sub);
    menu->Items()->Add(item);
  }
  return menu;
}

inline BOOL CALLBACK CollectMenuWindow(HWND w, LPARAM found) {
  char name[16] = {};
  GetClassNameA(w, name, sizeof name);
  if (std::string(name) == "#32768" && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
  return TRUE;
}

// The visible popup-menu windows, outermost first: the bar's drop-downs or the system's menus.
inline std::vector<HWND> MenuWindows() {
  std::vector<HWND> found;
  EnumWindows(&CollectMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A panel made in code, as if it had finished loading (its locked rows then hold).
class TLoadedDockPanel : public TKsqDockPanel {
 public:
  using TKsqDockPanel::TKsqDockPanel;
  void FinishLoading() { Loaded(); }
};

class DockFormTest : public ToolBarFormTest {
 protected:
  // The pointer goes back where it was: the next test program expects it off its windows.
  void SetUp() override {
    GetCursorPos(&pointer_);
    ToolBarFormTest::SetUp();
    form->SetClientSize(302, 260);
  }
  void TearDown() override {
    ToolBarFormTest::TearDown();
    SetCursorPos(pointer_.x, pointer_.y);
  }
  TKsqDockPanel* Panel(TDockAlign side, bool loaded = false) {
    auto* panel = loaded ? new TLoadedDockPanel(form.get()) : new TKsqDockPanel(form.get());
    panel->SetDockAlign(side);
    panel->SetParent(form.get());
    if (loaded) static_cast<TLoadedDockPanel*>(panel)->FinishLoading();
    return panel;
  }
  // A bar whose full length is length (its maximum along the row), in a horizontal row or an
  // upright one.
  TKsqCustomToolBar* Bar(int length, const std::string& name = {}, bool upright = false) {
    auto* bar = new TKsqCustomToolBar(form.get());
    if (!name.empty()) bar->SetName(name);
    auto* filler = new TPanel(form.get());
    const int fill = length - bar->GripOffset() - bar->RightHandleWidth();
    if (upright) filler->SetBounds(5, 2, 20, fill);
    else filler->SetBounds(5, 2, fill, 20);
    filler->SetParent(bar);
    return bar;
  }
  POINT pointer_{};
  static std::vector<std::string> RowNames(TKsqDockPanel* panel, int row) {
    std::vector<std::string> names;
    TRowCollectionItem* item = panel->Rows()->Items(row);
    for (int i = 0; i < item->ToolBarCount(); ++i) names.push_back(item->ToolBar(i)->Name());
    return names;
  }
};
