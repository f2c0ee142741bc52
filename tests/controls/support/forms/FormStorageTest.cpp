// Form storage: the chip forms' case (a main window holding "MCU Settings.INI" and a chip
// form whose storage writes only its form version), stored values of every kind with and
// without a key string, stored properties of the form's components, and a form that stores
// itself.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ZqWBRUtils.h"
#include "forms_test_support.h"

// The device programmer's main window and a chip form, as far as their stores go.
class TMainWindow : public TForm {
  // The window has no member for its store: the store comes from the description and is looked up
  // by name in StoreOf.
  CLASSLIB_CLASS(TMainWindow, TForm)
  explicit TMainWindow(TComponent* owner) : TForm(owner) {}
};
CLASSLIB_IMPLEMENT(TMainWindow)

class TChipForm : public TForm {
  CLASSLIB_CLASS(TChipForm, TForm)
  explicit TChipForm(TComponent* owner) : TForm(owner) {}
};
CLASSLIB_IMPLEMENT(TChipForm)

// A form that writes and reads a value of its own beside its placement.
class TSelfStoringForm : public TPlacementForm, public IZqAppStorageHandler {
  CLASSLIB_CLASS(TSelfStoringForm, TPlacementForm)
  explicit TSelfStoringForm(TComponent* owner) : TPlacementForm(owner) {}
  // Names the interface in the class's published data as well as in its C++ bases.
  static void Publish(TPublisher<TSelfStoringForm>& p) { p.Implements<IZqAppStorageHandler>(); }
  void ReadFromAppStorage(TZqCustomAppStorage* store, const std::string& path) override {
    // The default "-" makes a read without a stored value visible: Mine changes to "-" instead of
    // keeping what it held.
    Mine = store->LoadString(TZqCustomAppStorage::JoinPaths(path, "Mine"), "-");
  }
  void WriteToAppStorage(TZqCustomAppStorage* store, const std::string& path) override {
    // Reading and writing must build the same key from the path they are given; with the path
    // 'Self' both use Self\Mine.
    store->StoreString(TZqCustomAppStorage::JoinPaths(path, "Mine"), Mine);
  }
  std::string Mine;
};
CLASSLIB_IMPLEMENT(TSelfStoringForm)

namespace {
using forms_test::PlacementTest;

// The names here are relied on elsewhere: the chip forms refer to Form_MAIN.ZqAppIniFileStorage,
// and StoreOf looks for the same component name. The file name has no folder, and the first test
// expects the file beside the program.
const char* kMainWindow = R"(object Form_MAIN: TMainWindow
  Caption = 'Quillon'
  object ZqAppIniFileStorage: TZqAppIniFileStorage
    StorageOptions.BooleanStringTrueValues = 'TRUE, YES, Y'
    StorageOptions.BooleanStringFalseValues = 'FALSE, NO, N'
    FileName = 'MCU Settings.INI'
  end
end
)";

// The chip's name goes into both the form's name and its storage path, so "KV210" gives the form
// Form_KV210 and the section [Form_KV210]. In the raw strings the backslash before the closing
// quote is a plain character that ends the path. With empty Options, no placement is stored, only
// the version.
std::string ChipForm(const std::string& chip) {
  return "object Form_" + chip +
         R"(: TChipForm
  BorderStyle = bsNone
  ClientWidth = 372
  ClientHeight = 374
  object ZqFormStorage: TZqFormStorage
    AppStorage = Form_MAIN.ZqAppIniFileStorage
    AppStoragePath = 'Form_)" +
         chip + R"(\'
    Options = []
  end
end
)";
}

class ChipForms : public PlacementTest {
 protected:
  // Returned as an owning pointer so that a test can decide when the window and its store go. The
  // tests make it before any chip form, whose description refers to the store by name.
  std::unique_ptr<TMainWindow> MainWindow() {
    auto main = std::make_unique<TMainWindow>(nullptr);
    main->ReadDescription(kMainWindow);
    return main;
  }
  std::unique_ptr<TChipForm> Chip(const std::string& chip) {
    auto form = std::make_unique<TChipForm>(nullptr);
    form->ReadDescription(ChipForm(chip));
    return form;
  }
  static TZqAppIniFileStorage* StoreOf(TForm* main) {
    // The cast is unchecked; it holds because kMainWindow gives this name to a component of
    // exactly this class.
    return static_cast<TZqAppIniFileStorage*>(main->FindComponent("ZqAppIniFileStorage"));
  }
  void SetUp() override {
    PlacementTest::SetUp();
    RegisterClasses({TMainWindow::StaticClass(), TChipForm::StaticClass()});
  }
};

