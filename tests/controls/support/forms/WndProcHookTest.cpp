// Window-procedure hooks on real controls (null graphics driver): parties on one control,
// what before and after handlers decide, handlers that detach themselves or free their
// control, messages nested deeper than the dispatch stack's first size, a party that hooked
// the control after the registry, RecreateWnd, and the hook component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StdCtrls.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "ZqWndProcHook.h"

namespace {
// A party that logs what it sees and does what the test asks.
class Party {
 public:
  Party(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  // Filters before logging, so the messages a control gets on its own, such as painting or
  // activation, neither reach the log nor are swallowed when Answer is true. Action runs before
  // Answer is read.
  bool Seen(TMessage& m) {
    if (m.Msg != WM_SETTEXT && m.Msg != WM_USER) return false;
    log_.push_back(name_);
    if (Action) Action(m);
    return Answer;
  }
  // Builds a new handler value on each call. Detaching still works with it because two handlers
  // bound to the same object and method count as the same one.
  TZqHookMessageHandler Handler() { return TZqHookMessageHandler(this, &Party::Seen); }
  std::function<void(TMessage&)> Action;
  bool Answer = false;

 private:
  std::string name_;
  // Refers to the fixture's log, so the entries of all parties and of the control form one
  // sequence whose order can be compared.
  std::vector<std::string>& log_;
};

class WndProcHooks : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->HandleNeeded();
  }
  TZqWndProcHook* Registry() { return HookRegistry(); }
  bool Attach(TZqHookOrder order, Party& party) { return Registry()->AttachHandler(edit, order, party.Handler()); }
  bool Detach(TZqHookOrder order, Party& party) { return Registry()->DetachHandler(edit, order, party.Handler()); }
  // Sets the text through the window: the control's own procedure logs "control".
  LRESULT SetText(const char* text) {
    LRESULT r = SendMessageA(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    // Logged after SendMessageA returns, so "control" comes last even when after handlers ran:
    // "a", "b", "control". It is judged by the resulting text, so a test that repeats the text
    // already set could not tell whether the message got through. The null check covers a handler
    // that freed the control during the send.
    if (edit && edit->Text() == text) log.push_back("control");
    return r;
  }
  std::string WindowText() {
    // Holds up to 63 characters and the terminator; longer text is cut. Asking for the text adds
    // nothing to the log, since Seen ignores the message that fetches it.
    char buffer[64] = {};
    GetWindowTextA(edit->Handle(), buffer, sizeof buffer);
    return buffer;
  }

  TEdit* edit = nullptr;
  std::vector<std::string> log;
  Party a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(WndProcHooks, TwoPartiesShareOneReplacement) {
  ASSERT_TRUE(Attach(hoBeforeMsg, a));
  ASSERT_TRUE(Attach(hoAfterMsg, b));
  TZqHookInfos* record = Registry()->FindInfos(edit);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsControlsRouter());
  SetText("one");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "control"}));

  EXPECT_TRUE(Detach(hoBeforeMsg, a));
  EXPECT_TRUE(record->Hooked()) << "b still listens";
  EXPECT_TRUE(Detach(hoAfterMsg, b));
  // The record counts as unhooked only when both chains are empty; with only one of them empty,
  // the router has to stay in place.
  EXPECT_FALSE(record->Hooked());
  EXPECT_FALSE(record->IsControlsRouter()) << "the previous procedure is back";
  log.clear();
  SetText("two");
  EXPECT_EQ(log, std::vector<std::string>{"control"});
  EXPECT_EQ(Registry()->FindInfos(edit), record) << "the record stays, unhooked, until the control goes";
  EXPECT_FALSE(Registry()->AttachHandler(nullptr, hoBeforeMsg, a.Handler()));
  EXPECT_FALSE(Registry()->AttachHandler(edit, hoBeforeMsg, nullptr));
  EXPECT_FALSE(Registry()->DetachHandler(form, hoBeforeMsg, a.Handler())) << "no record for the form";
}

TEST_F(WndProcHooks, BeforeHandlerKeepsTheMessage) {
  Attach(hoBeforeMsg, a);
  Attach(hoAfterMsg, b);
  a.Answer = true;
  // The result set here travels back through SendMessageA to the caller. Because Answer is true,
  // neither b nor the edit's own procedure runs, so the window text stays empty.
  a.Action = [](TMessage& m) { m.Result = 77; };
  EXPECT_EQ(SetText("never"), 77) << "the result the handler left";
  EXPECT_EQ(WindowText(), "");
  a.Action = nullptr;
  EXPECT_EQ(SetText("never"), 0) << "0 when the handler leaves none";
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
  Detach(hoBeforeMsg, a);
  Detach(hoAfterMsg, b);
}

