// The about, version-history and file-information windows and the ellipsis label: their
// descriptions, Escape and clicks closing the about and history windows (and the main window
// active again), link targets through the shell seam (only the window's own web and mail
// addresses), centring over the main window, the history text as written, a read-only hidden
// file's information and marks that clicks cannot change, and the label's text flags and
// embossed disabled look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "EllipsLabel.h"
#include "PixelProbe.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "ZqLinkLabelTools.h"
#include "app_rig.h"
#include "error_of.h"
#include "temp_names.h"

namespace {
using app_rig::PostClick;

// Gives each test its own set of application windows, built on a recorded log. The pointers that
// tests take from windows, such as About or Changes, are good only until TearDown releases the
// set.
class SmallWindows : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    windows = std::make_unique<app_rig::TAppWindows>(log);
  }
  void TearDown() override {
    // The windows go before the base class tears down. Left to the member's own destructor they
    // would go only after TearDown had returned.
    windows.reset();
    VclTest::TearDown();
  }
  // Calls the form's key handler directly, past the message queue and the focused control, so it
  // checks the handler alone. The key is a local variable because a VCL key handler takes it by
  // reference and may change it. PressKeyTo covers the real message path.
  static void PressEscape(TForm* form) {
    WORD key = VK_ESCAPE;
    form->OnKeyDown(form, key, {});
  }
  // A key pressed in the window: at its focused control, else at the window itself.
  static void PressKeyTo(TForm* form, WORD key) {
    HWND target = form->ActiveControl() ? form->ActiveControl()->Handle() : form->Handle();
    PostMessageA(target, WM_KEYDOWN, key, 1);
    // The 1 in the low word is the repeat count. The two top bits mark a key that was down before
    // and is now being released, as the system sets them for WM_KEYUP.
    PostMessageA(target, WM_KEYUP, key, 1 | 0xC0000000);
    // The messages were only posted. Handling them here lets the caller check the window's state
    // straight after the call.
    Application->ProcessMessages();
  }

  // Declared before windows so that it is destroyed after them: the windows are built on this log.
  eventlog_test::TRecordedLog log;
  std::unique_ptr<app_rig::TAppWindows> windows;
};

// ---- About --------------------------------------------------------------------------------
class SeenShell : public TShellOpen {
 public:
  // Puts itself in as the shell opener and keeps the one it replaces. The destructor puts that one
  // back, so objects of this class must end in the reverse order of their making, as locals do.
  SeenShell() : before_(SetShellOpen(this)) {}
  ~SeenShell() override { SetShellOpen(before_); }
  // Records the target and starts nothing. The result is the same for every target, so the caller
  // never sees a failure here.
  intptr_t Open(const std::string& target) override {
    Targets.push_back(target);
    return 33;
  }
  std::vector<std::string> Targets;

 private:
  TShellOpen* before_;
};

