// Forms and the application under Wine: modal loops, closing, focus and tab order, keys,
// the message hooks and the message-box seam.
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

using FormsTest = VclTest;

// A dialog with an edit, OK (default) and Cancel (cancel) buttons.
struct Dialog {
  Dialog() {
    form = new TForm(nullptr);
    form->SetCaption("Dialog");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    ok = new TButton(form);
    ok->SetParent(form);
    ok->SetCaption("&OK");
    ok->SetBounds(10, 50, 75, 25);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCaption("Cancel");
    cancel->SetBounds(90, 50, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
  }
  ~Dialog() { delete form; }
  TForm* form;
  TEdit* edit;
  TButton *ok, *cancel;
};

TEST_F(FormsTest, ShowModalEndsWithTheButtonsModalResult) {
  TForm owner(nullptr);
  owner.SetPosition(poDesigned);
  owner.Show();
  Dialog d;
  bool ownerDisabledMeanwhile = false;
  d.form->OnShow = [&](TObject*) { PostMessageA(d.ok->Handle(), BM_CLICK, 0, 0); };
  d.ok->OnClick = [&](TObject*) { ownerDisabledMeanwhile = !IsWindowEnabled(owner.Handle()); };
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  EXPECT_FALSE(d.form->Visible());
  // A visible form cannot become modal.
  d.form->Show();
  EXPECT_THROW(d.form->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, CloseQueryCanKeepAModalFormOpen) {
  Dialog d;
  int queries = 0;
  std::vector<std::string> log;
  d.form->OnCloseQuery = [&](TObject*, bool& canClose) {
    canClose = ++queries > 1;
    log.push_back(canClose ? "query yes" : "query no");
    if (!canClose) PostMessageA(d.form->Handle(), WM_CLOSE, 0, 0);  // ask again
  };
  d.form->OnClose = [&](TObject*, TCloseAction& action) {
    log.push_back("close");
    action = caHide;
  };
  d.form->OnShow = [&](TObject*) { PostMessageA(d.form->Handle(), WM_CLOSE, 0, 0); };
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  EXPECT_EQ(log, (std::vector<std::string>{"query no", "query yes", "close"}));
}

TEST_F(FormsTest, CloseWithFreeIsDeferredUntilTheQueuedMessagesAreDone) {
  auto* form = new TForm(nullptr);
  form->SetPosition(poDesigned);
  bool destroyed = false;
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  // A click queued before the close still finds its form.
  auto* button = new TButton(form);
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  PostMessageA(button->Handle(), BM_CLICK, 0, 0);
  form->Close();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, ActivateAndShowEventsFireInOrder) {
  TForm form(nullptr);
  form.SetPosition(poDesigned);
  std::vector<std::string> log;
  form.OnShow = [&](TObject*) { log.push_back("show"); };
  form.OnActivate = [&](TObject*) { log.push_back("activate"); };
  form.OnHide = [&](TObject*) { log.push_back("hide"); };
  form.Show();
  PumpUntil([&] { return log.size() >= 2; }, 500);
  form.Hide();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "show");
  EXPECT_EQ(log[1], "activate");
  EXPECT_EQ(log.back(), "hide");
}

TEST_F(FormsTest, TabMovesTheFocusInTabOrderWithEnterAndExit) {
  Dialog d;
  auto* second = new TEdit(d.form);
  second->SetParent(d.form);
  second->SetBounds(170, 10, 100, 21);
  second->SetTabOrder(1);  // between the edit and OK
  std::vector<std::string> log;
  d.edit->OnExit = [&](TObject*) { log.push_back("exit edit"); };
  second->OnEnter = [&](TObject*) { log.push_back("enter second"); };
  d.form->Show();
  d.edit->SetFocus();
  ASSERT_EQ(GetFocus(), d.edit->Handle());
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), second->Handle());
  EXPECT_EQ(d.form->ActiveControl(), second);
  EXPECT_EQ(log, (std::vector<std::string>{"exit edit", "enter second"}));
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), d.ok->Handle());
  PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(GetFocus(), second->Handle());
  // Disabled and hidden controls are skipped.
  d.ok->SetEnabled(false);
  d.cancel->Hide();
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), d.edit->Handle());
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  struct Case {
    WORD Key;
    int Result;
  };
  for (Case c : {Case{VK_RETURN, mrOk}, Case{VK_ESCAPE, mrCancel}}) {
    Dialog d;
    d.form->OnShow = [&](TObject*) {
      d.edit->SetFocus();
      PostMessageA(d.edit->Handle(), WM_KEYDOWN, c.Key, 1);
    };
    EXPECT_EQ(d.form->ShowModal(), c.Result) << c.Key;
  }
}