TEST_F(WndProcHooks, AfterHandlerStopsOnlyLaterOnes) {
  Attach(hoAfterMsg, a);
  Attach(hoAfterMsg, b);
  Attach(hoAfterMsg, c);
  b.Answer = true;
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // c was never called but is still attached, so it has to be detached like the others.
  for (Party* p : {&a, &b, &c}) Detach(hoAfterMsg, *p);
}

TEST_F(WndProcHooks, SameHandlerTwiceAndSelfDetach) {
  Attach(hoBeforeMsg, a);
  Attach(hoBeforeMsg, a);
  Attach(hoBeforeMsg, b);
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
  // a takes one of its registrations out each time it runs; the dispatch goes on with the
  // next node, the second registration, which takes itself out in turn.
  a.Action = [this](TMessage&) { Detach(hoBeforeMsg, a); };
  log.clear();
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  // The first message gives a, a, b and uses up both registrations of a; the second finds b alone.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
  Detach(hoBeforeMsg, b);
  EXPECT_FALSE(Registry()->FindInfos(edit)->Hooked());
}

TEST_F(WndProcHooks, AttachingDeepInsideNestedMessages) {
  constexpr WPARAM kDeepest = 40;  // far more levels than the stack holds at first
  Attach(hoBeforeMsg, a);
  // Each level sends the next from inside its handler: WParam runs from 1 to 40, and level 40
  // attaches b. As the sends unwind, every level still has its chain to finish and finds b at the
  // end, which makes 40 calls.
  a.Action = [this](TMessage& m) {
    if (m.WParam < kDeepest) SendMessageA(edit->Handle(), WM_USER, m.WParam + 1, 0);
    else Attach(hoBeforeMsg, b);
  };
  SendMessageA(edit->Handle(), WM_USER, 1, 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b"), static_cast<long>(kDeepest)) << "each level runs the newcomer";
  Detach(hoBeforeMsg, a);
  Detach(hoBeforeMsg, b);
}

TEST_F(WndProcHooks, BeforeHandlerFreesItsControl) {
  Attach(hoBeforeMsg, a);
  Attach(hoBeforeMsg, b);
  Attach(hoAfterMsg, c);
  // Fetched while the edit is alive, because the registry no longer finds the record once the
  // control has gone.
  TZqHookInfos* record = Registry()->FindInfos(edit);
  a.Action = [this](TMessage&) {
    delete edit;
    // Cleared at once, since the test and the fixture's helpers reach the control through this
    // pointer.
    edit = nullptr;
  };
  HWND window = edit->Handle();
  SendMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(log, std::vector<std::string>{"a"}) << "no call after the control went";
  // The record may still be read here: it outlives the control until the posted release message is
  // handled.
  EXPECT_EQ(Registry()->FindInfos(record->Control()), nullptr) << "out of the registry at once";
  EXPECT_TRUE(ReleaserInstance()->Waiting(record)) << "freed only after the posted release";
  Application->ProcessMessages();
  // From here on the record is no more than an address to ask about; the object behind it has been
  // freed.
  EXPECT_FALSE(ReleaserInstance()->Waiting(record));
}

TEST_F(WndProcHooks, LaterPartyKeepsItsMessagesWhenTheLastHandlerGoes) {
  Attach(hoBeforeMsg, a);
  TZqHookInfos* record = Registry()->FindInfos(edit);
  // Someone replaces WindowProc after the registry did, keeping the router as its next.
  TWndMethod next = edit->WindowProc;
  // The lambda is now the outermost procedure and calls the router it copied before. Putting the
  // original procedure back on detaching would drop this lambda, so the registry has to leave the
  // router in the middle.
  edit->WindowProc = [this, next](TMessage& m) {
    if (m.Msg == WM_USER) log.push_back("later");
    next(m);
  };
  Detach(hoBeforeMsg, a);
  EXPECT_TRUE(record->Hooked()) << "a pass-through, not cut out from under the later party";
  log.clear();
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  SetText("still works");
  // WM_USER logs "later" and passes through the empty chains. The text message logs nothing on the
  // way, as the lambda notes only WM_USER, and then "control" shows that it arrived.
  EXPECT_EQ(log, (std::vector<std::string>{"later", "control"}));
  // The control's end forgets the record and frees it later; nothing calls it after.
  delete edit;
  edit = nullptr;
  EXPECT_TRUE(ReleaserInstance()->Waiting(record));
  Application->ProcessMessages();
  EXPECT_FALSE(ReleaserInstance()->Waiting(record));
}

TEST_F(WndProcHooks, HooksSurviveANewWindow) {
  Attach(hoAfterMsg, a);
  HWND first = edit->Handle();
  edit->RecreateWnd();
  edit->HandleNeeded();
  EXPECT_NE(edit->Handle(), first);
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  // The handler is attached to the control and not to the window handle, so it needs no second
  // attaching. The single entry also shows that a saw no WM_SETTEXT while the window was replaced.
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  Detach(hoAfterMsg, a);
}

TEST(ReleaserQueue, FreesOnlyWhatStillWaits) {
  // This test has no fixture to set the application up, and the releaser needs a message loop to
  // work.
  InitApplication();
  struct Counted : TObject {
    explicit Counted(int& frees) : Frees(frees) {}
    // Counting destructor runs shows both a missing release and a double one.
    ~Counted() override { ++Frees; }
    int& Frees;
  };
  int frees = 0;
  auto* object = new Counted(frees);
  ReleaserInstance()->ReleaseLater(object);
  ReleaserInstance()->ReleaseLater(object);  // once only
  // A release message for an object that is not waiting frees nothing.
  Counted stranger(frees);
  // The stranger lives on the stack, so a release that trusted the pointer in the message would
  // delete memory that never came from new. Its own destructor runs at the end of the test, after
  // the count has been checked.
  PostMessageA(ReleaserInstance()->Handle(), CM_RELEASE, reinterpret_cast<WPARAM>(&stranger), 0);
  Application->ProcessMessages();
  EXPECT_EQ(frees, 1);
  EXPECT_FALSE(ReleaserInstance()->Waiting(object));
}

// ---- The hook component ----
class WindowHookComponent : public WndProcHooks {
 public:
  void Watch(TObject*, TMessage& m, bool& handled) {
    if (m.Msg != WM_USER) return;
    log.push_back("hook");
    // The sender decides through WParam: 1 stops the chain, any other value lets later handlers
    // see the message.
    handled = m.WParam == 1;
  }
};

TEST_F(WindowHookComponent, AttachesWhatIsAssignedWhileActive) {
  TZqWindowHook hook(nullptr);
  hook.SetControl(edit);
  EXPECT_TRUE(hook.Active());
  EXPECT_EQ(Registry()->FindInfos(edit), nullptr) << "no events: nothing attached";
  // The hook is already active, so assigning the event attaches it at once. It therefore stands
  // before a in the after chain and can keep messages from it.
  hook.SetAfterMessage(TZqHookMessageEvent(this, &WindowHookComponent::Watch));
  ASSERT_NE(Registry()->FindInfos(edit), nullptr);
  Attach(hoAfterMsg, a);
  SendMessageA(edit->Handle(), WM_USER, 1, 0);  // the hook handles it: a does not see it
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"hook", "hook", "a"}));
  hook.SetActive(false);
  log.clear();
  SendMessageA(edit->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  hook.SetActive(true);
  // Activating had attached the event again; clearing it has to detach it, or the record would
  // still be hooked after a leaves.
  hook.SetAfterMessage(nullptr);
  Detach(hoAfterMsg, a);
  EXPECT_FALSE(Registry()->FindInfos(edit)->Hooked());
}

