// The XP-look controls' sample: each control in both looks (Windows XP, Office XP) side by
// side: buttons plain, default, disabled, with a glyph from an action's image list and with
// an icon glyph; check boxes unchecked, checked, grayed and reading right to left.
// "support_xp_demo --bmp FILE" paints the form through PaintTo into FILE and exits.
#include "ActnList.h"
#include "ImgList.h"
#include "SupportSample.h"
#include "ZqXPButton.h"
#include "ZqXPCheckbox.h"

namespace {

class TXPDemoForm : public TForm {
 public:
  explicit TXPDemoForm(TComponent* owner) : TForm(owner) {
    SetCaption("Support library: XP-look controls");
    SetClientWidth(400);
    SetClientHeight(300);
    SetColor(clBtnFace);
    MakeActionImages();
    const TZqXPTheme looks[] = {WindowsXP, OfficeXP};
    for (int i = 0; i < 2; ++i) Column(10 + i * 195, looks[i]);
  }

 private:
  // Two 16 x 16 images: a green arrow-like block and a red square, on magenta.
  void MakeActionImages() {
    images_ = new TImageList(this);
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    image.SetSize(16, 16);
    for (TColor c : {clGreen, clRed}) {
      image.Canvas()->Brush()->SetColor(clFuchsia);
      image.Canvas()->FillRect(Rect(0, 0, 16, 16));
      image.Canvas()->Brush()->SetColor(c);
      image.Canvas()->FillRect(Rect(3, 3, 13, 13));
      images_->AddMasked(&image, clFuchsia);
    }
    auto* list = new TActionList(this);
    list->SetImages(images_);
    action_ = new TAction(this);
    action_->SetActionList(list);
    action_->SetCaption("&Program");
    action_->SetImageIndex(0);
  }

  void Column(int x, TZqXPTheme look) {
    Button(x, 10, look, "&Read");
    auto* byDefault = Button(x, 40, look, "Ok");
    byDefault->SetDefault(true);
    Button(x, 70, look, "Disabled")->SetEnabled(false);
    auto* fromAction = Button(x, 100, look, "");
    fromAction->SetWidth(110);
    fromAction->SetAction(action_);
    auto* icon = Button(x, 130, look, "Icon glyph");
    icon->SetWidth(110);
    icon->SetHeight(26);
    TIcon app;
    app.SetHandle(CopyIcon(LoadIconA(nullptr, IDI_INFORMATION)));
    icon->Glyph()->SetIcon(&app);
    Box(x, 170, look, "Unchecked", cbUnchecked);
    Box(x, 192, look, "Checked", cbChecked);
    Box(x, 214, look, "Grayed", cbGrayed);
    Box(x, 236, look, "Right to left", cbChecked)->SetBiDiMode(bdRightToLeft);
  }
  TZqXPButton* Button(int x, int y, TZqXPTheme look, const std::string& caption) {
    auto* b = new TZqXPButton(this);
    b->SetParent(this);
    b->SetBounds(x, y, 90, 24);
    b->SetCaption(caption);
    b->Style()->SetTheme(look);
    return b;
  }
  TZqXPCheckbox* Box(int x, int y, TZqXPTheme look, const std::string& caption, TCheckBoxState state) {
    auto* box = new TZqXPCheckbox(this);
    box->SetParent(this);
    box->SetBounds(x, y, 180, 20);
    box->SetCaption(caption);
    box->SetAllowGrayed(true);
    box->SetState(state);
    box->Style()->SetTheme(look);
    return box;
  }

  TImageList* images_ = nullptr;
  TAction* action_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) { return RunSupportSample<TXPDemoForm>(argc, argv); }
