// Simple MAPI and the mail component under Wine with a mail client of our own (fake_mapi.dll)
// registered under SOFTWARE\Clients\Mail of the test prefix: the real scan, LoadLibrary,
// binding and MAPISendMail. The driver log's message as the client receives it, the result
// codes, forms disabled only during the call (and given back by identity), what is refused
// before the client is called, and the rules of connect modes and missing functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VclTestSupport.h"
#include "WbrFileUtils.h"
#include "WbrRegistry.h"
#include "ZqMail.h"
#include "error_of.h"
#include "temp_names.h"

namespace {
using test_support::ErrorOf;

// The default value of this key names the default client, and each subkey describes one client.
constexpr char kClients[] = "SOFTWARE\\Clients\\Mail";
// Its "MAPI" value tells whether Simple MAPI is installed.
constexpr char kMessaging[] = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";

// Ends with a backslash, so file names are appended directly. The fake libraries are expected
// beside the test program.
std::string Folder() { return ExtractFilePath(ModuleFileName(nullptr)); }

// An empty name writes the key's default value. The size counts the closing zero, as the registry
// expects for strings. ASSERT_EQ leaves only this helper, so after a failure the caller still goes
// on with its next step.
void SetValue(const std::string& key, const char* name, const std::string& value, DWORD type = REG_SZ) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), 0);
  RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
}

// Registers three clients for each test: one that works, one whose library lacks a function and
// one whose library does not exist. The two shared values it changes are put back in TearDown.
class Mail : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Read before the writes below replace them.
    savedDefault = ReadStringOrDefault(HKEY_LOCAL_MACHINE, kClients, "", "");
    savedMapi = ReadStringOrDefault(HKEY_LOCAL_MACHINE, kMessaging, "MAPI", "");
    // Set in this process, where the scan expands the variable named in DLLPathEx.
    SetEnvironmentVariableA("ZQ_FAKE_MAPI", (Folder() + "fake_mapi.dll").c_str());
    SetValue(Client(fake), "", "Zq Fake Mail");
    SetValue(Client(fake), "DLLPathEx", "%ZQ_FAKE_MAPI%", REG_EXPAND_SZ);
    // Points at a library that does not exist, so the client is usable only if DLLPathEx is
    // preferred to DLLPath.
    SetValue(Client(fake), "DLLPath", Folder() + "missing_mapi.dll");
    SetValue(Client(noSave), "DLLPath", Folder() + "fake_mapi_nosave.dll");
    SetValue(Client(missing), "DLLPath", Folder() + "missing_mapi.dll");
    SetValue(kClients, "", fake);
    // Wine says its own MAPI library is there: without it, automatic means the default client.
    SetValue(kMessaging, "MAPI", "0");
    // The name appears in error texts, such as "Mail1.Recipient[1]".
    mail.SetName("Mail1");
  }
  void TearDown() override {
    SetValue(kClients, "", savedDefault);
    SetValue(kMessaging, "MAPI", savedMapi);
    // The default client has been put back by now, so it does not name a key that is being
    // deleted.
    for (const std::string& key : {fake, noSave, missing}) RegDeleteTreeA(HKEY_LOCAL_MACHINE, Client(key).c_str());
    VclTest::TearDown();
  }
  static std::string Client(const std::string& key) { return std::string(kClients) + "\\" + key; }
  // The test prefix may hold other clients, so a client's place in the list is looked up by its
  // key and not assumed. Gives -1 when the key is not listed.
  static int IndexOf(TWbrSimpleMapi* mapi, const std::string& key) {
    for (size_t i = 0; i < mapi->ClientList.size(); ++i)
      if (mapi->ClientList[i].KeyName == key) return static_cast<int>(i);
    return -1;
  }
  // The fake client's controls, once the mail component has loaded it.
  template <class F>
  static F Control(const char* name) {
    // GetModuleHandleA neither loads the library nor holds it, so this gives null until the
    // component has loaded the client. LastMessage and Sends call the result unchecked and
    // therefore need an earlier Answer.
    HMODULE fakeModule = GetModuleHandleA("fake_mapi.dll");
    return fakeModule ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(fakeModule, name))) : nullptr;
  }
  // Loads the client first, because the controls can be reached only in a loaded library, then
  // sets the code that the next send returns and the function to run during it.
  void Answer(ULONG code, void (*callback)() = nullptr) {
    mail.RequireClient();
    Control<void (*)(ULONG, void (*)())>("FakeMapiSetup")(code, callback);
  }
  static std::string LastMessage() { return Control<const char* (*)()>("FakeMapiLastMessage")(); }
  static int Sends() { return Control<int (*)()>("FakeMapiSendCount")(); }
  // The temporary stream is closed at the end of its statement, so the contents are on disk before
  // the path is returned.
  static std::string MakeFile(const std::string& name) {
    std::string path = Folder() + name;
    std::ofstream(path) << "contents";
    return path;
  }

  // The process id keeps the keys of test programs running at the same time apart. It has to be
  // declared before the names below, since members are initialised in the order of their
  // declaration.
  std::string id = std::to_string(GetCurrentProcessId());
  std::string fake = "ZqFake" + id, noSave = "ZqNoSave" + id, missing = "ZqMissing" + id;
  std::string savedDefault, savedMapi;
  // Constructed with the fixture, before SetUp registers the clients, so the component can find
  // the fake one only by a scan made later.
  TZqMail mail{nullptr};
};

