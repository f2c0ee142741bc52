// Property storage over a form read from a stored description: stored items, keeping the item
// list in step with the form, and the items' values stored and loaded as Component_Property.
#include <gtest/gtest.h>

#include "Forms.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "ZqPropertyStorage.h"
#include "storage_test_support.h"

// The description's root line names this class, so the form needs a registered class of its own.
// It has no fields for the controls; the tests find them by name.
class TStorageForm : public TForm {
  CLASSLIB_CLASS(TStorageForm, TForm)
  explicit TStorageForm(TComponent* owner) : TForm(owner) {}
};
CLASSLIB_IMPLEMENT(TStorageForm)

namespace {
using storage_test::MemoryStore;

const char* kForm = R"(object Form1: TStorageForm
  Left = 0
  Top = 0
  Caption = 'Stored properties'
  object Edit1: TEdit
    Text = 'typed'
  end
  object CheckBox1: TCheckBox
    Caption = 'Check'
    Checked = True
  end
  object Edit2: TEdit
    Text = 'second'
  end
end
)";

class PropertyStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    InitApplication();
    // The reader creates the child controls from the class names in the text, so both classes must
    // be registered before the description is read.
    RegisterClasses({TEdit::StaticClass(), TCheckBox::StaticClass()});
    form = std::make_unique<TStorageForm>(nullptr);
    ReadComponentFromText(kForm, form.get());
    storage.AppStorage = store.get();
    // Becomes the INI section that Stored reads from.
    storage.AppStoragePath = "Form1";
    items.SetText(" Edit1 . Text \r\nCheckBox1.Checked\r\nEdit2.Text\r\nEdit1.NoSuchProperty\r\n");
    // With true, each name is looked up on the form and the component found is put into Objects.
    // Later calls use that link to follow a renamed component.
    SyncStoredList(form.get(), &items, true);
  }
  // The cast is unchecked, so the name must belong to a TEdit; an unknown name gives nullptr.
  TEdit* Edit(const char* name) { return static_cast<TEdit*>(form->FindComponent(name)); }
  // Reads the INI file directly instead of through the storage, so a test sees the very key and
  // text that were written.
  std::string Stored(const std::string& key) { return store->IniFile()->ReadString("Form1", key, "<none>"); }

  // Declared first and so destroyed last: the storage keeps a plain pointer to it, and members are
  // destroyed in reverse order.
  std::unique_ptr<TZqAppIniFileStorage> store = MemoryStore();
  std::unique_ptr<TStorageForm> form;
  TZqPropertyStorage storage;
  TStringList items;
};