TEST_F(FormsTest, AccessKeysClickTheirButtonAndLabelsFocusTheirControl) {
  Dialog d;
  auto* label = new TLabel(d.form);
  label->SetParent(d.form);
  label->SetCaption("&Name");
  label->SetFocusControl(d.edit);
  int clicks = 0;
  d.ok->OnClick = [&](TObject*) { ++clicks; };
  d.form->Show();
  d.cancel->SetFocus();
  PostMessageA(GetFocus(), WM_SYSCHAR, 'n', 0x20000001);
  Application->ProcessMessages();
  EXPECT_EQ(GetFocus(), d.edit->Handle());
  // A plain character on a button (which takes no characters) also works as an access key.
  d.cancel->SetFocus();
  PostMessageA(GetFocus(), WM_CHAR, 'o', 1);
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeAndEatKeysFirst) {
  Dialog d;
  std::vector<std::string> log;
  d.form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == VK_F2) key = 0;
  };
  d.edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { log.push_back("edit " + std::to_string(key)); };
  d.form->Show();
  d.edit->SetFocus();
  PressKey(VK_F2);
  EXPECT_EQ(log, (std::vector<std::string>{"edit 113"}));
  log.clear();
  d.form->KeyPreview = true;
  PressKey(VK_F2);
  PressKey(VK_F3);
  EXPECT_EQ(log, (std::vector<std::string>{"form 113", "form 114", "edit 114"}));
}

TEST_F(FormsTest, ApplicationEventsSeeMessagesLatestFirstAndCanStopTheRest) {
  TApplicationEvents first(nullptr), second(nullptr);
  std::vector<std::string> log;
  const UINT probe = WM_APP + 7;
  first.OnMessage = [&](MSG& msg, bool&) {
    if (msg.message == probe) log.push_back("first");
  };
  second.OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.message != probe) return;
    log.push_back("second");
    handled = msg.wParam == 1;
  };
  PostMessageA(Application->Handle(), probe, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  log.clear();
  PostMessageA(Application->Handle(), probe, 1, 0);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
  log.clear();
  second.OnMessage = [&](MSG& msg, bool&) {
    if (msg.message == probe) second.CancelDispatch();
  };
  PostMessageA(Application->Handle(), probe, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(log.empty());
}

TEST_F(FormsTest, MessageDialogsGoThroughTheMessageBoxSeam) {
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Caption;
    UINT Flags;
  };
  const Case cases[] = {
      {mtWarning, {mbYes, mbNo}, "Warning", MB_YESNO | MB_ICONWARNING},
      {mtError, {mbOK}, "Error", MB_OK | MB_ICONERROR},
      {mtInformation, {mbOK, mbHelp}, "Information", MB_OK | MB_ICONINFORMATION},
      {mtConfirmation, {mbYes, mbNo, mbCancel}, "Confirm", MB_YESNOCANCEL | MB_ICONQUESTION},
  };
  answer = IDYES;
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_EQ(MessageDlg("Sure?", c.Type, c.Buttons), mrYes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Sure?");
    EXPECT_EQ(boxes[0].Caption, c.Caption);
    EXPECT_EQ(boxes[0].Flags, c.Flags);
  }
  EXPECT_THROW(MessageDlg("x", mtCustom, {mbYesToAll}), EInvalidOperation);
  boxes.clear();
  ShowMessage("Done");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, Application->Title());
}