TEST_F(Mail, ScanFindsTheClients) {
  TWbrSimpleMapi mapi;
  // SetUp wrote "0" to the "MAPI" value.
  EXPECT_FALSE(mapi.SimpleMapiPresent);
  EXPECT_TRUE(mapi.HasMailClient);
  int i = IndexOf(&mapi, fake);
  ASSERT_GE(i, 0);
  EXPECT_EQ(mapi.DefaultClient, i);
  EXPECT_EQ(mapi.ChosenClient, i);
  const TMailClientEntry& entry = mapi.ClientList[static_cast<size_t>(i)];
  EXPECT_EQ(entry.ClientTitle, "Zq Fake Mail");
  EXPECT_EQ(entry.LibraryPath, Folder() + "fake_mapi.dll") << "DLLPathEx first, expanded";
  EXPECT_TRUE(entry.Usable);
  EXPECT_FALSE(mapi.ClientList[static_cast<size_t>(IndexOf(&mapi, noSave))].Usable) << "no MAPISaveMail";
  EXPECT_FALSE(mapi.ClientList[static_cast<size_t>(IndexOf(&mapi, missing))].Usable) << "no library";
}

TEST_F(Mail, DriverLogMessageAsTheClientReceivesIt) {
  std::string archive = MakeFile("QPLINK.ZRV");
  std::string other = MakeFile("other.bin");
  mail.MapiClient()->SetConnectMode(0);
  mail.ResetMessage();
  // Returns the index of the new recipient. With no name given, the client receives the address as
  // the name too.
  EXPECT_EQ(mail.Recipient()->AppendRecipient("support@example.com", ""), 0);
  mail.CarbonCopy()->AppendRecipient("cc@example.com", "Carbon Copy");
  mail.BlindCopy()->AppendRecipient("bcc@example.com", "Blind");
  mail.Subject = "Driver log";
  mail.Body()->SetText("line one\r\nline two\r\n");
  mail.Attachment()->Add(archive);
  // An attachment can carry the name to show after a zero character. The zero is added as a
  // one-character string, because a literal "\0" would be taken as an empty C string and add
  // nothing.
  mail.Attachment()->Add(other + std::string(1, '\0') + "Shown.zrv");
  Answer(SUCCESS_SUCCESS);
  mail.SubmitMail(true);
  // Recipients arrive blind copies first, then copies, then the main ones, as the MAPI classes 3,
  // 2 and 1. The flags 0xB are 8 for the dialog, asked for by SubmitMail(true), plus 1 and 2 for
  // the logon screen and a new session, from the default LogonOptions. Position -1 means that the
  // file has no place in the text.
  EXPECT_EQ(LastMessage(),
            "session=0 parent=window flags=0xB\n"
            "subject=Driver log\nnote=line one\r\nline two\r\n\n"
            "recipient 3 Blind <bcc@example.com>\n"
            "recipient 2 Carbon Copy <cc@example.com>\n"
            "recipient 1 support@example.com <support@example.com>\n"
            "files=2\n"
            "file -1 " +
                archive +
                " as QPLINK.ZRV\n"
                "file -1 " +
                other + " as Shown.zrv\n");
  mail.Attachment()->Clear();
  // With no logon options and no dialog, the flags add up to 0.
  mail.LogonOptions = {};
  mail.SubmitMail(false);
  EXPECT_NE(LastMessage().find("flags=0x0\n"), std::string::npos);
  EXPECT_NE(LastMessage().find("files=0 (none)\n"), std::string::npos) << "no attachment array";
}