// Show, close, end: the file holds the section and its form version only.
TEST_F(ChipForms, ClosedChipFormWritesItsVersionAtTheEnd) {
  std::filesystem::path file = std::filesystem::path(ModuleFileName(nullptr)).parent_path() / "MCU Settings.INI";
  std::filesystem::remove(file);
  {
    // The inner block sets the order of destruction: the chip form is declared last and goes
    // first, while the store it saves to still exists. Then the main window goes, and its store
    // writes the file that is read below the block.
    auto main = MainWindow();
    EXPECT_TRUE(SameText(StoreOf(main.get())->FullFileName(), file.string()));
    auto chip = Chip("KV210");
    auto* storage = static_cast<TZqFormStorage*>(chip->FindComponent("ZqFormStorage"));
    ASSERT_EQ(storage->AppStorage(), StoreOf(main.get()));
    EXPECT_TRUE(storage->Options.Empty());
    EXPECT_EQ(HookRegistry()->FindInfos(chip.get()), nullptr) << "no window hook on a chip form";
    chip->Show();
    EXPECT_TRUE(storage->Restored());
    chip->Close();
    EXPECT_TRUE(storage->Saved());
    EXPECT_EQ(StoreOf(main.get())->ReadAllText(), "[Form_KV210]\r\nFormVersion=0\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(file)) << "written when the main window's store goes";
  }
  // Opened in binary mode so that the line ends are compared as the bytes that were written.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "[Form_KV210]\r\nFormVersion=0\r\n\r\n");
}

TEST_F(ChipForms, UnclosedChipFormWritesAtItsDestruction) {
  auto main = MainWindow();
  StoreOf(main.get())->SetFileName("");  // memory only
  auto chip = Chip("KV220");
  chip->Show();
  // The form was never closed, so this destruction has to do the save; the main window must still
  // be alive to receive it.
  chip.reset();
  EXPECT_EQ(StoreOf(main.get())->ReadAllText(), "[Form_KV220]\r\nFormVersion=0\r\n\r\n");
}

TEST_F(ChipForms, MainWindowGoneFirstIsForgotten) {
  auto main = MainWindow();
  StoreOf(main.get())->SetFileName("");
  auto chip = Chip("KV230");
  chip->Show();
  // Destroys the store ahead of the form that uses it, the reverse of the usual order. The storage
  // must then report no store instead of keeping a dangling pointer.
  main.reset();
  auto* storage = static_cast<TZqFormStorage*>(chip->FindComponent("ZqFormStorage"));
  EXPECT_EQ(storage->AppStorage(), nullptr);
  chip->Close();
  chip.reset();  // no store to write to, and none used after it was freed
}

// ---- Stored values ----
class StoredValues : public PlacementTest {
 protected:
  // Puts the items into the StoredValues collection and adds any further lines to the same
  // component. The component is made as a TZqFormStorage, which the cast in StorageOf depends on.
  // Empty Options keep placement keys out of the section, and without items the collection is left
  // out of the description.
  TPlacementForm* StorageForm(const std::string& values, const std::string& extra = {}) {
    std::string lines = "    AppStoragePath = 'Form_KV210\\'\n    Options = []\n";
    if (!values.empty()) lines += "    StoredValues = <" + values + ">\n";
    return PlacedForm(lines + extra, {}, "TZqFormStorage");
  }
  static TZqFormStorage* StorageOf(TPlacementForm* form) { return static_cast<TZqFormStorage*>(form->Placement()); }
  static TZqStoredValue* ValueOf(TPlacementForm* form, const std::string& name) {
    TZqStoredValues* values = StorageOf(form)->StoredValues();
    // A negative index means that no value has this name. The lookup ignores case, so "FLAG" finds
    // Flag.
    int i = values->FindValueIndex(name);
    return i < 0 ? nullptr : values->Items(i);
  }
};

// The way a value is written sets its kind: 5 is an integer, 2.5 a float, True a boolean and
// quoted words a text. That kind later decides how the stored text is read back. Secret has a key
// string and is stored scrambled; Empty has no value and so no kind.
const char* kValues = R"(
      item
        Name = 'Counter'
        Value = 5
      end
      item
        Name = 'Ratio'
        Value = 2.5
      end
      item
        Name = 'Flag'
        Value = True
      end
      item
        Name = 'Text'
        Value = 'words'
      end
      item
        Name = 'Secret'
        Value = 'pass word'
        KeyString = 'key'
      end
      item
        Name = 'Empty'
      end)";