TEST_F(WindowHookComponent, ControlsThatGo) {
  TZqWindowHook hook(nullptr);
  hook.SetBeforeMessage(TZqHookMessageEvent(this, &WindowHookComponent::Watch));
  hook.SetControl(edit);
  delete edit;
  edit = nullptr;
  EXPECT_EQ(hook.Control(), nullptr);
  // Losing the control clears only the reference; the hook stays active.
  EXPECT_TRUE(hook.Active());

  auto* dying = new TEdit(form);
  dying->SetParent(form);
  // Marks the edit as being destroyed while the object still exists, which is the state the hook
  // has to refuse.
  dying->Destroying();
  hook.SetControl(dying);
  EXPECT_EQ(hook.Control(), nullptr) << "a control being destroyed is not taken";
  EXPECT_FALSE(hook.Active());
  EXPECT_EQ(Registry()->FindInfos(dying), nullptr);
  delete dying;
}

class THookForm : public TForm {
  CLASSLIB_CLASS(THookForm, TForm)
  explicit THookForm(TComponent* owner) : TForm(owner) {}
};
CLASSLIB_IMPLEMENT(THookForm)

TEST_F(WindowHookComponent, FormOfItsOwnIsStoredAsIsForm) {
  RegisterClasses({TZqWindowHook::StaticClass()});
  THookForm written(nullptr);
  written.SetName("HookForm");
  auto* hook = new TZqWindowHook(&written);
  hook->SetName("Hook");
  // The hook watches the form that owns it, the case that is stored as a flag instead of a
  // reference.
  hook->SetControl(&written);
  std::string text = WriteComponentToText(&written);
  EXPECT_NE(text.find("IsForm = True"), std::string::npos) << text;
  EXPECT_EQ(text.find("Control ="), std::string::npos) << "a form is not stored as Control";

  THookForm read(nullptr);
  ReadComponentFromText(text, &read);
  auto* readHook = static_cast<TZqWindowHook*>(read.FindComponent("Hook"));
  ASSERT_NE(readHook, nullptr);
  // The flag is resolved against the form being read, so the new hook watches read and not
  // written.
  EXPECT_EQ(readHook->Control(), &read);
}
}  // namespace