TEST_F(Mail, ResultCodes) {
  mail.Recipient()->AppendRecipient("a@example.com", "");
  struct Case {
    ULONG code;
    std::string error;
  };
  // A code without a text of its own, such as 7, still raises the error, with empty quotes.
  const Case cases[] = {{0, "<no error>"},
                        {1, "<no error>"},  // the user cancelled: nothing to say
                        {2, "EWbrMapiError: MAPI Error: (2) \"General MAPI failure\""},
                        {7, "EWbrMapiError: MAPI Error: (7) \"\""},
                        {26, "EWbrMapiError: MAPI Error: (26) \"Not supported\""}};
  for (const Case& c : cases) {
    Answer(c.code);
    EXPECT_EQ(ErrorOf([&] { mail.SubmitMail(true); }), c.error) << c.code;
  }
  try {
    Answer(14);
    mail.SubmitMail(true);
  } catch (const EWbrMapiError& e) {
    EXPECT_EQ(e.ErrorCode, 14u);
  }
  std::vector<uint32_t> handled;
  // With a handler set, failures go to it and are no longer thrown. It also hears of code 1, the
  // user's cancel, which raises nothing without a handler; success is not reported.
  mail.OnError = [&](TZqMail* sender, uint32_t code) {
    EXPECT_EQ(sender, &mail);
    handled.push_back(code);
  };
  for (ULONG code : {0, 1, 2}) {
    Answer(code);
    EXPECT_EQ(ErrorOf([&] { mail.SubmitMail(true); }), "<no error>");
  }
  EXPECT_EQ(handled, (std::vector<uint32_t>{1, 2}));
}

// What the client sees of the forms while it runs.
std::vector<bool> seenEnabled;
// These are globals because the client takes a plain function pointer, which cannot carry the
// test's own variables.
std::vector<HWND> watched;
std::function<void()> duringSend;
// Runs inside the client's send. The state of the forms is noted before duringSend, which may
// close some of the watched windows.
void RecordForms() {
  seenEnabled.clear();
  for (HWND w : watched) seenEnabled.push_back(IsWindowEnabled(w));
  if (duringSend) duringSend();
}