TEST_F(StoredValues, EachKindIsWrittenAsItIs) {
  TPlacementForm* form = StorageForm(kValues);
  form->Show();
  form->Close();
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210", "Counter", "-"), "5");
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210", "Flag", "-"), "TRUE");
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210", "Text", "-"), "words");
  // Two hexadecimal digits for each of the 10 bytes make the 20 characters expected here.
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210", "Ratio", "-").size(), 20u) << "a float as its 10 bytes";
  std::string secret = store->IniFile()->ReadString("Form_KV210", "Secret", "-");
  EXPECT_EQ(secret, XorToHex("key", "pass word"));
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case pairs: " << secret;
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210", "Empty", "-"), "");
}

// The store is filled before Show with values that differ from the defaults, so a value that was
// not read would be noticed. The store does not say what kind a text has; the default in the
// description does. 0.125 is exact in binary, so the float can be compared for equality.
TEST_F(StoredValues, ReadBackByTheirKind) {
  store->StoreInteger("Form_KV210\\Counter", 9);
  store->StoreFloat("Form_KV210\\Ratio", 0.125L);
  store->StoreBoolean("Form_KV210\\Flag", false);
  store->StoreString("Form_KV210\\Text", "other");
  store->StoreString("Form_KV210\\Secret", XorToHex("key", "opened"));
  store->StoreString("Form_KV210\\Empty", "now text");
  TPlacementForm* form = StorageForm(kValues);
  form->Show();
  EXPECT_EQ(ValueOf(form, "Counter")->Value, TZqValue::Integer(9));
  EXPECT_EQ(ValueOf(form, "Ratio")->Value, TZqValue::Float(0.125));
  EXPECT_EQ(ValueOf(form, "Flag")->Value, TZqValue::Boolean(false));
  EXPECT_EQ(ValueOf(form, "Text")->Value, TZqValue::String("other"));
  EXPECT_EQ(ValueOf(form, "Secret")->Value, TZqValue::String("opened"));
  EXPECT_EQ(ValueOf(form, "Empty")->Value, TZqValue::String("now text")) << "an empty value reads as a text";
}

TEST_F(StoredValues, EventsChangeWhatIsSavedAndRestored) {
  TPlacementForm* form = StorageForm(kValues);
  TZqStoredValue* counter = ValueOf(form, "Counter");
  // The handlers are set before Show because restoring happens there. The default 5 passes
  // OnRestore and becomes 6, and the close passes 6 through OnSave, so 60 is stored.
  counter->OnSave = [](TObject*, TZqValue& v) { v = TZqValue::Integer(v.AsInteger() * 10); };
  counter->OnRestore = [](TObject*, TZqValue& v) { v = TZqValue::Integer(v.AsInteger() + 1); };
  form->Show();
  EXPECT_EQ(counter->Value, TZqValue::Integer(6)) << "nothing stored yet: the default, then OnRestore";
  form->Close();
  EXPECT_EQ(store->LoadInteger("Form_KV210\\Counter", 0), 60);
}

TEST_F(StoredValues, NamesAreUniqueWithoutCase) {
  TPlacementForm* form = StorageForm(kValues);
  TZqStoredValue* flag = ValueOf(form, "FLAG");
  ASSERT_NE(flag, nullptr);
  // Caught by hand because the message is checked as well as the type. "counter" clashes with
  // Counter although the case differs.
  try {
    flag->SetName("counter");
    ADD_FAILURE() << "a second Counter";
  } catch (const EZQXKException& e) {
    EXPECT_EQ(e.Message, "String list does not allow duplicates");
  }
  // Changing only the case of a value's own name is allowed, so the check for duplicates must not
  // count the value itself.
  flag->SetName("FLAG");
  EXPECT_EQ(flag->Name(), "FLAG");
  EXPECT_EQ(flag->DisplayName(), "FLAG");
  auto* unnamed = static_cast<TZqStoredValue*>(StorageOf(form)->StoredValues()->Add());
  EXPECT_EQ(unnamed->DisplayName(), "TZqStoredValue");
  EXPECT_THROW(unnamed->Assign(flag), EZQXKException) << "the name comes along";
  // Names have to be unique only within one collection, so a copy into a separate one succeeds and
  // brings the name, key string and value along.
  TZqStoredValues elsewhere(nullptr);
  auto* copy = static_cast<TZqStoredValue*>(elsewhere.Add());
  copy->Assign(ValueOf(form, "Secret"));
  EXPECT_EQ(copy->Name(), "Secret");
  EXPECT_EQ(copy->KeyString, "key");
  EXPECT_EQ(copy->Value, TZqValue::String("pass word"));
}

