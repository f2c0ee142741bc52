// Docking on an MDI frame: four dock panels, a menu bar that merged the active child's menu
// and shows its caption buttons, bars in rows on every side and a floating bar. Bare, it
// opens the File drop-down after a moment and stays up for screenshots; "--bmp FILE" paints
// the frame's client area and the floating window into a bitmap and exits; "--style NAME"
// picks the look (bsOffice2007Luna when not given).
#include <cstring>
#include <string>

#include "KsqToolBarUnit.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqMenus.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleSupport.h"

namespace {

struct TSample {
  TForm* Frame;
  TKsqToolBarOfficeStyler* Styler;
  TImageList* Images;

  TKsqDockPanel* Panel(TDockAlign side) {
    auto* panel = new TKsqDockPanel(Frame);
    panel->SetDockAlign(side);
    panel->SetToolBarStyler(Styler);
    panel->SetParent(Frame);
    return panel;
  }
  // A bar of count buttons docked in the panel (or free when none).
  TKsqCustomToolBar* Bar(TKsqDockPanel* panel, int count, const std::string& caption) {
    auto* bar = new TKsqCustomToolBar(Frame);
    bar->SetCaption(caption);
    bar->SetImages(Images);
    for (int i = 0; i < count; ++i) {
      auto* b = new TKsqToolBarMenuButton(Frame);
      b->SetBounds(1000 + i, 0, 22, 23);
      b->SetKsqToolBar(bar);
      b->SetImageIndex(i % 3);
    }
    if (!panel) return bar;
    bar->SetParent(panel);
    // A side panel docks its first bar at the row's far end; these start at the top.
    if (panel->DockAlign() == daLeft || panel->DockAlign() == daRight) bar->SetTop(0);
    return bar;
  }
  TMainMenu* Menu(TComponent* owner, std::initializer_list<std::pair<const char*, int>> items) {
    auto* menu = new TMainMenu(owner);
    for (const auto& [caption, group] : items) {
      auto* item = new TMenuItem(owner);
      item->SetCaption(caption);
      item->SetGroupIndex(group);
      for (const char* sub : {"&New", "&Open...", "&Save", "E&xit"}) {
        auto* s = new TMenuItem(owner);
        const bool file = std::string(caption) == "&File";
        s->SetCaption(std::string(sub) + (file ? "" : " " + std::string(caption + 1)));
        if (file && std::string(sub) == "E&xit") s->OnClick = [frame = Frame](TObject*) { frame->Close(); };
        item->Add(s);
      }
      menu->Items()->Add(item);
    }
    return menu;
  }
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Docking");
  std::string bmp;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bmp") == 0) bmp = argv[i + 1];
  TForm* frame = nullptr;
  Application->CreateForm(frame);
  frame->SetCaption("Docking");
  frame->SetPosition(poDesigned);
  frame->SetBounds(20, 20, 760, 520);
  frame->SetFormStyle(fsMDIForm);
  TSample s{frame, new TKsqToolBarOfficeStyler(frame), nullptr};
  s.Styler->SetStyle(SampleToolBarStyle(argc, argv, bsOffice2007Luna));
  s.Images = MakeSampleImages(frame, TSampleShapes::Mixed);

  TKsqDockPanel* top = s.Panel(daTop);
  TKsqDockPanel* bottom = s.Panel(daBottom);
  TKsqDockPanel* left = s.Panel(daLeft);
  TKsqDockPanel* right = s.Panel(daRight);
  TKsqCustomToolBar* menuBar = s.Bar(top, 0, "Menu");
  menuBar->SetMenu(s.Menu(frame, {{"&File", 1}, {"&Edit", 2}, {"&Window", 9}}));
  menuBar->SetWholeRow(true);
  menuBar->SetShowMDIButtons(true);
  s.Bar(top, 5, "Standard");
  TKsqCustomToolBar* format = s.Bar(top, 4, "Format");
  top->Rows()->MoveToolBarToRow(format, 1);
  s.Bar(bottom, 6, "Status");
  s.Bar(left, 4, "Tools");
  s.Bar(left, 3, "Shapes");
  s.Bar(right, 3, "Views");
  TKsqCustomToolBar* floating = s.Bar(top, 6, "Floating");
  TForm* child = nullptr;
  for (const char* caption : {"Report", "Chart"}) {
    child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->Show();
  }
  TMainMenu* childMenu = s.Menu(child, {{"&Edit", 2}, {"&Chart", 5}});
  menuBar->SetMergedMenu(childMenu);
  child->SetWindowState(wsMaximized);
  frame->Show();
  // The frame active first, as a user tears a bar off an active form.
  Application->ProcessMessages();
  floating->MakeFloating(frame->Left() + 420, frame->Top() + 300, true);
  Application->ProcessMessages();
  if (!bmp.empty()) {
    SaveClientArea(frame, {floating->FloatingWindow()}, bmp);
  } else {
    // The File drop-down opens once the frame is up, for the screenshot.
    TTimer opener(nullptr);
    opener.SetInterval(1500);
    opener.OnTimer = [&](TObject*) {
      opener.SetEnabled(false);
      if (auto* file = dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(menuBar->ControlList()->GetItem(0))))
        menuBar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(file->Left() + 4, file->Top() + 4));
    };
    opener.SetEnabled(true);
    Application->Run();
  }
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