TEST_F(FormsTest, FileDialogsFillAndReadTheSystemRecord) {
  TSaveDialog dialog(nullptr);
  dialog.Filter = "HEX files (*.hex)|*.hex|All files|*.*";
  dialog.FilterIndex = 2;
  dialog.FileName = "old.hex";
  dialog.DefaultExt = "hex";
  dialog.Options.Include(ofOverwritePrompt);
  static constexpr char kWanted[] = "HEX files (*.hex)\0*.hex\0All files\0*.*\0";  // with its own zero: two at the end
  std::string seenFilter, seenFile;
  DWORD seenFlags = 0;
  TOpenDialog::ExecuteHandler = [&](TOpenDialog*, OPENFILENAMEA& r) {
    seenFilter.assign(r.lpstrFilter, sizeof kWanted);
    seenFile = r.lpstrFile;
    seenFlags = r.Flags;
    strcpy(r.lpstrFile, "C:\\work\\new.hex");
    r.nFilterIndex = 1;
    return true;
  };
  EXPECT_TRUE(dialog.Execute());
  TOpenDialog::ExecuteHandler = nullptr;
  EXPECT_EQ(seenFilter, std::string(kWanted, sizeof kWanted));
  EXPECT_EQ(seenFile, "old.hex");
  EXPECT_TRUE(seenFlags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(dialog.FileName, "C:\\work\\new.hex");
  EXPECT_EQ(dialog.FilterIndex, 1);
  // Several files: the folder, then the names.
  TOpenDialog open(nullptr);
  open.Options.Include(ofAllowMultiSelect);
  TOpenDialog::ExecuteHandler = [&](TOpenDialog*, OPENFILENAMEA& r) {
    memcpy(r.lpstrFile, "C:\\d\0a.hex\0b.hex\0\0", 19);
    return true;
  };
  EXPECT_TRUE(open.Execute());
  TOpenDialog::ExecuteHandler = [](TOpenDialog*, OPENFILENAMEA&) { return false; };
  EXPECT_FALSE(open.Execute());
  TOpenDialog::ExecuteHandler = nullptr;
  EXPECT_EQ(open.Files()->Text(), "C:\\d\\a.hex\r\nC:\\d\\b.hex\r\n");
}

TEST_F(FormsTest, AFormDocksInAnotherFormsPanel) {
  TForm host(nullptr);
  host.SetPosition(poDesigned);
  auto* panel = new TPanel(&host);
  panel->SetParent(&host);
  panel->SetAlign(alClient);
  auto* inner = new TForm(&host);
  inner->SetBorderStyle(bsNone);
  auto* edit = new TEdit(inner);
  edit->SetParent(inner);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  inner->Show();
  host.Show();
  EXPECT_TRUE(GetWindowLongA(inner->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetParent(inner->Handle()), panel->Handle());
  EXPECT_EQ(GetParentForm(edit), &host);
  EXPECT_EQ(inner->Width(), panel->ClientWidth() - 2);  // inside the panel's bevel
  edit->SetFocus();
  EXPECT_EQ(host.ActiveControl(), edit);
}

TEST_F(FormsTest, ScreenKnowsFormsFontsAndCursors) {
  TForm form(nullptr);
  EXPECT_GE(Screen->FormCount(), 1);
  bool listed = false;
  for (int i = 0; i < Screen->FormCount(); ++i) listed |= Screen->Forms(i) == &form;
  EXPECT_TRUE(listed);
  EXPECT_GE(Screen->Fonts()->IndexOf("Tahoma"), 0);
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_LE(Screen->WorkAreaHeight(), Screen->Height());
  EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursorA(nullptr, IDC_IBEAM));
}

}  // namespace
