// The send-log window with a fake mail client registered as the default one: its description,
// the message the client is handed (body with every field empty and with a description of
// several lines, subject, recipient, the archive attached, the send dialog asked for), closing
// only after a successful submit, and the box when no log file can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include "VclTestSupport.h"
#include "app_rig.h"

namespace {
using app_rig::PostClick;
using app_rig::TFakeMailClient;

// Each test gets its own log with one driver entry, the application windows built on it and a fake
// mail client. The tests drive the window as a user would, through fields and posted clicks, and
// then read what the client recorded and which message boxes came up.
class SendLog : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    log.Append(app_rig::DriverEntry());
    windows = std::make_unique<app_rig::TAppWindows>(log);
    form = windows->SendLog;
  }
  void TearDown() override {
    // The windows go first, while the log they were built on still exists; form dangles from here
    // on.
    windows.reset();
    VclTest::TearDown();
  }
  void Open() {
    form->Show();
    Application->ProcessMessages();
  }
  // The click is only posted, so nothing happens until the messages are processed; the checks
  // belong after this returns.
  void Send() {
    PostClick(form->ZqXPButton_Send);
    Application->ProcessMessages();
  }
  // The note the client was handed.
  static std::string Note() {
    const std::string message = TFakeMailClient::LastMessage();
    // The 6 skips the marker itself, a newline and "note=". The end is searched for from there, so
    // the note may hold line breaks, but a description line starting with "recipient " would cut
    // it short.
    const size_t start = message.find("\nnote=") + 6;
    return message.substr(start, message.find("\nrecipient ", start) - start);
  }

  app_rig::TDriverMessages messages;
  app_rig::THookedLog log;
  app_rig::TTempFolder temp;
  TFakeMailClient client;
  std::unique_ptr<app_rig::TAppWindows> windows;
  // Not owned: it points at a form that belongs to windows.
  TForm_SendLog* form = nullptr;
};

TEST_F(SendLog, MadeFromItsDescription) {
  EXPECT_EQ(Form_SendLog, form);
  EXPECT_EQ(form->Caption(), "Send Driver System Log");
  EXPECT_EQ(form->ClientWidth(), 473);
  EXPECT_EQ(form->ClientHeight(), 305);
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(form->Position(), poScreenCenter);
  const std::pair<TLabel*, const char*> labels[] = {{form->Label_Name, "Name"},
                                                    {form->Label_LastName, "Last Name"},
                                                    {form->Label_EMail, "E-Mail"},
                                                    {form->Label_Company, "Company (Optional)"},
                                                    {form->Label_Invoice, "Invoice/Order Number (Optional)"},
                                                    {form->Label_Description, "Description (Optional)"}};
  for (const auto& [label, caption] : labels) EXPECT_EQ(label->Caption(), caption);
  for (TWinControl* field :
       std::initializer_list<TWinControl*>{form->Edit_Name, form->Edit_LastName, form->Edit_EMail, form->Edit_Company,
                                           form->Edit_Invoice, form->Memo_Description})
    EXPECT_EQ(field->Text(), "");
  EXPECT_EQ(form->ZqXPButton_Send->Caption(), "Send");
  EXPECT_TRUE(form->ZqXPButton_Send->Default());
  EXPECT_EQ(form->ZqXPButton_Cancel->Caption(), "Close");
  EXPECT_EQ(form->ZqXPButton_Cancel->ModalResult(), mrCancel);
  // The list starts empty; the one recipient a sent message shows is added by the send.
  EXPECT_EQ(form->ZqMail->Recipient()->Count(), 0);
}

TEST_F(SendLog, ActivationPutsTheCaretAtTheEndOfTheName) {
  form->Edit_Name->SetText("Ada");
  Open();
  // The message goes straight to the form's window procedure, so the activation code runs at a
  // known moment, after the name is set. "Ada" has three characters, so the caret belongs at 3
  // with nothing selected.
  form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), form->Edit_Name->Handle());
  EXPECT_EQ(form->Edit_Name->SelStart(), 3);
  EXPECT_EQ(form->Edit_Name->SelLength(), 0);
}

