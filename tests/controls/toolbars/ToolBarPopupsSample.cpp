// A form with a menu bar and two bars too short for their buttons, each with an option
// pop-up: the buttons that do not fit, "Options" (a customizer) and "Add or Remove Buttons".
// Bare, it drops the Standard bar's pop-up after a moment ("--cascade" also opens the
// cascade and its list) and stays up for screenshots; "--bmp FILE" paints the client area
// and the open pop-ups into a bitmap and exits; "--style NAME" picks the look
// (bsOffice2007Luna when not given).
#include <cstring>
#include <string>

#include "KsqToolBarUnit.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqMenus.h"
#include "KsqToolBar.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarStylers.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleSupport.h"

namespace {

TMainMenu* MakeMenu(TForm* owner) {
  auto* menu = new TMainMenu(owner);
  for (const char* caption : {"&File", "&Edit", "&View", "&Help"}) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    for (const char* sub : {"&New", "&Open...", "E&xit"}) {
      auto* s = new TMenuItem(owner);
      s->SetCaption(sub);
      if (std::strcmp(sub, "E&xit") == 0) s->OnClick = [owner](TObject*) { owner->Close(); };
      item->Add(s);
    }
    menu->Items()->Add(item);
  }
  return menu;
}

// A bar of named buttons ("|" a separator), docked in the panel at the given length.
TKsqCustomToolBar* MakeBar(TForm* form, TKsqDockPanel* panel, TImageList* images, const std::string& caption,
                           const std::vector<std::string>& names) {
  auto* bar = new TKsqCustomToolBar(form);
  bar->SetCaption(caption);
  bar->SetImages(images);
  int i = 0;
  for (const std::string& name : names) {
    TKsqCustomToolBarControl* control;
    if (name == "|") {
      control = new TKsqToolBarSeparator(form);
    } else {
      auto* b = new TKsqToolBarMenuButton(form);
      b->SetCaption(name);
      b->SetImageIndex(i % 3);
      control = b;
    }
    control->SetBounds(1000 + i++, 0, 22, 23);
    control->SetKsqToolBar(bar);
  }
  bar->SetParent(panel);
  bar->SetLiveOptionWindow(true);
  return bar;
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Option pop-ups");
  std::string bmp;
  bool cascade = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bmp") == 0 && i + 1 < argc) bmp = argv[i + 1];
    if (std::strcmp(argv[i], "--cascade") == 0) cascade = true;
  }
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Option pop-ups");
  form->SetPosition(poDesigned);
  form->SetBounds(20, 20, 520, 360);
  auto* styler = new TKsqToolBarOfficeStyler(form);
  styler->SetStyle(SampleToolBarStyle(argc, argv, bsOffice2007Luna));
  TImageList* images = MakeSampleImages(form, TSampleShapes::Mixed);
  auto* top = new TKsqDockPanel(form);
  top->SetDockAlign(daTop);
  top->SetToolBarStyler(styler);
  top->SetParent(form);
  auto* menuBar = new TKsqCustomToolBar(form);
  menuBar->SetParent(top);
  menuBar->SetMenu(MakeMenu(form));
  auto* customizer = new TKsqToolBarCustomizer(form);
  customizer->SetCaption("Customize");
  TKsqCustomToolBar* standard =
      MakeBar(form, top, images, "Standard", {"New", "Open", "Save", "|", "Cut", "Copy", "Paste", "|", "Undo", "Redo"});
  standard->SetCustomizer(customizer);
  TKsqCustomToolBar* format = MakeBar(form, top, images, "Format", {"Bold", "Italic", "|", "Left", "Right"});
  top->Rows()->MoveToolBarToRow(standard, 1);
  top->Rows()->MoveToolBarToRow(format, 1);
  form->Show();
  Application->ProcessMessages();
  // The bars are cut short: their last buttons wait in the pop-up.
  standard->SetBounds(standard->Left(), standard->Top(), 150, standard->Height());
  format->SetBounds(260, format->Top(), 90, format->Height());
  Application->ProcessMessages();

  auto openPopups = [&] {
    standard->OptionClick();
    if (!cascade && bmp.empty()) return;
    TControlSelectorPanel* panel = standard->OptionPanel();
    const TRect entry = panel->AddRemoveItem().Bounds;
    panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, entry.top + 5));
    if (TKTBPopupWindow* first = panel->AddRemoveWindow()) {
      const TRect item = first->RootItem()->Item(0)->Bounds;
      first->PopupPanel()->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 5, item.top + 5));
    }
  };
  if (!bmp.empty()) {
    openPopups();
    Application->ProcessMessages();
    std::vector<TWinControl*> shown{standard->OptionWindow()};
    if (TKTBPopupWindow* first = standard->OptionPanel()->AddRemoveWindow()) {
      shown.push_back(first);
      if (first->PopupPanel()->SubWindow()) shown.push_back(first->PopupPanel()->SubWindow());
    }
    SaveClientArea(form, shown, bmp);
  } else {
    TTimer opener(nullptr);
    opener.SetInterval(1500);
    opener.OnTimer = [&](TObject*) {
      opener.SetEnabled(false);
      openPopups();
    };
    opener.SetEnabled(true);
    Application->Run();
  }
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
