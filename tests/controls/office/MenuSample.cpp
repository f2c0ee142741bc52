// The styled menus' sample: a main menu linked to an office styler (icons, checks, radio
// items, notes, short-cuts, sub-menus, a disabled and a default item, a menu of the nine
// looks) and a popup menu of its own styler with a side bar. Bare, it opens the popup for
// screenshots, and a right-click opens it again where the pointer is (near the screen's right
// edge its sub-menu opens to the left); "--mdi" makes the window an MDI frame with three
// children (two of one caption) listed in its Window menu, the last one maximised; "--bmp FILE"
// draws the popup item by item through the engine into a bitmap (default office styler) and
// exits.
#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqMenus.h"
#include "MenuTestSupport.h"
#include "RenderLibrary.h"

namespace {

using namespace ksq_menus;

constexpr UINT kOpenMenus = WM_USER + 1;
bool sampleMdi = false;  // from the command line, before the form is made
constexpr int kClientWidth = 640, kClientHeight = 420;

struct TLookName {
  TOfficeStyle Style;
  const char* Caption;
};
constexpr TLookName kLooks[] = {
    {osOffice2003Blue, "Office 2003 &Blue"},
    {osOffice2003Silver, "Office 2003 &Silver"},
    {osOffice2003Olive, "Office 2003 &Olive"},
    {osOfficeXP, "Office &XP"},
    {osOffice2007Luna, "Office 2007 &Luna"},
    {osOffice2007Obsidian, "Office 2007 O&bsidian"},
    {osOffice2007Silver, "Office 2007 S&ilver"},
    {osVista, "&Vista"},
    {osWhidbey, "&Whidbey"},
};

// Four 16 x 16 pictures on magenta (drawn transparent): a page, a folder, a disc, a star.
void MakeIcons(TImageList* images) {
  static constexpr TColor kColors[] = {TColor(0xC07020), TColor(0x30A0E0), TColor(0x30A030), TColor(0x2020C0)};
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(64, 16);
  TCanvas* c = strip.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect(0, 0, 64, 16));
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(kColors[i]);
    c->Pen()->SetColor(clBlack);
    if (i == 2) c->Ellipse(i * 16 + 2, 2, i * 16 + 14, 14);
    else c->Rectangle(i * 16 + 3, 2 + i, i * 16 + 13, 14);
  }
  images->AddMasked(&strip, clFuchsia);
}

class TMenuSampleForm : public TForm {
 public:
  explicit TMenuSampleForm(TComponent* owner) : TForm(owner), mdi_(sampleMdi) {
    SetCaption(mdi_ ? "Styled menus - MDI" : "Styled menus");
    SetPosition(poDesigned);
    SetBounds(20, 20, kClientWidth, kClientHeight);
    SetColor(clAppWorkSpace);
    if (mdi_) SetFormStyle(fsMDIForm);
    images_ = new TImageList(this);
    MakeIcons(images_);
    styler_ = new TKsqMenuOfficeStyler(this);
    styler_->SetName("MenuStyler");
    BuildMainMenu();
    BuildPopup();
  }

  TKsqPopupMenu* Popup() const { return popup_; }
  TKsqMainMenu* MainMenu() const { return menu_; }

  void MakeChildren() {
    for (const char* caption : {"Flash.hex", "Eeprom.hex", "Flash.hex"}) {
      auto* child = new TForm(this);
      child->SetFormStyle(fsMDIChild);
      child->SetBounds(0, 0, 260, 160);
      child->SetCaption(caption);
      child->SetColor(clWindow);
      child->Show();
    }
  }

  void Dispatch(TMessage& m) override {
    if (m.Msg == kOpenMenus) {
      OpenMenus();
      return;
    }
    TForm::Dispatch(m);
  }

