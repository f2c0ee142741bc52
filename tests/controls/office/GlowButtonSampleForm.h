// glow_button_sample's form, shared by the sample and the test that holds what a user meets
// on it: a default button, the eight layouts with a picture glyph, joined rows, the states
// (hot, pressed, latched, disabled, focused), split and menu buttons, a group, notes, a caption
// broken by "\n", and a button in every look. Every drop mark opens the sample's menu; a
// button clicked or an item chosen names itself in the form's caption.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "KsqGlowButton.h"
#include "Menus.h"
#include "OfficeSampleSupport.h"

namespace glow_sample {

constexpr int kClientWidth = 900, kClientHeight = 600;

// In the order of TButtonLayout's values, since AddLayouts casts the index to the layout.
inline const char* const kLayoutNames[] = {
    "Left", "Top", "Right", "Bottom", "Left adjusted", "Right adjusted", "Top adjusted", "Bottom adjusted"};
// Indexed by the value of TKsqStyle; AddLooks runs up to and including tsTerminal, so a look added
// before it needs a name at the same place here.
inline const char* const kLookNames[] = {"2003 Blue", "2003 Silver", "2003 Olive", "2003 Classic", "2007 Luna",
                                         "Obsidian",  "Windows XP",  "Whidbey",    "Custom",       "2007 Silver",
                                         "Vista",     "Windows 7",   "Terminal"};

// The constructor builds every control, and the form owns them all, so the pointers kept below are
// never deleted here. The menu has to be made before AddDropDowns hands it out. SetStates() relies
// on the pointers that AddStates and AddDropDowns fill in.
class TGlowSampleForm : public TForm {
 public:
  explicit TGlowSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Glow buttons");
    SetPosition(poDesigned);
    // The outer size leaves room for a frame; the client sizes set next are what the layout below
    // counts on.
    SetBounds(0, 0, kClientWidth + 16, kClientHeight + 40);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetColor(clBtnFace);
    auto* first = new TKsqGlowButton(this);  // as designed: the bitmap's first control
    first->SetName("GlowButton1");
    first->SetParent(this);
    first->SetLeft(8);
    first->SetTop(8);
    menu_ = MakeMenu();
    AddLayouts();
    AddJoinedRows();
    AddStates();
    AddDropDowns();
    AddGroupAndNotes();
    AddLooks();
  }

