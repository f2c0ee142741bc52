// Access keys (Alt with the caption's letter) and the default and cancel keys of every library's
// controls that have them (the class library's button and label among them), on a shown form: each answers while a user
// can see it, and none answers from a panel of no height or no width (as a grid's search panel before it was first
// shown), where it still counts as shown and could take the focus. The toolbar library links
// the office and support libraries, so their controls are tried here beside its own.
#include <functional>
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "PagerTestSupport.h"
#include "StdCtrls.h"
#include "ZqXPButton.h"
#include "ZqXPCheckbox.h"

namespace {

// How often the control answered a key.
using TAnswers = std::function<int()>;

template <class T>
TAnswers CountClicks(T* control) {
  auto clicks = std::make_shared<int>(0);
  control->OnClick = [clicks](TObject*) { ++*clicks; };
  return [clicks] { return *clicks; };
}

template <class T>
T* Place(TForm* form, TWinControl* parent, const std::string& caption) {
  auto* control = new T(form);
  control->SetParent(parent);
  control->SetBounds(10, 10, 90, 24);
  control->SetCaption(caption);
  return control;
}

// A button that Enter (default) or Escape (cancel) clicks.
template <class T>
TAnswers DefaultButton(TForm* form, TPanel* parent) {
  auto* button = Place<T>(form, parent, "Go");
  button->SetDefault(true);
  return CountClicks(button);
}

template <class T>
TAnswers CancelButton(TForm* form, TPanel* parent) {
  auto* button = Place<T>(form, parent, "Go");
  button->SetCancel(true);
  return CountClicks(button);
}

// A pager of two tabs, "Home" active and "&Go".
TOpenPager* PlacePager(TForm* form, TWinControl* parent) {
  auto* pager = new TOpenPager(form);
  pager->SetParent(parent);
  pager->SetAlign(alNone);
  pager->SetBounds(0, 0, 500, 149);
  for (const char* caption : {"Home", "&Go"}) {
    auto* page = new TOpenPage(form);
    page->SetCaption(caption);
    page->SetPager(pager);
  }
  pager->Loaded();
  pager->SetActivePageIndex(0);
  return pager;
}

struct TKind {
  const char* Name;
  UINT Msg;  // WM_SYSCHAR: Alt with the letter; WM_SYSKEYDOWN: Alt alone; WM_KEYDOWN: Enter or Escape
  WPARAM Key;
  std::function<TAnswers(TForm*, TPanel*)> Make;
};

// A label's access key gives the focus to its control, which lies in the panel; the label
// stands on the form, where it is seen either way.
TAnswers LabelsFocusControl(TForm* form, TPanel* parent) {
  auto* target = Place<TEdit>(form, parent, "");
  auto* label = Place<TLabel>(form, form, "&Go");
  label->SetBounds(300, 10, 90, 24);
  label->SetFocusControl(target);
  return [target] { return int(GetFocus() == target->Handle()); };
}

const TKind kKinds[] = {
    {"button", WM_SYSCHAR, 'g', [](TForm* f, TPanel* p) { return CountClicks(Place<TButton>(f, p, "&Go")); }},
    {"default button", WM_KEYDOWN, VK_RETURN, DefaultButton<TButton>},
    {"cancel button", WM_KEYDOWN, VK_ESCAPE, CancelButton<TButton>},
    {"label's focus control", WM_SYSCHAR, 'g', LabelsFocusControl},
    {"glow button", WM_SYSCHAR, 'g',
     [](TForm* f, TPanel* p) { return CountClicks(Place<TKsqGlowButton>(f, p, "&Go")); }},
    {"default glow button", WM_KEYDOWN, VK_RETURN, DefaultButton<TKsqGlowButton>},
    {"cancel glow button", WM_KEYDOWN, VK_ESCAPE, CancelButton<TKsqGlowButton>},
    {"office check box", WM_SYSCHAR, 'g',
     [](TForm* f, TPanel* p) { return CountClicks(Place<TKsqOfficeCheckBox>(f, p, "&Go")); }},
    {"XP button", WM_SYSCHAR, 'g', [](TForm* f, TPanel* p) { return CountClicks(Place<TZqXPButton>(f, p, "&Go")); }},
    {"default XP button", WM_KEYDOWN, VK_RETURN, DefaultButton<TZqXPButton>},
    {"cancel XP button", WM_KEYDOWN, VK_ESCAPE, CancelButton<TZqXPButton>},
    {"XP check box", WM_SYSCHAR, 'g',
     [](TForm* f, TPanel* p) { return CountClicks(Place<TZqXPCheckbox>(f, p, "&Go")); }},
    {"toolbar button", WM_SYSCHAR, 'g',
     [](TForm* f, TPanel* p) {
       auto* bar = new TKsqCustomToolBar(f);
       bar->SetParent(p);
       bar->SetBounds(10, 10, 120, 26);
       bar->SetToolBarStyler(new TKsqToolBarOfficeStyler(f));
       auto* button = new TKsqToolBarMenuButton(f);
       button->SetKsqToolBar(bar);
       button->SetCaption("&Go");
       button->SetShowCaption(true);
       return CountClicks(button);
     }},
    {"pager tab", WM_SYSCHAR, 'g',
     [](TForm* f, TPanel* p) -> TAnswers {
       auto* pager = PlacePager(f, p);
       return [pager] { return pager->ActivePageIndex(); };
     }},
    {"pager key tips", WM_SYSKEYDOWN, VK_MENU,
     [](TForm* f, TPanel* p) -> TAnswers {
       auto* pager = PlacePager(f, p);
       return [pager] { return int(pager->KeyTipTimerRunning()); };
     }},
};

struct TPanelState {
  const char* Name;
  std::function<void(TPanel*)> Set;
  bool Seen;
};

const TPanelState kPanelStates[] = {
    {"seen", [](TPanel*) {}, true},
    {"panel of no height", [](TPanel* p) { p->SetHeight(0); }, false},
    {"panel of no width", [](TPanel* p) { p->SetWidth(0); }, false},
};

class AccessKeysTest : public VclTest {
 protected:
  // The key at the focused edit, through the application's loop, Alt held for a letter.
  static void Send(const TKind& kind) {
    const bool alt = kind.Msg != WM_KEYDOWN;
    SetModifiers(alt ? TShiftState{ssAlt} : TShiftState{});
    const LPARAM data = 1 | (alt ? 0x20000000 : 0);
    PostMessageA(GetFocus(), kind.Msg, kind.Key, data);
    if (kind.Msg == WM_KEYDOWN) PostMessageA(GetFocus(), WM_KEYUP, kind.Key, data | 0xC0000000);
    Application->ProcessMessages();
    SetModifiers({});
  }
};

TEST_F(AccessKeysTest, NoControlAnswersItsKeysWhereNoOneCanSeeIt) {
  for (const TKind& kind : kKinds)
    for (const TPanelState& state : kPanelStates) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + state.Name);
      auto form = std::make_unique<TForm>(nullptr);
      form->SetPosition(poDesigned);
      form->SetBounds(100, 100, 640, 320);
      auto* edit = new TEdit(form.get());
      edit->SetParent(form.get());
      edit->SetBounds(10, 10, 100, 21);
      auto* panel = new TPanel(form.get());
      panel->SetParent(form.get());
      panel->SetBounds(10, 40, 600, 200);
      const TAnswers answers = kind.Make(form.get(), panel);
      form->Show();
      edit->SetFocus();
      Application->ProcessMessages();
      state.Set(panel);
      Application->ProcessMessages();
      ASSERT_EQ(GetFocus(), edit->Handle());
      Send(kind);
      EXPECT_EQ(answers() > 0, state.Seen);
    }
}

}  // namespace