TEST_F(StoredValues, ValuesStayInTheDescription) {
  TPlacementForm* form = StorageForm(kValues);
  std::string text = WriteComponentToText(form);
  for (const char* line : {"Value = 5", "Value = 2.5", "Value = True", "Value = 'words'", "KeyString = 'key'"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // A fresh form reads the written text back, which proves that the kinds survive as well as the
  // words; Empty must stay without a value and not turn into an empty text.
  auto read = std::make_unique<TPlacementForm>(nullptr);
  read->ReadDescription(text);
  EXPECT_EQ(ValueOf(read.get(), "Counter")->Value, TZqValue::Integer(5));
  EXPECT_EQ(ValueOf(read.get(), "Ratio")->Value, TZqValue::Float(2.5));
  EXPECT_TRUE(ValueOf(read.get(), "Empty")->Value.Empty());
}

// ---- Stored properties and forms that store themselves ----
TEST_F(StoredValues, PropertiesOfTheFormsComponents) {
  // No component is called Ghost, so its item is dropped when loading ends. In the store the dot
  // of an item becomes an underscore: Edit1.Text is kept as Edit1_Text in the section
  // Form_KV210\Props.
  const std::string props =
      "    StoredPropsPath = 'Props'\n    StoredProps.Strings = (\n      'Edit1.Text'\n"
      "      'Edit2.Text'\n      'Ghost.Text')\n";
  TPlacementForm* form = StorageForm("", props);
  TStrings* items = StorageOf(form)->StoredProps();
  EXPECT_EQ(items->Text(), "Edit1.Text\r\nEdit2.Text\r\n") << "resolved at the end of loading";
  form->Edit("Edit1")->SetText("first");
  form->Show();
  form->Close();
  EXPECT_EQ(store->IniFile()->ReadString("Form_KV210\\Props", "Edit1_Text", "-"), "first");

  store->StoreString("Form_KV210\\Props\\Edit1_Text", "restored");
  TPlacementForm* again = StorageForm("", props);
  again->Show();
  EXPECT_EQ(again->Edit("Edit1")->Text(), "restored");

  // A component that goes takes its items with it.
  delete again->Edit("Edit1");
  EXPECT_EQ(StorageOf(again)->StoredProps()->Text(), "Edit2.Text\r\n");
}

// A program that fills the list at run time, by any of the list's ways, has its items
// resolved at once: the first save stores them (unresolved, it dropped them unsaid).
TEST_F(StoredValues, PropertiesGivenAtRunTimeAreStoredByTheFirstSave) {
  struct Case {
    const char* Way;
    std::function<void(TStrings*)> Fill;
  };
  const std::string text = "Edit1.Text\r\nGhost.Text\r\n";
  const Case cases[] = {
      {"LoadFromStream",
       [&](TStrings* items) {
         TMemoryStream stream;
         stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
         // Writing leaves the stream at its end; without going back to the start, the list would
         // load nothing.
         stream.SetPosition(0);
         items->LoadFromStream(&stream);
       }},
      {"SetText", [&](TStrings* items) { items->SetText(text); }},
      {"Assign",
       [&](TStrings* items) {
         TStringList other;
         other.SetText(text);
         items->Assign(&other);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Way);
    // Without this, Show would restore the text saved by the previous case over the one set for
    // this case.
    store->IniFile()->EraseSection("Form_KV210\\Props");
    TPlacementForm* form = StorageForm("", "    StoredPropsPath = 'Props'\n");
    TStrings* items = StorageOf(form)->StoredProps();
    c.Fill(items);
    EXPECT_EQ(items->Text(), "Edit1.Text\r\n") << "resolved: a name the form lacks goes";
    ASSERT_EQ(items->Count(), 1);
    // The item must be tied to the form's own control. The plain list used for Assign has no
    // objects to pass on, so the receiving list has to find the control itself.
    EXPECT_EQ(items->Objects(0), form->Edit("Edit1"));
    // The text is the name of the way under test, so a value left by another case cannot pass the
    // check below.
    form->Edit("Edit1")->SetText(c.Way);
    form->Show();
    form->Close();
    EXPECT_EQ(store->IniFile()->ReadString("Form_KV210\\Props", "Edit1_Text", "-"), c.Way);
  }
}

TEST_F(StoredValues, FormThatStoresItself) {
  RegisterClasses({TSelfStoringForm::StaticClass()});
  auto form = std::make_unique<TSelfStoringForm>(nullptr);
  form->ReadDescription(
      "object PlacementForm: TSelfStoringForm\n"
      "  object Placement: TZqFormStorage\n    AppStorage = Holder.Settings\n"
      "    AppStoragePath = 'Self'\n    Options = []\n  end\nend\n");
  form->Mine = "kept";
  form->Show();
  EXPECT_EQ(form->Mine, "-") << "read on show: nothing stored yet";
  // Set again because Show has just replaced the first "kept" with the default "-"; without this,
  // the close would store "-".
  form->Mine = "kept";
  form->Close();
  EXPECT_EQ(store->LoadString("Self\\Mine", ""), "kept");
}
}  // namespace