  // Once shown: one button takes the focus, hot buttons show the end of their fade.
  void SetStates() {
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* button = dynamic_cast<TKsqCustomGlowButton*>(Controls(i))) button->SetTabStop(true);
    focused_->SetFocus();
    // The button is 100 wide and 41 high, so x 95 lies in the arrow's part at its right edge and y
    // 20 halfway down.
    arrowHot_->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(95, 20));
    // Sends the timer messages by hand until each button stops its own timer, so the fade is over
    // at once, without waiting for real time to pass.
    for (TKsqCustomGlowButton* b : hot_)
      while (b->GlowTimerRunning()) b->Perform(WM_TIMER, TKsqCustomGlowButton::kGlowTimerId, 0);
  }

  // What the user did last, after the form's name.
  void Tell(const std::string& what) { SetCaption("Glow buttons - " + what); }

 private:
  TKsqGlowButton* Add(int left, int top, int width, int height, const std::string& caption) {
    auto* b = new TKsqGlowButton(this);
    b->SetParent(this);
    b->SetBounds(left, top, width, height);
    b->SetCaption(caption);
    TellClicks(b);
    return b;
  }
  void TellClicks(TKsqCustomGlowButton* b) {
    // The caption is read at the click, not when the handler is bound, so binding before the
    // caption is set does no harm.
    b->OnClick = [this, b](TObject*) { Tell("clicked " + (b->Caption().empty() ? "the bare button" : b->Caption())); };
  }
  // The menu every drop mark of the sample opens.
  TPopupMenu* MakeMenu() {
    auto* menu = new TPopupMenu(this);
    for (const char* caption : {"Read", "Write", "Verify"}) {
      auto* item = new TMenuItem(this);
      item->SetCaption(caption);
      // The captured pointer is to a string literal, which outlives the menu.
      item->OnClick = [this, caption](TObject*) { Tell(std::string("chose ") + caption); };
      menu->Items()->Add(item);
    }
    return menu;
  }
  // Makes a button hot without a real pointer, and remembers it so that SetStates can run its fade
  // to the end.
  void Hover(TKsqCustomGlowButton* b) {
    b->Perform(CM_MOUSEENTER, 0, 0);
    hot_.push_back(b);
  }

  void AddLayouts() {
    for (int i = 0; i < 8; ++i) {
      // A step of 98 leaves gaps of 4; the eighth starts at 116 + 7 * 98 = 802 and ends at 896,
      // just inside the client width.
      auto* b = Add(116 + i * 98, 8, 94, 56, kLayoutNames[i]);
      b->SetLayout(TButtonLayout(i));
      MakeDiscPicture(b->Picture(), 16, i % 2 ? clGreen : clNavy);
    }
  }

  void AddJoinedRows() {
    const TButtonPosition row[] = {bpLeft, bpMiddle, bpMiddle, bpRight};
    const char* const captions[] = {"Left", "Middle", "Down", "Right"};
    for (int i = 0; i < 4; ++i) {
      // The step equals the width, so neighbours touch and look like one bar.
      auto* b = Add(8 + i * 80, 76, 80, 30, captions[i]);
      b->SetPosition(row[i]);
      if (i == 2) {
        // Groups 7, 9 and 1 are used for separate sets of buttons, so a button latched in one does
        // not release one in another.
        b->SetGroupIndex(7);
        b->SetDown(true);
      }
    }
    for (int i = 0; i < 3; ++i) {
      auto* b = Add(340 + i * 70, 76, 70, 30, i == 1 ? "Hot" : "Square");
      // Three buttons from a row of four: the indexes 0, 1 and 3 give left, middle and right.
      b->SetPosition(row[i == 2 ? 3 : i]);
      b->SetRounded(false);
      if (i == 1) Hover(b);
    }
  }

  void AddStates() {
    Hover(Add(8, 116, 100, 41, "Hot"));
    auto* pressed = Add(116, 116, 100, 41, "Pressed");
    // No key-up follows, so the button stays pressed for the picture.
    pressed->Perform(WM_KEYDOWN, VK_SPACE, 0);
    auto* latched = Add(224, 116, 100, 41, "Latched");
    latched->SetGroupIndex(9);
    latched->SetDown(true);
    auto* check = Add(332, 116, 100, 41, "Check down");
    check->SetStyle(bsCheck);
    check->SetDown(true);
    Add(440, 116, 100, 41, "Disabled")->SetEnabled(false);
    focused_ = Add(548, 116, 100, 41, "Focused");
    auto* transparent = Add(656, 116, 100, 41, "Transparent");
    transparent->SetTransparent(true);
    // The doubled backslash puts a backslash and an n into the caption, not a line break; breaking
    // there is left to the button. With word wrap off, the second line can come only from that
    // mark.
    auto* lined = Add(764, 116, 128, 41, "Two\\nlines");
    lined->SetWordWrap(false);
  }

  void AddDropDowns() {
    const char* const captions[] = {"Split", "Split hot", "Arrow hot", "Whole", "Below"};
    for (int i = 0; i < 5; ++i) {
      // The last one is taller, since its drop mark goes below the caption.
      auto* b = Add(8 + i * 108, 168, 100, i == 4 ? 56 : 41, captions[i]);
      b->SetDropDownButton(true);
      b->SetDropDownMenu(menu_);
      if (i == 1) Hover(b);
      if (i == 2) {
        Hover(b);
        arrowHot_ = b;
      }
      if (i == 3) b->SetDropDownSplit(false);
      if (i == 4) b->SetDropDownPosition(dpBottom);
    }
    auto* menuButton = new TKsqGlowMenuButton(this);
    menuButton->SetParent(this);
    menuButton->SetBounds(548, 168, 100, 41);
    menuButton->SetCaption("Menu");
    menuButton->SetDropDownMenu(menu_);
    TellClicks(menuButton);
    auto* bare = new TKsqGlowMenuButton(this);
    bare->SetParent(this);
    bare->SetBounds(656, 168, 32, 41);
    bare->SetCaption("");
    bare->SetDropDownMenu(menu_);
    TellClicks(bare);
  }

  void AddGroupAndNotes() {
    for (int i = 0; i < 3; ++i) {
      auto* b = Add(8 + i * 80, 236, 80, 30, std::string("Group ") + char('A' + i));
      b->SetPosition(i == 0 ? bpLeft : i == 1 ? bpMiddle : bpRight);
      b->SetGroupIndex(1);
      if (i == 1) b->SetDown(true);
    }
    auto* notes = Add(260, 236, 220, 56, "Read");
    notes->Notes()->SetText("Read code from the MCU");
    MakeDiscPicture(notes->Picture(), 32, clGreen);
    auto* sized = Add(500, 236, 40, 20, "Auto sized");
    sized->SetAutoSize(true);
  }

  void AddLooks() {
    for (int look = 0; look <= tsTerminal; ++look) {
      // Seven looks to a row, each with its hot twin 44 below: look 12 falls in column 5 of row 1,
      // at left 638 and top 410, its twin at 454.
      const int column = look % 7, row = look / 7;
      auto* b = Add(8 + column * 126, 310 + row * 100, 118, 41, kLookNames[look]);
      b->ApplyComponentStyle(TKsqStyle(look));
      auto* hot = Add(8 + column * 126, 354 + row * 100, 118, 41, "Hot");
      hot->ApplyComponentStyle(TKsqStyle(look));
      Hover(hot);
    }
  }

  TPopupMenu* menu_ = nullptr;
  // Both stay null until AddStates and AddDropDowns have run, and SetStates uses them unchecked.
  TKsqGlowButton *focused_ = nullptr, *arrowHot_ = nullptr;
  std::vector<TKsqCustomGlowButton*> hot_;
};

}  // namespace glow_sample