TEST_F(SmallWindows, AboutIsMadeFromItsDescription) {
  TForm_About* about = windows->About;
  EXPECT_EQ(Form_About, about);
  EXPECT_EQ(about->Caption(), "About");
  EXPECT_EQ(about->BorderStyle(), bsNone);
  EXPECT_EQ(about->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(about->KeyPreview);
  EXPECT_EQ(about->ClientWidth(), 544);
  EXPECT_EQ(about->ClientHeight(), 300);
  EXPECT_EQ(about->KsqPanel1->Styler(), about->KsqPanelStylerAbout);
  EXPECT_EQ(about->MainPanel->Styler(), about->KsqPanelStylerAbout);
  EXPECT_EQ(about->Image_Side->Width(), 160);
  EXPECT_EQ(about->Image_Side->Height(), 271);
  EXPECT_EQ(about->Image_Title->Width(), 321);
  EXPECT_EQ(about->Image_Title->Height(), 46);
  // Stops the test here when no picture was loaded, since the next line reads through this
  // pointer.
  ASSERT_NE(about->Image_Side->Picture()->Graphic(), nullptr);
  EXPECT_EQ(about->Image_Side->Picture()->Graphic()->Width(), 160);
  EXPECT_EQ(about->Image_Title->Picture()->Graphic()->Height(), 46);
  EXPECT_EQ(about->Label_Contact->Caption(),
            "If you want any additional information or you experiencing problems with any of our products, please "
            "let us know. We are committed to meeting your every need. If you have any other question, comment or a "
            "business proposal, please contact us:");
  EXPECT_TRUE(about->Label_Contact->WordWrap());
  EXPECT_EQ(about->Label_Support->Caption(), "Technical Support:");
  EXPECT_EQ(about->Label_WEB->Caption(), "WEB:");
  EXPECT_EQ(about->Label_Mail->Caption(), "E-mail:");
  const std::string notice = about->Label1->Caption();
  // One line break in the caption makes two lines of text.
  EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << "two lines";
}

TEST_F(SmallWindows, AboutKeepsItsObsidianLookWhateverTheTheme) {
  TForm_About* about = windows->About;
  // Moves the styler away from the expected look first. The check on the next line proves that the
  // panel followed it, so the Obsidian style found at the end must have been set again by the
  // opening or the activation.
  about->KsqFormStyler1->SetStyle(tsOffice2003Olive);
  EXPECT_NE(about->KsqPanelStylerAbout->Style(), ksq_panel::psOffice2007Obsidian);
  about->ShowOver(windows->Main.get());
  // Sent by hand so that the activation has been handled before the checks, whether or not showing
  // the window activated it.
  about->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(about->KsqPanelStylerAbout->Style(), ksq_panel::psOffice2007Obsidian);
  // The link labels' description leaves their colour out: they show on their panel's.
  for (TZqLinkLabel* link : {about->ZqLinkLabel_WEBsupp, about->ZqLinkLabel_WEB, about->ZqLinkLabel_MAIL2}) {
    EXPECT_TRUE(link->ParentColor()) << link->Name();
    EXPECT_EQ(link->Color(), about->MainPanel->Color()) << link->Name();
  }
}

// With the main window at 40, 30 and 800 by 600, the 544 by 300 window must stand at 40 + 128 =
// 168 and 30 + 150 = 180. After the move and resize to 300, 200 and 700 by 500 it must stand at
// 300 + 78 = 378 and 200 + 100 = 300.
TEST_F(SmallWindows, AboutIsCentredOverTheMainWindow) {
  TForm* main = windows->Main.get();
  main->SetBounds(40, 30, 800, 600);
  windows->About->ShowOver(main);
  EXPECT_EQ(windows->About->Left(), 40 + (800 - 544) / 2);
  EXPECT_EQ(windows->About->Top(), 30 + (600 - 300) / 2);
  windows->About->Close();
  // The main window changes while the about window is closed, so a position kept from the first
  // opening would fail the checks below.
  main->SetBounds(300, 200, 700, 500);
  windows->About->ShowOver(main);
  EXPECT_EQ(windows->About->Left(), 300 + (700 - 544) / 2) << "centred again at every opening";
  EXPECT_EQ(windows->About->Top(), 200 + (500 - 300) / 2);
}

TEST_F(SmallWindows, EscapeAndClicksCloseTheAboutWindow) {
  TForm_About* about = windows->About;
  about->ShowOver(windows->Main.get());
  PressEscape(about);
  EXPECT_FALSE(about->Visible());
  about->ShowOver(windows->Main.get());
  // Lets the window finish showing before the click is posted to it.
  Application->ProcessMessages();
  // A free place of the main panel, right of the contact paragraph.
  PostMessageA(about->MainPanel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(526, 140));
  PostMessageA(about->MainPanel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(526, 140));
  Application->ProcessMessages();
  EXPECT_FALSE(about->Visible()) << "MainPanel";
  // Each click closes the window, so it is opened again for every target. The list names TControl*
  // as its type so that both labels are held as pointers to their common base.
  for (TControl* target : std::initializer_list<TControl*>{about->Label_Contact, about->Label_Credits}) {
    about->ShowOver(windows->Main.get());
    Application->ProcessMessages();
    PostClick(target);
    Application->ProcessMessages();
    EXPECT_FALSE(about->Visible()) << target->Name();
  }
  about->ShowOver(windows->Main.get());
  // The click on the notice must leave the window open. The same opening is then closed by Escape,
  // this time through the message queue instead of a direct call to the handler.
  PostClick(about->Label1);
  Application->ProcessMessages();
  EXPECT_TRUE(about->Visible()) << "the notice does not close it";
  PressKeyTo(about, VK_ESCAPE);
  EXPECT_FALSE(about->Visible()) << "Escape through the window's own keys";
}

TEST_F(SmallWindows, LinkNumberZeroOpensTheWindowsOwnAddresses) {
  SeenShell shell;
  TForm_About* about = windows->About;
  // Calls the label's link handler directly with a chosen number and text, so combinations that no
  // real click would give can be tried as well.
  auto click = [](TZqLinkLabel* label, int number, const std::string& text) {
    label->OnLinkClick(label, number, text, "");
  };
  // The first three calls pass link number 0 with the text the label itself holds, and these are
  // the ones that must reach the shell.
  click(about->ZqLinkLabel_WEBsupp, 0, about->ZqLinkLabel_WEBsupp->NodeTree()->RootNode()->GetText());
  click(about->ZqLinkLabel_WEB, 0, about->ZqLinkLabel_WEB->NodeTree()->RootNode()->GetText());
  click(about->ZqLinkLabel_MAIL2, 0, about->ZqLinkLabel_MAIL2->NodeTree()->RootNode()->GetText());
  // The last three calls must open nothing: the right address under link number 1, then number 0
  // with a file address, then number 0 with a mail address that carries an added parameter.
  click(about->ZqLinkLabel_WEB, 1, "www.korvalis.com");
  click(about->ZqLinkLabel_WEB, 0, "file:///C:/boot.ini");
  click(about->ZqLinkLabel_MAIL2, 0, "office@korvalis.com?attach=C:\\boot.ini");
  // Compares the whole list, so it checks the order of the three openings and also that the
  // refused calls added no entry.
  EXPECT_EQ(shell.Targets, (std::vector<std::string>{"http://www.korvalis.com/support", "http://www.korvalis.com",
                                                     "mailto:office@korvalis.com"}));
}

// A plain TEST without the fixture, since AboutLinkTarget takes only a kind and a text and needs
// no window.
TEST(AboutLinkTargets, OnlyWebPagesAndMailAddresses) {
  struct Case {
    TAboutLink kind;
    const char* text;
    const char* target;  // null: refused
  };
  const Case cases[] = {
      {TAboutLink::Web, "www.korvalis.com", "http://www.korvalis.com"},
      {TAboutLink::Web, "HTTPS://www.korvalis.com/a?b=c", "HTTPS://www.korvalis.com/a?b=c"},
      {TAboutLink::Web, "http://x.example/", "http://x.example/"},
      {TAboutLink::Web, "ftp://files.example", nullptr},
      {TAboutLink::Web, "javascript:alert(1)", nullptr},
      {TAboutLink::Web, "C:\\Windows\\calc.exe", nullptr},
      {TAboutLink::Web, "www.example.com\\..\\x", nullptr},
      {TAboutLink::Web, "two words", nullptr},
      {TAboutLink::Web, "", nullptr},
      {TAboutLink::Mail, "office@korvalis.com", "mailto:office@korvalis.com"},
      {TAboutLink::Mail, "first.last+logs@korvalis.com", "mailto:first.last+logs@korvalis.com"},
      {TAboutLink::Mail, "office@korvalis.com?subject=x", nullptr},
      {TAboutLink::Mail, "a@b@c", nullptr},
      {TAboutLink::Mail, "@korvalis.com", nullptr},
      {TAboutLink::Mail, "office", nullptr},
      {TAboutLink::Mail, "", nullptr},
  };
  for (const Case& c : cases) {
    const auto target = AboutLinkTarget(c.kind, c.text);
    // A missing result and a null expectation both become the text <refused>, so one comparison
    // serves both kinds of case and a failure prints readable values.
    EXPECT_EQ(target.value_or("<refused>"), c.target ? c.target : "<refused>") << c.text;
  }
}

// ---- Version history ------------------------------------------------------------------------
TEST_F(SmallWindows, HistoryIsMadeFromItsDescriptionWithTheTextAsWritten) {
  TForm_Changes* changes = windows->Changes;
  EXPECT_EQ(Form_Changes, changes);
  EXPECT_EQ(changes->Caption(), "Changes");
  EXPECT_EQ(changes->BorderStyle(), bsSingle);
  EXPECT_EQ(changes->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(changes->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(changes->KeyPreview);
  EXPECT_EQ(changes->Position(), poScreenCenter);
  EXPECT_EQ(changes->ClientWidth(), 527);
  EXPECT_EQ(changes->ClientHeight(), 308);
  EXPECT_TRUE(changes->Memo_Changes->ReadOnly());
  EXPECT_EQ(changes->Memo_Changes->ScrollBars(), ssVertical);
  EXPECT_EQ(changes->Memo_Changes->Align(), alClient);
  // Opened as binary so that the line ends are compared as they stand in the file. Text mode on
  // Windows would turn each CR LF into a single LF.
  std::ifstream golden(GOLDEN_CHANGES, std::ios::binary);
  ASSERT_TRUE(golden.is_open());
  std::stringstream text;
  text << golden.rdbuf();
  EXPECT_EQ(changes->Memo_Changes->Lines()->Text(), text.str());
  // Index 1 is the second line: the rule of 73 dashes under the heading.
  EXPECT_EQ(changes->Memo_Changes->Lines()->Get(1), std::string(73, '-'));
}

TEST_F(SmallWindows, EscapeClosesTheHistory) {
  windows->Changes->Show();
  Application->ProcessMessages();
  // A letter key first, to show that the window closes because of Escape and not at any key.
  PressKeyTo(windows->Changes, 'A');
  EXPECT_TRUE(windows->Changes->Visible());
  PressKeyTo(windows->Changes, VK_ESCAPE);
  EXPECT_FALSE(windows->Changes->Visible());
}

// Closed by Escape, a click or the close box, the about and history windows give the
// activation back to the main window, with the focus where it was: the main window was left
// inactive, and Tab, F10 and Alt with a letter did nothing until it was clicked.
TEST_F(SmallWindows, TheMainWindowHasTheKeyboardAgainWhenAWindowOverItCloses) {
  TForm* main = windows->Main.get();
  // The main window is the owner of the edit and frees it, so the test must not delete it.
  auto* edit = new TEdit(main);
  edit->SetParent(main);
  main->Show();
  // Comes after Show, because the VCL raises an exception when a control in an invisible window is
  // given the focus.
  edit->SetFocus();
  Application->ProcessMessages();
  // The starting point must hold, or finding the main window active again later would prove
  // nothing.
  ASSERT_EQ(GetActiveWindow(), main->Handle());
  // Each case pairs a way of opening with a way of closing. The lambdas capture by reference and
  // run only within this test. SC_CLOSE is the command the system sends when the close box is
  // clicked, so the last case needs no mouse position.
  const struct {
    const char* Name;
    TForm* Window;
    std::function<void()> Open, Close;
  } cases[] = {
      {"about, Escape", windows->About, [&] { windows->About->ShowOver(main); },
       [&] { PressKeyTo(windows->About, VK_ESCAPE); }},
      {"about, a click", windows->About, [&] { windows->About->ShowOver(main); },
       [&] { PostClick(windows->About->Label_Contact); }},
      {"history, Escape", windows->Changes, [&] { windows->Changes->Show(); },
       [&] { PressKeyTo(windows->Changes, VK_ESCAPE); }},
      {"history, the close box", windows->Changes, [&] { windows->Changes->Show(); },
       [&] { PostMessageA(windows->Changes->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    c.Open();
    Application->ProcessMessages();
    // The activation must really have moved to the window on top. Otherwise the main window would
    // pass the check below without ever having lost it.
    ASSERT_EQ(GetActiveWindow(), c.Window->Handle()) << c.Name;
    c.Close();
    Application->ProcessMessages();
    EXPECT_FALSE(c.Window->Visible()) << c.Name;
    EXPECT_EQ(GetActiveWindow(), main->Handle()) << c.Name;
    // Being active is not enough: the focus must be back on the edit that had it, or typed keys
    // would go elsewhere.
    EXPECT_EQ(GetFocus(), edit->Handle()) << c.Name;
  }
}

// ---- File information ----------------------------------------------------------------------
class FileInformation : public SmallWindows {
 protected:
  void SetUp() override {
    SmallWindows::SetUp();
    folder = test_support::temp_path("applogs_finfo");
    std::filesystem::create_directories(folder);
    test_support::remove_at_exit(folder);
  }
  // Writes a file of the given size with the given attributes and returns its full path. An
  // existing file of that name is replaced, and size 0 gives an empty file.
  std::string Make(const std::string& name, size_t size, DWORD attributes) {
    const std::string path = (folder / name).string();
    // A file left by an earlier run may be read-only or hidden, and Windows would then refuse to
    // open it for rewriting. For a new file the call just fails, and its result is not used.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The stream is a temporary, closed at the end of this statement, so the content is complete
    // before the attributes are set. Setting read-only first would block the write.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    SetFileAttributesA(path.c_str(), attributes);
    return path;
  }
  // Opens the window modally for the file and reads it while it shows. (Wine's null driver
  // leaves a hidden window active: the deactivation the system sends is sent here.)
  template <class Look>
  void Show(const std::string& name, Look look) {
    windows->FInfo->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    // Must be posted before ShowModalFor, which does not return until the window closes. The call
    // then runs inside the modal loop.
    app_rig::PostCall([&] {
      windows->FInfo->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
      look();
      // Ends the modal loop; without it ShowModalFor would never return. A failed ASSERT inside
      // look only leaves look, so this line still runs.
      windows->FInfo->Close();
    });
    windows->FInfo->ShowModalFor(name);
  }
  // Reads the four check marks in the order of the list's items: Archive, Hidden, Read Only,
  // System. The expected vectors in the tests below use the same order.
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (int i = 0; i < 4; ++i) marks.push_back(windows->FInfo->CheckListBox_Fattr->Checked(i));
    return marks;
  }
  std::filesystem::path folder;
};

TEST_F(FileInformation, MadeFromItsDescription) {
  TForm_FInfo* info = windows->FInfo;
  EXPECT_EQ(Form_FInfo, info);
  EXPECT_EQ(info->Caption(), "File Information");
  EXPECT_EQ(info->BorderStyle(), bsDialog);
  EXPECT_EQ(info->Position(), poScreenCenter);
  EXPECT_FALSE(info->Scaled);
  EXPECT_EQ(info->ClientWidth(), 427);
  EXPECT_EQ(info->ClientHeight(), 166);
  EXPECT_EQ(info->KsqPanel1->Styler(), windows->MainPanelStyler) << "the main window's panel styler";
  EXPECT_EQ(info->Label_Name->Caption(), "File Name:");
  EXPECT_EQ(info->Label_Location->Caption(), "File Location:");
  EXPECT_EQ(info->Label_Attributes->Caption(), "File Attributes:");
  EXPECT_EQ(info->Label_Size->Caption(), "File Size:");
  EXPECT_TRUE(info->Edit_Name->ReadOnly());
  EXPECT_EQ(info->Edit_Location->BorderStyle(), bsNone);
  TStrings* items = info->CheckListBox_Fattr->Items();
  ASSERT_EQ(items->Count(), 4);
  // Joined into one text to check the wording and the order together. Marks depends on this order.
  EXPECT_EQ(items->Get(0) + "|" + items->Get(1) + "|" + items->Get(2) + "|" + items->Get(3),
            "Archive|Hidden|Read Only|System");
  EXPECT_EQ(info->BitBtn_Close->Caption(), "Close");
  EXPECT_TRUE(info->BitBtn_Close->Default());
  EXPECT_EQ(info->BitBtn_Close->ModalResult(), mrCancel);
  // No file has been shown yet, so the field holds the value that GetFileAttributes returns on
  // failure.
  EXPECT_EQ(info->Attributes, INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileInformation, AReadOnlyHiddenFileAndMarksClicksCannotChange) {
  const std::string file = Make("Image.HEX", 1234, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  TForm_FInfo* info = windows->FInfo;
  std::vector<bool> shown, afterClicks;
  Show(file, [&] {
    EXPECT_EQ(info->Edit_Name->Text(), "Image.HEX");
    EXPECT_EQ(info->Edit_Location->Text(), folder.string() + "\\");
    EXPECT_EQ(info->Label_Fsize->Caption(), "1234 Bytes");
    // Read before the clicks, so that a change made by them shows as a difference from
    // afterClicks.
    shown = Marks();
    TCheckListBox* list = info->CheckListBox_Fattr;
    // Tries two marks that are set, Hidden and Read Only, and then Archive, whose state depends on
    // the system.
    for (int item : {1, 2, 0}) {
      RECT r{};
      SendMessageA(list->Handle(), LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
      // A point 6 pixels in from the item's left edge and halfway down it, which falls on the
      // check box and not on the text.
      const LPARAM inBox = MAKELPARAM(r.left + 6, (r.top + r.bottom) / 2);
      SendMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inBox);
      SendMessageA(list->Handle(), WM_LBUTTONUP, 0, inBox);
      // The space bar toggles the selected item of a check list, so the keyboard is tried as well
      // as the mouse. SendMessage returns only after the message is handled, so Marks below sees
      // the result of every step.
      SendMessageA(list->Handle(), WM_CHAR, ' ', 0);
    }
    afterClicks = Marks();
  });
  // The archive mark as the system keeps it (Wine marks every file).
  const bool archive = GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_ARCHIVE;
  EXPECT_EQ(shown, (std::vector<bool>{archive, true, true, false}));
  EXPECT_EQ(afterClicks, shown);
  // The archive bit is masked out because the system may set it by itself. The other bits must be
  // exactly the two that were asked for.
  EXPECT_EQ(info->Attributes & ~FILE_ATTRIBUTE_ARCHIVE, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // Windows does not delete a read-only file, so the attribute is taken off before the folder is
  // removed at exit.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The same window object serves both openings. The first file sets the System mark and the second
// does not, so a mark left over from the first would show up in the second result.
TEST_F(FileInformation, EachOpeningShowsItsOwnFile) {
  const std::string archived = Make("a.hex", 0, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
  const std::string plain = Make("b.hex", 7, FILE_ATTRIBUTE_NORMAL);
  std::vector<bool> first, second;
  std::string size;
  Show(archived, [&] { first = Marks(); });
  Show(plain, [&] {
    second = Marks();
    size = windows->FInfo->Label_Fsize->Caption();
  });
  EXPECT_EQ(first, (std::vector<bool>{true, false, false, true}));
  const bool archive = GetFileAttributesA(plain.c_str()) & FILE_ATTRIBUTE_ARCHIVE;
  EXPECT_EQ(second, (std::vector<bool>{archive, false, false, false}));
  EXPECT_EQ(size, "7 Bytes");
  SetFileAttributesA(archived.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileInformation, AFileThatCannotBeOpenedRaisesAndLeavesAQuestionMark) {
  const std::string old = Make("old.hex", 3, FILE_ATTRIBUTE_HIDDEN);
  // Shows a file that exists first, so that the window holds a name, a size and a Hidden mark that
  // the failed opening has to replace.
  Show(old, [] {});
  TForm_FInfo* info = windows->FInfo;
  info->FileName = (folder / "gone.hex").string();
  // The activation handler is called directly so that its exception reaches ErrorOf. Raised inside
  // the message loop, it would go to the application's own exception handling.
  const std::string error = test_support::ErrorOf([&] { info->FormActivate(info); });
  // The first 12 characters are the exception's class name and the colon; the rest of the message
  // is left open.
  EXPECT_EQ(error.substr(0, 12), "EFOpenError:") << error;
  // The window's fields must be updated even though the handler ends with an exception: the new
  // name, a question mark for the size and no marks.
  EXPECT_EQ(info->Label_Fsize->Caption(), "?");
  EXPECT_EQ(info->Edit_Name->Text(), "gone.hex");
  EXPECT_EQ(Marks(), (std::vector<bool>(4, false))) << "no marks of the file before";
  SetFileAttributesA(old.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// ---- The ellipsis label --------------------------------------------------------------------
class EllipsLabelTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The form owns the label and frees it, so the fixture needs no clean-up for it.
    label = new TEllipsLabel(form);
    label->SetParent(form);
  }
  TEllipsLabel* label = nullptr;
};

TEST_F(EllipsLabelTest, PublishedDefaultsAndTheReadOnlyVersion) {
  EXPECT_EQ(label->EllipsType(), etNone);
  EXPECT_EQ(label->GetVersion(), "1.0.0.0");
  // The setter accepts a value and drops it. That lets a form description that contains a Version
  // be read without an error, as the second half of this test checks.
  label->SetVersion("9.9.9.9");
  EXPECT_EQ(label->GetVersion(), "1.0.0.0");
  // The bytes are written from the highest to the lowest in decimal: 0x0A, 0x0B, 0x0C and 0x0D
  // give 10.11.12.13.
  EXPECT_EQ(VersionBytesText(0x0A0B0C0D), "10.11.12.13");
  TForm holder(nullptr);
  ReadComponentFromText(
      "object Holder: TForm\n  object EllipsLabel1: TEllipsLabel\n    Caption = 'Theme:'\n"
      "    EllipsType = etPathEllips\n    Version = '2.0.0.0'\n  end\nend\n",
      &holder);
  auto* read = dynamic_cast<TEllipsLabel*>(holder.FindComponent("EllipsLabel1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->EllipsType(), etPathEllips);
  EXPECT_EQ(read->GetVersion(), "1.0.0.0");
}

TEST_F(EllipsLabelTest, ANewEllipsisTypeRepaintsTheSameDoesNot) {
  form->Show();
  Application->ProcessMessages();
  RECT pending{};
  // Tells whether part of the form has been waiting for a repaint since the last call, then clears
  // that state so that the next call starts fresh. No messages are processed between the calls,
  // since painting would clear it too.
  auto invalidated = [&] {
    const bool any = GetUpdateRect(form->Handle(), &pending, FALSE);
    ValidateRect(form->Handle(), nullptr);
    return any;
  };
  // Drops whatever is still pending from showing the form, so that the first check sees only the
  // effect of SetEllipsType.
  invalidated();
  label->SetEllipsType(etNone);
  EXPECT_FALSE(invalidated());
  label->SetEllipsType(etEndEllips);
  EXPECT_TRUE(invalidated());
  label->SetEllipsType(etEndEllips);
  EXPECT_FALSE(invalidated());
}

TEST_F(EllipsLabelTest, DrawTextFlagsFromTheProperties) {
  struct Case {
    TAlignment alignment;
    bool wordWrap;
    TTextLayout layout;
    TEllipsType ellips;
    bool accel;
    TBiDiMode bidi;
    UINT flags;
  };
  // The flags are compared as a whole, so an extra flag fails as well as a missing one. In the
  // last row a left-aligned label that reads right to left must give DT_RIGHT together with
  // DT_RTLREADING, and no accelerator character means DT_NOPREFIX.
  const Case cases[] = {
      {taLeftJustify, false, tlTop, etNone, true, bdLeftToRight, DT_LEFT | DT_SINGLELINE},
      {taRightJustify, false, tlCenter, etEndEllips, true, bdLeftToRight,
       DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS},
      {taCenter, true, tlBottom, etPathEllips, false, bdLeftToRight,
       DT_CENTER | DT_WORDBREAK | DT_BOTTOM | DT_PATH_ELLIPSIS | DT_NOPREFIX},
      {taLeftJustify, false, tlTop, etNone, false, bdRightToLeft,
       DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING},
  };
  for (const Case& c : cases) {
    // Every row sets all six properties, so nothing carries over from the row before.
    label->SetAlignment(c.alignment);
    label->SetWordWrap(c.wordWrap);
    label->SetLayout(c.layout);
    label->SetEllipsType(c.ellips);
    label->SetShowAccelChar(c.accel);
    label->SetBiDiMode(c.bidi);
    EXPECT_EQ(label->DrawTextFlags(), c.flags) << static_cast<int>(&c - cases);
  }
}

TEST_F(EllipsLabelTest, APathEllipsisShortensTheMiddle) {
  // Turned off before the size and caption are set; an automatic size would widen the label to fit
  // the path and nothing would be shortened.
  label->SetAutoSize(false);
  label->SetBounds(8, 8, 150, 17);
  label->SetEllipsType(etPathEllips);
  const std::string path = "C:\\Program Files\\Korvalis\\Quillon 8051\\Themes\\Office 2007 Obsidian.theme";
  label->SetCaption(path);
  // What DrawTextEx shows with the label's flags, in the label's font and width.
  auto shown = [&](UINT flags) {
    // With DT_MODIFYSTRING the shortened text is written back into this buffer and may be up to
    // four characters longer than the original. The eight null characters are room for that.
    std::string text = path + std::string(8, '\0');
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, label->Font()->Handle());
    RECT r{0, 0, label->Width(), label->Height()};
    // The length passed leaves out the spare room. DT_CALCRECT makes the call measure only, so
    // nothing is drawn and the device context needs no bitmap.
    DrawTextExA(dc, text.data(), static_cast<int>(path.size()), &r, flags | DT_MODIFYSTRING | DT_CALCRECT, nullptr);
    DeleteDC(dc);
    // Stops at the first null, which cuts off the padding and whatever remains behind a shortened
    // text.
    return std::string(text.c_str());
  };
  const std::string middle = shown(label->DrawTextFlags());
  EXPECT_NE(middle.find("...\\"), std::string::npos) << "folders left out: " << middle;
  EXPECT_EQ(middle.substr(middle.size() - 6), ".theme") << "the file name kept: " << middle;
  label->SetEllipsType(etEndEllips);
  const std::string end = shown(label->DrawTextFlags());
  EXPECT_EQ(end.rfind("C:\\", 0), 0u) << end;
  EXPECT_EQ(end.substr(end.size() - 3), "...") << "cut at its end: " << end;
  label->SetEllipsType(etNone);
  EXPECT_EQ(shown(label->DrawTextFlags()), path) << "no ellipsis: the caption as it is";
}

TEST_F(EllipsLabelTest, ADisabledLabelIsEmbossed) {
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 60, 24);
  label->SetCaption("IIII");
  label->Font()->SetHeight(-20);
  label->Font()->SetStyle({fsBold});
  label->SetColor(clBtnFace);
  form->SetColor(clBtnFace);
  // The label's own pixels of the form painted into a bitmap.
  auto painted = [&] {
    // The whole form is painted and its top left 60 by 24 pixels are copied. This works because
    // the label was placed at 0, 0 with that size; the two must change together.
    auto whole = Painted(form);
    auto part = std::make_unique<TBitmap>();
    part->SetPixelFormat(pf24bit);
    part->SetSize(60, 24);
    BitBlt(part->Canvas()->Handle(), 0, 0, 60, 24, whole->Canvas()->Handle(), 0, 0, SRCCOPY);
    return part;
  };
  auto enabled = painted();
  label->SetEnabled(false);
  auto disabled = painted();
  const TRect r(0, 0, 60, 24);
  const TRect text = BoxOf(enabled.get(), label->Font()->Color());
  // Without any pixel in the font's colour the boxes compared below would mean nothing.
  ASSERT_NE(text, NoPixels) << "the enabled caption in the font's colour";
  const TRect shadow = BoxOf(disabled.get(), clBtnShadow);
  const TRect light = BoxOf(disabled.get(), clBtnHighlight);
  EXPECT_EQ(shadow, text) << "the shadow copy in place";
  // The highlight copy lies one pixel to the right and one below the shadow copy, which stands
  // exactly where the enabled text stood.
  EXPECT_EQ(light.left, shadow.left + 1);
  EXPECT_EQ(light.top, shadow.top + 1);
  EXPECT_EQ(light.right, shadow.right + 1);
  // The disabled caption must not be drawn in its normal colour at all, not even under the two
  // embossed copies.
  EXPECT_EQ(CountPixels(disabled.get(), r, label->Font()->Color()), 0);
}

}  // namespace