TEST_F(Mail, FormsAreDisabledOnlyDuringTheCall) {
  auto first = std::make_unique<TForm>(nullptr);
  auto second = std::make_unique<TForm>(nullptr);
  auto disabled = std::make_unique<TForm>(nullptr);
  // Disabled beforehand, to show that the state from before the call is restored and that forms
  // are not simply all enabled.
  EnableWindow(disabled->Handle(), FALSE);
  watched = {first->Handle(), second->Handle(), disabled->Handle()};
  mail.Recipient()->AppendRecipient("a@example.com", "");
  // Code 2 makes the send fail, so the forms have to be given back on the way out through an
  // exception as well.
  Answer(2, RecordForms);
  EXPECT_THROW(mail.SubmitMail(true), EWbrMapiError);
  EXPECT_EQ(seenEnabled, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(IsWindowEnabled(first->Handle())) << "given back before the error";
  EXPECT_TRUE(IsWindowEnabled(second->Handle()));
  EXPECT_FALSE(IsWindowEnabled(disabled->Handle())) << "as it was";
}

TEST_F(Mail, FormsAreGivenBackByIdentity) {
  auto kept = std::make_unique<TForm>(nullptr);
  auto closed = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TForm> made;
  watched = {kept->Handle(), closed->Handle()};
  // One form goes and another comes, so the number of forms is the same after the call as before
  // it. Giving them back by position or count could enable the new form by mistake.
  duringSend = [&] {
    closed.reset();  // the client's call closed a form
    made = std::make_unique<TForm>(nullptr);
    EnableWindow(made->Handle(), FALSE);
  };
  mail.Recipient()->AppendRecipient("a@example.com", "");
  Answer(SUCCESS_SUCCESS, RecordForms);
  mail.SubmitMail(true);
  // The lambda refers to locals of this test, so the global must not keep it after the test
  // returns.
  duringSend = nullptr;
  EXPECT_TRUE(IsWindowEnabled(kept->Handle()));
  EXPECT_FALSE(IsWindowEnabled(made->Handle())) << "a form made meanwhile is left as it is";
}

TEST_F(Mail, RefusedBeforeTheClientIsCalled) {
  auto form = std::make_unique<TForm>(nullptr);
  // Loads the client as well, which Sends needs for the count taken before the refused messages.
  Answer(SUCCESS_SUCCESS);
  int sends = Sends();
  mail.Recipient()->AppendRecipient("a@example.com", "A");
  mail.Recipient()->AppendRecipient("", "Nobody");
  EXPECT_EQ(ErrorOf([&] { mail.SubmitMail(true); }), "EWbrMapiError: Recipient Mail1.Recipient[1] has invalid address");
  // The bad recipient has to go, or its error would be raised again in place of the missing
  // file's.
  mail.Recipient()->Delete(1);
  mail.Attachment()->Add(Folder() + "not_there.zrv");
  EXPECT_EQ(ErrorOf([&] { mail.SubmitMail(true); }),
            "EWbrMapiError: Attached file \"" + Folder() + "not_there.zrv\" not found");
  // An unchanged count shows that both messages were stopped before MAPISendMail was called.
  EXPECT_EQ(Sends(), sends);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
}

TEST_F(Mail, ConnectModes) {
  TWbrSimpleMapi mapi;
  int unloads = 0;
  mapi.OnBeforeClientUnload = [&](TObject*) { ++unloads; };
  mapi.LoadClient();
  // A new object is already in mode 0, so this changes nothing.
  mapi.SetConnectMode(0);
  EXPECT_EQ(unloads, 0) << "the same mode keeps the library";
  EXPECT_TRUE(mapi.IsClientLoaded());
  struct Case {
    uint8_t mode;
    bool system;
  };
  // Mode 0 is no change. Going to mode 1 unloads the library, and the later changes find nothing
  // loaded, so the count ends at 1. Mode 0 does not use the system's library here because SetUp
  // marked Simple MAPI as absent.
  for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
    mapi.SetConnectMode(c.mode);
    EXPECT_EQ(mapi.UsesSystemLibrary(), c.system) << int(c.mode);
  }
  EXPECT_EQ(unloads, 1) << "a change unloads";
  EXPECT_FALSE(mapi.IsClientLoaded());

  // The system's library comes from the system folder, whatever lies beside the program.
  std::filesystem::copy_file(Folder() + "fake_mapi.dll", Folder() + "mapi32.dll",
                             std::filesystem::copy_options::overwrite_existing);
  mapi.SetConnectMode(1);
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_TRUE(SameText(mapi.ClientLibraryPath(), std::string(system) + "\\mapi32.dll"));
  mapi.LoadClient();
  char loaded[MAX_PATH];
  // Looked up by its bare name, the loaded module tells its full path. That shows which of the two
  // files of this name was taken: a load by bare name would look in the program's folder first.
  GetModuleFileNameA(GetModuleHandleA("mapi32.dll"), loaded, MAX_PATH);
  EXPECT_TRUE(SameText(loaded, std::string(system) + "\\mapi32.dll")) << loaded;
  mapi.UnloadClient();
  std::filesystem::remove(Folder() + "mapi32.dll");

  // A client's library is needed and none is chosen.
  mapi.SetConnectMode(2);
  mapi.ChosenClient = -1;
  EXPECT_EQ(ErrorOf([&] { mapi.LoadClient(); }), "EWbrMapiError: There is no MAPI-enabled client on the machine");
  mapi.SetConnectMode(0);
  // The automatic mode also falls back on a client here, so it fails with the same text.
  EXPECT_EQ(ErrorOf([&] { mapi.LoadClient(); }), "EWbrMapiError: There is no MAPI-enabled client on the machine");
}

