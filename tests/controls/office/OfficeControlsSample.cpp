// The office controls' sample: group boxes at every caption place in every border style,
// office check boxes in every state on the bitmap and the themed route, an office hint with
// a title, a picture and a help line, and the 17 key tips round a panel.
// "office_controls_sample --bmp FILE" paints the client area (and the hint and tips shown
// over it) into a bitmap and exits; bare, it stays up for screenshots.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "KsqGroupBox.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeHint.h"
#include "KsqShortCutHint.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"

CLASSLIB_IMPLEMENT(TSampleHintPanel)

namespace {

namespace gb = ksq_groupbox;

constexpr int kClientWidth = 820, kClientHeight = 600;

const char* const kPositionNames[] = {"TopLeft", "TopRight", "TopCenter", "BottomLeft", "BottomRight", "BottomCenter"};

// Border variants, one row of boxes each.
struct TBoxRow {
  TKsqGroupBorderStyle Style;
  bool RoundEdges, Ctl3D;
};
constexpr TBoxRow kBoxRows[] = {
    {gb::bsNone, false, false},   {gb::bsSingle, false, false}, {gb::bsSingle, true, false},
    {gb::bsDouble, false, false}, {gb::bsDouble, true, false},  {gb::bsDouble, false, true},
};

// Check-box looks, one column each: what the box shows besides its state.
struct TBoxLook {
  const char* Name;
  bool Hot, Down, Disabled;
};
constexpr TBoxLook kBoxLooks[] = {{"normal", false, false, false},
                                  {"hot", true, false, false},
                                  {"down", false, true, false},
                                  {"disabled", false, false, true}};
const char* const kStateNames[] = {"unchecked", "checked", "grayed"};

// Wine's common controls report version 5.81 although they draw themed parts: the sample
// asks for the themed route so that both routes show side by side.
int ThemedComctl() { return 6; }

class TOfficeSampleForm : public TForm {
 public:
  explicit TOfficeSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Office controls");
    SetPosition(poDesigned);
    SetBounds(0, 0, kClientWidth + 16, kClientHeight + 40);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetColor(clBtnFace);
    auto* first = new TKsqGroupBox(this);  // caption-less and default: the bitmap's first control
    first->SetParent(this);
    first->SetBounds(8, 8, 200, 60);
    AddGroupBoxes();
    AddCheckBoxes();
    AddHintAndTips();
  }

  // The pop-ups shown over the client area.
  std::vector<TWinControl*> Popups() {
    std::vector<TWinControl*> popups(tips_.begin(), tips_.end());
    if (Application->HintWindow()) popups.push_back(Application->HintWindow());
    return popups;
  }

  void ShowHintAndTips() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQ";
    for (int pos = 0; pos <= shpBelowBottomCenter; ++pos)
      ShowShortCutHintAt(tips_[pos], tipTarget_, std::string(1, kLetters[pos]), TShortCutHintPos(pos));
    Application->ActivateHint(hinted_->ClientToScreen({10, 10}));
  }

 private:
  void AddGroupBoxes() {
    for (int row = 0; row < 6; ++row)
      for (int pos = 0; pos < 6; ++pos) {
        auto* box = new TKsqGroupBox(this);
        box->SetParent(this);
        box->SetBounds(8 + pos * 118, 76 + row * 52, 112, 48);
        box->SetCaption(kPositionNames[pos]);
        box->SetCaptionPosition(TCaptionPosition(pos));
        box->SetBorderStyle(kBoxRows[row].Style);
        box->SetRoundEdges(kBoxRows[row].RoundEdges);
        box->SetCtl3D(kBoxRows[row].Ctl3D);
        box->SetBorderColor(row % 2 ? clNavy : TColor(0xC0C0C0));
      }
  }

  void AddCheckBoxes() {
    for (int themed = 0; themed < 2; ++themed)
      for (int state = 0; state < 3; ++state)
        for (int look = 0; look < 4; ++look) {
          auto* box = new TKsqOfficeCheckBox(this);
          box->SetParent(this);
          box->SetBounds(8 + look * 100 + themed * 408, 396 + state * 22, 98, 20);
          box->SetCaption(std::string(themed ? "<I>" : "<B>") + kStateNames[state] + (themed ? "</I>" : "</B>") + " " +
                          kBoxLooks[look].Name);
          box->SetThemed(themed == 1);
          box->SetState(TCheckBoxState(state));
          box->SetDown(kBoxLooks[look].Down);
          box->SetEnabled(!kBoxLooks[look].Disabled);
          if (kBoxLooks[look].Hot) box->Perform(CM_MOUSEENTER, 0, 0);
        }
  }

  void AddHintAndTips() {
    auto* hint = new TKsqOfficeHint(this);
    hint->ApplyComponentStyle(tsWhidbey);
    hint->SetHintHelpText("Press F1 for more help");
    MakeDiscPicture(hint->HintHelpPicture(), 16, clNavy);
    hinted_ = new TSampleHintPanel(this);
    hinted_->SetParent(this);
    hinted_->SetBounds(8, 470, 120, 40);
    hinted_->SetCaption("Read");
    hinted_->SetShowHint(true);
    hinted_->OfficeHint()->SetTitle("Read from MCU");
    hinted_->OfficeHint()->Notes()->SetText("With this function you can read code from MCU");
    hinted_->OfficeHint()->SetShowHelp(true);
    MakeDiscPicture(hinted_->OfficeHint()->Picture(), 32, clGreen);

    tipTarget_ = new TPanel(this);
    tipTarget_->SetParent(this);
    tipTarget_->SetBounds(560, 490, 160, 60);
    tipTarget_->SetCaption("Key tips");
    for (int pos = 0; pos <= shpBelowBottomCenter; ++pos) {
      auto* tip = new TShortCutHintWindow(this);
      tip->SetColorTo(TColor(0xEFD9CA));
      tips_.push_back(tip);
    }
  }

  TSampleHintPanel* hinted_ = nullptr;
  TPanel* tipTarget_ = nullptr;
  std::vector<TShortCutHintWindow*> tips_;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  SetComctlVersionSource(ThemedComctl);
  InitApplication();
  Application->SetTitle("Office controls");
  TOfficeSampleForm* form = nullptr;
  Application->CreateForm(form);
  // The hint is found under the mouse's point on the screen: the form is shown either way.
  Application->HintHidePause = 600000;
  form->Show();
  Application->ProcessMessages();
  form->ShowHintAndTips();
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) SaveClientArea(form, form->Popups(), argv[2]);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