 private:
  TMenuItem* Item(TMenuItem* parent, const std::string& caption, TShortCut shortCut = 0, int image = -1) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->ImageIndex = image;
    parent->Add(item);
    return item;
  }

  void BuildMainMenu() {
    menu_ = new TKsqMainMenu(this);
    menu_->SetImages(images_);
    TMenuItem* file = Item(menu_->Items(), "&File");
    Item(file, "&New", ShortCut('N', {ssCtrl}), 0);
    Item(file, "&Open...", ShortCut('O', {ssCtrl}), 1);
    Item(file, "&Save", ShortCut('S', {ssCtrl}), 2);
    Item(file, "-");
    Item(file, "&Print\\nSends the image to the printer", ShortCut('P', {ssCtrl}), 3);
    TMenuItem* recent = Item(file, "&Recent files");
    Item(recent, "1 Flash.hex");
    Item(recent, "2 Eeprom.hex");
    Item(file, "-");
    Item(file, "E&xit", ShortCut(VK_F4, {ssAlt}))->OnClick = [this](TObject*) { Close(); };
    TMenuItem* edit = Item(menu_->Items(), "&Edit");
    Item(edit, "&Undo", ShortCut('Z', {ssCtrl}))->SetEnabled(false);
    Item(edit, "-");
    Item(edit, "&Fill buffer", ShortCut('F', {ssCtrl, ssShift}))->SetDefault(true);
    Item(edit, "&Clear buffer", scWin | 'C');
    TMenuItem* view = Item(menu_->Items(), "&View");
    for (const char* caption : {"&Hex", "&Ascii", "&Both"}) {
      TMenuItem* radio = Item(view, caption);
      radio->SetRadioItem(true);
      radio->SetGroupIndex(1);
      radio->AutoCheck = true;
    }
    view->Items(2)->SetChecked(true);
    Item(view, "-");
    Item(view, "&Status bar")->SetChecked(true);
    Item(view, "&Toolbar");
    TMenuItem* looks = Item(menu_->Items(), "&Looks");
    for (const TLookName& look : kLooks) {
      TMenuItem* item = Item(looks, look.Caption);
      item->SetRadioItem(true);
      item->SetGroupIndex(2);
      item->SetChecked(look.Style == styler_->Style());
      item->OnClick = [this, item, style = look.Style](TObject*) {
        styler_->SetStyle(style);
        item->SetChecked(true);
      };
    }
    if (mdi_) {
      TMenuItem* window = Item(menu_->Items(), "&Window");
      Item(window, "&Cascade")->OnClick = [this](TObject*) { SendMessageA(ClientHandle(), WM_MDICASCADE, 0, 0); };
      Item(window, "&Tile")->OnClick = [this](TObject*) { SendMessageA(ClientHandle(), WM_MDITILE, 0, 0); };
      SetWindowMenu(window);
    }
    menu_->SetMenuStyler(styler_);
    SetMenu(menu_);
  }

  void BuildPopup() {
    popup_ = new TKsqPopupMenu(this);
    popup_->SetImages(images_);
    TSideBar* bar = popup_->ActiveStyler()->SideBar();
    bar->SetVisible(true);
    bar->SetVisibleIn(viAnyLevel);
    bar->SetCaption("Quillon");
    bar->Background()->SetColor(0, TColor(0x8B4513));
    bar->Background()->SetColor(1, TColor(0xE0B080));
    bar->Image()->SetColor(0, clNone);
    TMenuItem* root = popup_->Items();
    Item(root, "&Read device", ShortCut(VK_F5, {}), 1);
    Item(root, "&Write device", ShortCut(VK_F6, {}), 0);
    Item(root, "&Verify\\nCompares the chip with the buffer", ShortCut(VK_F7, {}), 2);
    Item(root, "-");
    Item(root, "&Lock bits")->SetChecked(true);
    TMenuItem* clock = Item(root, "&Clock");
    for (const char* caption : {"4 MHz", "8 MHz", "12 MHz"}) {
      TMenuItem* radio = Item(clock, caption);
      radio->SetRadioItem(true);
      radio->SetGroupIndex(3);
    }
    clock->Items(1)->SetChecked(true);
    Item(root, "&Erase", ShortCut(VK_DELETE, {ssCtrl}))->SetEnabled(false);
    SetPopupMenu(popup_);
  }

  void OpenMenus() {
    if (mdi_) {
      // The last child maximised: its icon on the bar, its buttons at the bar's end.
      ActiveMDIChild()->SetWindowState(wsMaximized);
      return;
    }
    POINT at = ClientToScreen({60, 40});
    popup_->Popup(at.x, at.y);
  }

  bool mdi_;
  TImageList* images_ = nullptr;
  TKsqMenuOfficeStyler* styler_ = nullptr;
  TKsqMainMenu* menu_ = nullptr;
  TKsqPopupMenu* popup_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqMenus();
  InitApplication();
  Application->SetTitle("Styled menus");
  const bool bmp = argc > 2 && std::strcmp(argv[1], "--bmp") == 0;
  sampleMdi = argc > 1 && std::strcmp(argv[1], "--mdi") == 0;
  TMenuSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (bmp) {
    // The popup with the main window's default office styler, drawn as the system would.
    form->Popup()->SetMenuStyler(new TKsqMenuOfficeStyler(form));
    PaintedPopup(form->Popup()->Items(), 1).Bitmap->SaveToFile(argv[2]);
  } else {
    form->Show();
    if (sampleMdi) form->MakeChildren();
    PostMessageA(form->Handle(), kOpenMenus, 0, 0);
    Application->Run();
  }
  DoneApplication();
  StopKsqMenus();
  StopRenderLibrary();
  return 0;
}