TEST_F(Mail, ClientsThatCannotBeBound) {
  TWbrSimpleMapi mapi;
  mapi.SetConnectMode(2);
  // This library can be loaded; the failure comes later, while its functions are bound.
  mapi.ChosenClient = IndexOf(&mapi, noSave);
  EXPECT_EQ(ErrorOf([&] { mapi.LoadClient(); }), "EWbrMapiError: Function \"MAPISaveMail\" is not exported by client");
  EXPECT_FALSE(mapi.IsClientLoaded());
  // Functions found before the missing one must not stay set, as they would point into a library
  // that has been released.
  EXPECT_EQ(mapi.Function(TWbrSimpleMapi::fnAddress), nullptr) << "unbound again";
  mapi.ChosenClient = IndexOf(&mapi, missing);
  // Only the class is compared, as the rest of the message is the system's own text.
  EXPECT_EQ(ErrorOf([&] { mapi.LoadClient(); }).substr(0, 9), "EOSError:");
  EXPECT_FALSE(mapi.IsClientLoaded());
}

// Library names with a letter the code page lacks, beside a folder named with the letter the
// system would put for it: the look-alike's library is never taken, whether the letter stands
// in the registry value or in a variable it names.
class MailLibraryNames : public Mail {
 protected:
  void TearDown() override {
    for (const std::string& key : keys) RegDeleteTreeA(HKEY_LOCAL_MACHINE, Client(key).c_str());
    Mail::TearDown();
  }
  // Writes the value through the wide call, so that a letter outside the code page reaches the
  // registry unchanged. The size is in bytes: two for each character, closing zero included.
  static void SetWideValue(const std::string& key, const char* name, const std::wstring& value, DWORD type) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), 0);
    RegSetValueExW(k, AnsiToWide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }
  // Filled as the test registers its clients, so that TearDown can delete them even when the test
  // stops early.
  std::vector<std::string> keys;
};