TEST_F(SendLog, EmptyFieldsStillGiveEveryLabel) {
  Open();
  Send();
  ASSERT_EQ(TFakeMailClient::Sends(), 1);
  // An empty field keeps its label and the space after it. Two blank lines separate the E-Mail
  // line from the description, which starts on a line of its own and is followed by one more line
  // break even when empty.
  EXPECT_EQ(Note(),
            "Name: \r\nLast Name: \r\nCompany: \r\nInvoice/Order Num.: \r\nE-Mail: \r\n\r\n\r\nDescription:\r\n\r\n");
  const std::string message = TFakeMailClient::LastMessage();
  EXPECT_NE(message.find("subject=Korvalis, Hardware Department, QPLINK.SYS Device Driver Error Log.\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("\nrecipient 1 driverlogs@korvalis.com <driverlogs@korvalis.com>\nfiles=1\n"),
            std::string::npos)
      << "one recipient, no name: " << message;
  EXPECT_EQ(TFakeMailClient::LastAttachment(), temp.Path() + "QPLINK.ZRV");
  EXPECT_NE(message.find(" as QPLINK.ZRV\n"), std::string::npos);
  // The send dialog, with the logon options of the component.
  EXPECT_NE(message.find("flags=0xB\n"), std::string::npos) << message;
  EXPECT_FALSE(form->Visible()) << "closed after the submit";
  EXPECT_TRUE(std::filesystem::exists(temp.Path() + "QPLINK.ZRV")) << "the archive stays";
}

TEST_F(SendLog, TheFieldsAndADescriptionOfSeveralLines) {
  Open();
  form->Edit_Name->SetText("Ada");
  form->Edit_LastName->SetText("Lovelace");
  form->Edit_EMail->SetText("ada@example.com");
  form->Edit_Company->SetText("Engines Ltd");
  form->Edit_Invoice->SetText("INV-7");
  // The blank line inside must reach the note unchanged, with only the closing line break added.
  form->Memo_Description->SetText("It stopped.\r\n\r\nThen it went on.");
  Send();
  EXPECT_EQ(Note(),
            "Name: Ada\r\nLast Name: Lovelace\r\nCompany: Engines Ltd\r\nInvoice/Order Num.: INV-7\r\n"
            "E-Mail: ada@example.com\r\n\r\n\r\nDescription:\r\nIt stopped.\r\n\r\nThen it went on.\r\n");
}

TEST_F(SendLog, AFailedOrCancelledSendLeavesTheWindowOpen) {
  Open();
  Send();  // loads the client
  struct Case {
    ULONG code;
    const char* text;
  };
  const Case cases[] = {{MAPI_E_FAILURE, "MAPI Error: (2) \"General MAPI failure\""},
                        {MAPI_USER_ABORT, "MAPI Error: (1) \"User abort\""}};
  for (const Case& c : cases) {
    // The successful send above closed the window, so it has to be shown again before the first
    // case.
    Open();
    // Emptied for each case, so that the count of one below means this send's box alone.
    boxes.clear();
    TFakeMailClient::Answer(c.code);
    Send();
    EXPECT_TRUE(form->Visible()) << c.code;
    ASSERT_EQ(boxes.size(), 1u) << c.code;
    EXPECT_EQ(boxes[0].Text, c.text);
    EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "the forms are given back";
  }
  // A retry from the same window must succeed and close it, which shows that the failures left
  // nothing behind that blocks a send.
  TFakeMailClient::Answer(SUCCESS_SUCCESS);
  Send();
  EXPECT_FALSE(form->Visible());
}

TEST_F(SendLog, NoLogFileMeansABoxAndNoMail) {
  Open();
  // Compared as a difference, so the check does not depend on where the count starts.
  const int sends = TFakeMailClient::Sends();
  // This folder is never created, so no log file can be made in it.
  app_rig::TTempFolder::Point(temp.Path() + "missing\\");
  Send();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Can't Create Log File in System Temporary Folder!");
  EXPECT_EQ(boxes[0].Caption, "Error");
  // The mask keeps only the icon bits, leaving the choice of buttons out of the check.
  EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
  EXPECT_EQ(boxes[0].Owner, form->Handle());
  EXPECT_EQ(TFakeMailClient::Sends(), sends);
  EXPECT_TRUE(form->Visible());
}

TEST_F(SendLog, TheDriverMessagesSendButtonShowsItModeless) {
  windows->SysLog->Show();
  Application->ProcessMessages();
  // A modal window would keep its own message loop running inside the next call, and the checks
  // would not be reached until it closed.
  PostClick(windows->SysLog->ZqXPButton_Send);
  Application->ProcessMessages();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
}

}  // namespace