TEST(StoredItems, SplitMakeAndRename) {
  struct Case {
    std::string item;
    bool valid;
    std::string component, property;
  };
  // The split is at the first dot, so "Edit1.Font.Name" leaves "Font.Name" as the property. An
  // invalid item still hands back the half that was found.
  const Case cases[] = {
      {"Edit1.Text", true, "Edit1", "Text"},
      {"  Edit1 .  Text ", true, "Edit1", "Text"},
      {"Edit1.Font.Name", true, "Edit1", "Font.Name"},
      {".Text", false, "", "Text"},
      {"Edit1.", false, "Edit1", ""},
      {"Edit1", false, "Edit1", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string component, property;
    EXPECT_EQ(SplitStoredItem(c.item, component, property), c.valid) << c.item;
    EXPECT_EQ(component, c.component) << c.item;
    EXPECT_EQ(property, c.property) << c.item;
  }
  EXPECT_EQ(MakeStoredItem("Edit1", "Text"), "Edit1.Text");
  EXPECT_EQ(MakeStoredItem("", "Text"), "");
  EXPECT_EQ(MakeStoredItem("Edit1", ""), "");
  // The item is split and trimmed first, so blanks around the dot vanish; an item that does not
  // split gives an empty text.
  EXPECT_EQ(RenameStoredItem(" Edit1 . Text", "Name"), "Name.Text");
  EXPECT_EQ(RenameStoredItem("Edit1.", "Name"), "");
}

TEST_F(PropertyStorage, ListFollowsTheForm) {
  TStringList list;
  // One item for each reason to be dropped: Ghost is not on the form, ".Text" has no component and
  // "Edit2." has no property.
  list.SetText("Edit1.Text\r\nGhost.Text\r\n.Text\r\nEdit2.\r\nCheckBox1.Checked\r\n");
  SyncStoredList(form.get(), &list, true);
  EXPECT_EQ(list.Text(), "Edit1.Text\r\nCheckBox1.Checked\r\n");
  EXPECT_EQ(list.Objects(0), Edit("Edit1"));
  EXPECT_EQ(list.Objects(1), form->FindComponent("CheckBox1"));

  Edit("Edit1")->SetName("EditName");
  list.Add("Edit2.Text");  // no object yet
  // With false the direction is reversed: the text follows the object. Item 0 takes the new name
  // from its component, while Edit2.Text is dropped for want of an object although Edit2 is on the
  // form.
  SyncStoredList(form.get(), &list, false);
  EXPECT_EQ(list.Text(), "EditName.Text\r\nCheckBox1.Checked\r\n");
}

TEST_F(PropertyStorage, ItemsAreStoredAsComponentUnderscoreProperty) {
  storage.StoreComponentProps(form.get(), &items);
  EXPECT_EQ(Stored("Edit1_Text"), "typed");
  EXPECT_EQ(Stored("CheckBox1_Checked"), "TRUE");
  EXPECT_EQ(Stored("Edit2_Text"), "second");
  EXPECT_EQ(Stored("Edit1_NoSuchProperty"), "<none>") << "not published: skipped";
  TStringList keys;
  store->IniFile()->ReadSection("Form1", &keys);
  EXPECT_EQ(keys.Count(), 3);
  EXPECT_EQ(storage.OwnerComponent(), nullptr) << "set only while storing";

  // Renamed after the list was resolved: written under its new name, the item follows.
  Edit("Edit2")->SetName("Renamed");
  storage.StoreComponentProps(form.get(), &items);
  EXPECT_EQ(Stored("Renamed_Text"), "second");
  EXPECT_GE(items.IndexOf("Renamed.Text"), 0);
}

TEST_F(PropertyStorage, OneFailingLoadLeavesTheOthers) {
  storage.StoreComponentProps(form.get(), &items);
  store->StoreString("Form1\\Edit1_Text", "from store");
  // This item stands between the two edits, so Edit2 shows that loading goes on after the failure.
  store->StoreString("Form1\\CheckBox1_Checked", "maybe");  // neither Boolean text nor number
  store->StoreString("Form1\\Edit2_Text", "also from store");
  Edit("Edit1")->SetText("changed");
  Edit("Edit2")->SetText("changed");
  auto* check = static_cast<TCheckBox*>(form->FindComponent("CheckBox1"));
  check->SetChecked(false);
  storage.LoadComponentProps(form.get(), &items);
  EXPECT_EQ(Edit("Edit1")->Text(), "from store");
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(Edit("Edit2")->Text(), "also from store");

  // Only stored values are loaded.
  store->RemoveValue("Form1\\Edit2_Text");
  Edit("Edit2")->SetText("kept");
  storage.LoadComponentProps(form.get(), &items);
  EXPECT_EQ(Edit("Edit2")->Text(), "kept");
}

TEST_F(PropertyStorage, StoreErrorsReachTheCaller) {
  Edit("Edit2")->SetText("two\r\nlines");  // the INI store keeps a value on its line
  // Unlike a failed load, which costs only its own item, a failed store is passed on.
  EXPECT_THROW(storage.StoreComponentProps(form.get(), &items), EZQXKAppStorageError);
  // The current item must be reset on the way out of the exception too.
  EXPECT_EQ(storage.CurrentObject(), nullptr);
}

TEST_F(PropertyStorage, NamesPassThroughTheStoreWhileTheItemIsCurrent) {
  std::vector<std::string> seen;
  store->OnTranslatePropertyName = [&](TObject*, TPersistent* instance, bool reading, std::string& name) {
    // Recorded before the renaming below, so the list holds the names as the storage built them.
    seen.push_back(name + (reading ? " read" : " written"));
    EXPECT_EQ(instance, storage.CurrentObject());
    EXPECT_EQ(storage.OwnerComponent(), form.get());
    EXPECT_TRUE(name.starts_with(storage.Prefix())) << name;
    // Applied to reading and writing alike; renaming in one direction only would make the load
    // look for a key that was never written.
    if (name == "Edit1_Text") name = "FirstEdit";
  };
  storage.StoreComponentProps(form.get(), &items);
  EXPECT_EQ(Stored("FirstEdit"), "typed");
  storage.LoadComponentProps(form.get(), &items);
  // Items are handled in list order, and the one without a published property never reaches the
  // event.
  EXPECT_EQ(seen, (std::vector<std::string>{"Edit1_Text written", "CheckBox1_Checked written", "Edit2_Text written",
                                            "Edit1_Text read", "CheckBox1_Checked read", "Edit2_Text read"}));
}

TEST_F(PropertyStorage, ItemTextsAndClones) {
  storage.WriteItemText("Texts", "Greeting", "hello");
  EXPECT_EQ(storage.ReadItemText("Texts", "Greeting", "-"), "hello");
  EXPECT_EQ(storage.ReadItemText("Texts", "Other", "-"), "-");
  // The clone works on the same store, not on a copy of it, so it sees the text written above.
  std::unique_ptr<TZqPropertyStorage> clone = storage.CloneStorage();
  EXPECT_EQ(clone->AppStorage, store.get());
  EXPECT_EQ(clone->ReadItemText("Texts", "Greeting", "-"), "hello");
  storage.EraseFolder("Texts");
  EXPECT_EQ(storage.ReadItemText("Texts", "Greeting", "-"), "-");
  TZqPropertyStorage alone;
  EXPECT_EQ(alone.ReadItemText("Texts", "Greeting", "-"), "-");
  alone.StoreComponentProps(form.get(), &items);  // no store: nothing
}

TEST_F(PropertyStorage, PropertyListsLeaveEventsOutAndFindWithoutCase) {
  TZqPropInfoList props(Edit("Edit1"));
  ASSERT_GT(props.Count(), 2);
  for (int i = 0; i < props.Count(); ++i) EXPECT_NE(props.Items(i)->Kind(), tkMethod) << props.Items(i)->Name;
  // Neighbours are compared without case, the order in which the list is kept.
  for (int i = 1; i < props.Count(); ++i) EXPECT_LE(CompareText(props.Items(i - 1)->Name, props.Items(i)->Name), 0);
  ASSERT_NE(props.FindProp("TEXT"), nullptr);
  EXPECT_EQ(props.FindProp("TEXT")->Name, "Text");
  EXPECT_EQ(props.FindProp("OnChange"), nullptr);
}
}  // namespace