TEST_F(MailLibraryNames, ALetterTheCodePageLacksNeverLoadsTheLookAlike) {
  namespace fs = std::filesystem;
  const fs::path root = test_support::temp_path("mapi_names");
  test_support::remove_at_exit(root);
  for (const wchar_t* folder : {L"mapi-tost", L"mapi-t\u0151st"}) {
    fs::create_directories(root / folder);
    fs::copy_file(Folder() + "fake_mapi.dll", root / folder / "fake_mapi.dll", fs::copy_options::overwrite_existing);
  }
  struct Case {
    const wchar_t* folder;
    bool throughVariable;  // DLLPathEx "%VARIABLE%\fake_mapi.dll", else DLLPath with the whole name
    const char* shown;
  };
  const Case cases[] = {
      {L"mapi-tost", false, "mapi-tost"},
      {L"mapi-t\u0151st", false, "mapi-t?st"},
      {L"mapi-tost", true, "mapi-tost"},
      {L"mapi-t\u0151st", true, "mapi-t?st"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    keys.push_back("ZqName" + std::to_string(i) + "_" + id);
    const std::wstring folder = (root / c.folder).wstring();
    if (c.throughVariable) {
      const std::wstring variable = L"ZQ_MAPI_FOLDER" + std::to_wstring(i);
      SetEnvironmentVariableW(variable.c_str(), folder.c_str());
      // The text in the registry is plain here; the letter comes in only when the variable is
      // expanded, so the expansion has to keep it too.
      SetWideValue(Client(keys.back()), "DLLPathEx", L"%" + variable + L"%\\fake_mapi.dll", REG_EXPAND_SZ);
    } else {
      SetWideValue(Client(keys.back()), "DLLPath", folder + L"\\fake_mapi.dll", REG_SZ);
    }
  }
  // Created after the keys are written, because its client list is filled when it is constructed.
  TWbrSimpleMapi mapi;
  mapi.SetConnectMode(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.shown) + (c.throughVariable ? " through a variable" : " in the value"));
    mapi.ChosenClient = IndexOf(&mapi, keys[i]);
    ASSERT_GE(mapi.ChosenClient, 0);
    const TMailClientEntry& entry = mapi.ClientList[static_cast<size_t>(mapi.ChosenClient)];
    // The letter that cannot be shown becomes a question mark, which Windows does not allow in
    // file names, so the path cannot match an existing file.
    EXPECT_EQ(entry.LibraryPath, WideToAnsi(root.wstring()) + "\\" + c.shown + "\\fake_mapi.dll");
    const bool plain = std::string(c.shown).find('?') == std::string::npos;
    EXPECT_EQ(entry.Usable, plain);
    if (plain) {
      // Loading the plain names shows that the copied library can be bound, so the other cases
      // fail because of their names alone.
      mapi.LoadClient();
      mapi.UnloadClient();
    } else {
      EXPECT_EQ(ErrorOf([&] { mapi.LoadClient(); }).substr(0, 9), "EOSError:");
      EXPECT_FALSE(mapi.IsClientLoaded());
    }
  }
}

TEST_F(Mail, RecipientsAndTheirTexts) {
  TStringList lines;
  lines.SetText("one@example.com\r\ntwo@example.com\r\n");
  mail.Recipient()->AppendRecipient("first@example.com", "First");
  // Each line becomes the address of a new recipient without a name.
  mail.Recipient()->Assign(&lines);
  EXPECT_EQ(mail.Recipient()->Count(), 3) << "appended to what is there";
  TStringList back;
  back.Add("kept");
  back.Assign(mail.Recipient());
  // Copying the other way also appends, and it takes the addresses only: the name "First" is lost.
  EXPECT_EQ(back.Text(), "kept\r\nfirst@example.com\r\none@example.com\r\ntwo@example.com\r\n");
  EXPECT_EQ(mail.Recipient()->Items(0)->QuotedAddress(), "\"First\" <first@example.com>");
  EXPECT_EQ(mail.Recipient()->Items(1)->DisplayName(), "\"one@example.com\" <one@example.com>");
  // A recipient with neither name nor address shows its class name.
  EXPECT_EQ(mail.Recipient()->AddRecipient()->DisplayName(), "TZqMailRecipient");
  mail.Subject = "s";
  mail.ResetMessage();
  EXPECT_EQ(mail.Recipient()->Count(), 0);
  EXPECT_EQ(mail.Subject, "");
}

TEST(MapiTexts, ResultTexts) {
  EXPECT_EQ(MapiResultText(0), "");
  EXPECT_EQ(MapiResultText(1), "User abort");
  EXPECT_EQ(MapiResultText(7), "");
  EXPECT_EQ(MapiResultText(11), "A specified attachment was not found");
  EXPECT_EQ(MapiResultText(26), "Not supported");
  // One past the last code that has a text gives an empty string, as does 7, which lies between
  // codes that have one.
  EXPECT_EQ(MapiResultText(27), "");
  // The second argument decides about the user's cancel: true returns the code, false throws it
  // like any other failure.
  EXPECT_EQ(CheckMapiResult(1, true), 1u);
  EXPECT_THROW(CheckMapiResult(1, false), EWbrMapiError);
}
}  // namespace
