/*
 * Checks the class library's runtime type records, published properties, event bindings and GUID
 * interfaces on a small family of classes. TSwatch, TShadedSwatch and TKit form one inheritance
 * chain, and TOther stands beside it as the unrelated type for casts and assignments that must
 * fail. The chain's static Publish functions tie names to members. The tests write by name and
 * read the member directly, or the other way round, so both routes must agree.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Classes.h"

// A small family of persistent classes with published properties, an interface and handlers.
enum TShade { shLight, shMedium, shDark };
// The strings carry no enumerator with them, so their order has to follow the enum: text "shDark"
// must give shDark in the property tests.
CLASSLIB_ENUM(TShade, "shLight", "shMedium", "shDark")
using TShades = TSet<TShade>;

class IShaded {
 public:
  // ByGuid spells this value out as text in upper and lower case, so a changed digit here must be
  // changed there too.
  static constexpr TGUID IID{0x6ACBF362, 0x9E5B, 0x4441, {0xA6, 0xAB, 0x79, 0x5C, 0xCF, 0x19, 0x72, 0x40}};
  virtual ~IShaded() = default;
  virtual TShade CurrentShade() const = 0;
};

class TSwatch : public TPersistent {
  CLASSLIB_CLASS(TSwatch, TPersistent)
  int GetWidth() const { return width_; }
  // Stores first and notifies second, so a handler already sees the new width. The event fires
  // even if the width is unchanged. No check for a handler is needed, because calling an unbound
  // event does nothing.
  void SetWidth(int w) {
    width_ = w;
    OnChange(this);
  }
  static void Publish(TPublisher<TSwatch>& p) {
    p.Property("Width", &TSwatch::GetWidth, &TSwatch::SetWidth).Default(10);
    // Bound straight to the field: writing Title by name runs no setter and so raises no OnChange,
    // unlike Width.
    p.Property("Title", &TSwatch::Title);
    p.Property("Shade", &TSwatch::Shade).Default(shMedium);
    p.Property("Shades", &TSwatch::Shades);
    p.Property("Ratio", &TSwatch::Ratio);
    // IsStoredProp answers false for this one, yet it still appears in the property list.
    p.Property("Secret", &TSwatch::Secret).Stored(false);
    p.Event("OnChange", &TSwatch::OnChange);
  }
  std::string Title;
  TShade Shade = shMedium;
  TShades Shades;
  double Ratio = 0;
  int Secret = 0;
  TNotifyEvent OnChange;

 protected:
  // Runs on the source when another object's Assign is called with it. Only width and title are
  // copied, and width_ is written directly, so the target's OnChange stays silent. A target that
  // is no TSwatch goes to the inherited version, which ends in EConvertError.
  void AssignTo(TPersistent* dest) override {
    if (auto* s = dynamic_cast<TSwatch*>(dest)) {
      s->width_ = width_;
      s->Title = Title;
      return;
    }
    inherited::AssignTo(dest);
  }

 private:
  int width_ = 10;
};
CLASSLIB_IMPLEMENT(TSwatch)

class TShadedSwatch : public TSwatch, public IShaded {
  CLASSLIB_CLASS(TShadedSwatch, TSwatch)
  TShade CurrentShade() const override { return Shade; }
  static void Publish(TPublisher<TShadedSwatch>& p) {
    // Redeclares the inherited property with another default. The entry keeps its place at the
    // head of the list and TSwatch's own record still says 10.
    p.Property("Width", &TShadedSwatch::GetWidth, &TShadedSwatch::SetWidth).Default(20);
    p.Property("Extra", &TShadedSwatch::Extra);
    // Supports finds the interface through this entry; for a plain TSwatch, which publishes none,
    // it returns null.
    p.Implements<IShaded>();
    // Publishing the handler lets FindMethod and MethodName translate between its name and a
    // binding.
    p.Method("WidthChanged", &TShadedSwatch::WidthChanged);
  }
  void WidthChanged(TObject*) { ++changes; }
  std::string Extra;
  int changes = 0;
};
CLASSLIB_IMPLEMENT(TShadedSwatch)

class TOther : public TPersistent {
  CLASSLIB_CLASS(TOther, TPersistent)
};
CLASSLIB_IMPLEMENT(TOther)

// Settings with an owned list, a component reference and a read-only value.
class TKit : public TShadedSwatch {
  CLASSLIB_CLASS(TKit, TShadedSwatch)
  static void Publish(TPublisher<TKit>& p) {
    p.Property("Items", &TKit::GetItems, &TKit::SetItems);
    p.Property("Link", &TKit::Link);
    // A null setter makes the property read-only, so copying by name leaves the target's serial
    // alone.
    p.Property("Serial", &TKit::GetSerial, nullptr);
  }
  TStringList* GetItems() const { return items_.get(); }
  // Copies the contents and keeps the own list, so two kits never end up sharing one.
  void SetItems(TStringList* v) { items_->Assign(v); }
  int GetSerial() const { return serial_; }
  // A plain reference that the kit does not own; copying by name copies the pointer.
  TComponent* Link = nullptr;
  int serial_ = 0;

 private:
  std::unique_ptr<TStringList> items_ = std::make_unique<TStringList>();
};
CLASSLIB_IMPLEMENT(TKit)

namespace {
TEST(ObjectModel, ClassRecords) {
  TShadedSwatch s;
  EXPECT_EQ(s.ClassName(), "TShadedSwatch");
  EXPECT_EQ(s.ClassType()->ClassParent()->ClassName(), "TSwatch");
  EXPECT_TRUE(s.InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(s.InheritsFrom(TOther::StaticClass()));
  // The object comes back as a TObject pointer and belongs to the caller, hence the delete.
  TObject* created = TShadedSwatch::StaticClass()->Create();
  EXPECT_EQ(created->ClassName(), "TShadedSwatch");
  delete created;
  EXPECT_EQ(As<TSwatch>(&s), &s);
  TOther o;
  // EXPECT_THROW would check the type alone; catching by hand allows the message to be compared
  // too.
  try {
    As<TSwatch>(&o);
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message, "Invalid class typecast");
  }
}

TEST(ObjectModel, AssignCopiesOrRaisesCannotAssign) {
  TSwatch a, b;
  a.SetWidth(33);
  a.Title = "t";
  b.Assign(&a);
  EXPECT_EQ(b.GetWidth(), 33);
  EXPECT_EQ(b.Title, "t");
  TOther o;
  try {
    o.Assign(&a);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TSwatch to a TOther");
  }
  try {
    a.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a nil to a TSwatch");
  }
}

TEST(Events, MemberBindingsCompareAndCall) {
  TShadedSwatch s;
  TNotifyEvent empty;
  empty(&s);  // calling an unbound event does nothing
  EXPECT_FALSE(empty);
  s.OnChange = TNotifyEvent(&s, &TShadedSwatch::WidthChanged);
  s.SetWidth(5);
  EXPECT_EQ(s.changes, 1);
  EXPECT_TRUE(s.OnChange == TNotifyEvent(&s, &TShadedSwatch::WidthChanged));
  TShadedSwatch other;
  // Same method but another object: a binding equals another only if both parts match.
  EXPECT_FALSE(s.OnChange == TNotifyEvent(&other, &TShadedSwatch::WidthChanged));
  int calls = 0;
  // Adds 1 only if the sender passed in is s, so the count checks the argument as well as the
  // call.
  TNotifyEvent lambda = [&](TObject* sender) { calls += sender == &s; };
  lambda(&s);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(lambda == lambda);  // a plain callable has no identity to compare
  EXPECT_TRUE(TNotifyEvent() == nullptr);
}

TEST(Interfaces, ByGuid) {
  TShadedSwatch s;
  s.Shade = shDark;
  // The IShaded part of s lies at another address than its TSwatch part, so a correct answer
  // through i also shows that the pointer was adjusted.
  IShaded* i = Supports<IShaded>(&s);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->CurrentShade(), shDark);
  TSwatch plain;
  EXPECT_EQ(Supports<IShaded>(&plain), nullptr);
  EXPECT_EQ(GUIDToString(IShaded::IID), "{6ACBF362-9E5B-4441-A6AB-795CCF197240}");
  EXPECT_EQ(StringToGUID("{6acbf362-9e5b-4441-a6ab-795ccf197240}"), IShaded::IID);
  // In turn: empty, one digit short, a G that is no hex digit, and no braces.
  for (const char* bad : {"", "{6ACBF362-9E5B-4441-A6AB-795CCF19724}", "{6ACBF362-9E5B-4441-A6AB-795CCF19724G}",
                          "6ACBF362-9E5B-4441-A6AB-795CCF197240-"})
    EXPECT_THROW(StringToGUID(bad), EConvertError) << bad;
}

TEST(PublishedProperties, InheritedRedeclaredAndByName) {
  std::vector<std::string> names;
  for (PPropInfo p : GetPropList(TShadedSwatch::StaticClass())) names.push_back(p->Name);
  // Inherited names come first, then the new ones. The redeclared Width is listed once, events are
  // included and published methods are not.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Width", "Title", "Shade", "Shades", "Ratio", "Secret", "OnChange", "Extra"}));
  EXPECT_EQ(*GetPropInfo(TSwatch::StaticClass(), "width")->Default, 10);
  EXPECT_EQ(*GetPropInfo(TShadedSwatch::StaticClass(), "Width")->Default, 20);
  EXPECT_EQ(GetPropInfo(TSwatch::StaticClass(), "Extra"), nullptr);

  TShadedSwatch s;
  SetOrdProp(&s, "Width", 44);
  EXPECT_EQ(s.GetWidth(), 44);
  SetPropValue(&s, "Title", "abc");
  SetPropValue(&s, "Shade", "shDark");
  // Set text may carry brackets and spaces. Reading it back gives neither, unless GetSetProp is
  // asked for brackets.
  SetPropValue(&s, "Shades", "[shLight, shDark]");
  SetPropValue(&s, "Ratio", "0.25");
  EXPECT_EQ(s.Title, "abc");
  EXPECT_EQ(s.Shade, shDark);
  EXPECT_EQ(s.Shades, (TShades{shLight, shDark}));
  EXPECT_EQ(GetPropValue(&s, "Shades"), "shLight,shDark");
  EXPECT_EQ(GetSetProp(&s, "Shades", true), "[shLight,shDark]");
  EXPECT_EQ(GetPropValue(&s, "Ratio"), "0.25");
  EXPECT_EQ(GetPropValue(&s, "Shade"), "shDark");
  EXPECT_FALSE(IsStoredProp(&s, GetPropInfo(&s, "Secret")));
  EXPECT_THROW(SetPropValue(&s, "Nope", "1"), EPropertyError);
  EXPECT_THROW(SetPropValue(&s, "Shade", "shBlue"), EPropertyError);
  EXPECT_THROW(SetPropValue(&s, "Shades", "[shBlue]"), EPropertyError);
  // Text that is no number is a conversion error, while an unknown property or enumerator name is
  // a property error.
  EXPECT_THROW(SetPropValue(&s, "Width", "wide"), EConvertError);
  // The typed getter refuses an integer property instead of converting it to text.
  EXPECT_THROW(GetStrProp(&s, "Width"), EPropertyError);
}

TEST(PublishedProperties, AssignedByNameExceptTheKeptOnes) {
  // Declared before the kits, so it is destroyed after them and Link never points to a dead
  // component.
  TComponent linked(nullptr);
  TKit a, b;
  a.SetWidth(7);
  a.Title = "title";
  a.Shade = shDark;
  a.Shades = {shLight};
  a.Ratio = 1.5;
  a.Extra = "extra";
  a.GetItems()->Add("one");
  a.Link = &linked;
  a.serial_ = 9;
  a.OnChange = [](TObject*) {};
  // The target comes first, then the source, then the names to leave alone. These ignore case:
  // "title" protects Title.
  AssignPublishedProperties(&b, &a, {"title", "Ratio"});
  EXPECT_EQ(b.GetWidth(), 7);
  EXPECT_EQ(b.Title, "");
  EXPECT_EQ(b.Shade, shDark);
  EXPECT_EQ(b.Shades, (TShades{shLight}));
  EXPECT_EQ(b.Ratio, 0);
  EXPECT_EQ(b.Extra, "extra");
  EXPECT_EQ(b.GetItems()->Text(), "one\r\n");  // copied into b's own list
  EXPECT_NE(b.GetItems(), a.GetItems());
  EXPECT_EQ(b.Link, &linked);
  EXPECT_EQ(b.serial_, 0);
  // Events are not copied, although a has a handler.
  EXPECT_FALSE(b.OnChange);

  TSwatch plain;  // the properties both have
  plain.SetWidth(3);
  // TSwatch has no Extra, so b keeps the text from the first copy.
  AssignPublishedProperties(&b, &plain);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.Extra, "extra");
}

TEST(PublishedProperties, EventsBindToPublishedMethodsByName) {
  TShadedSwatch s;
  const TMethodEntry* m = FindMethod(s.ClassType(), "widthchanged");
  ASSERT_NE(m, nullptr);
  PPropInfo ev = GetPropInfo(&s, "OnChange");
  // The first argument is the object holding the event, the second the one whose method will be
  // called; nulls for target and method unbind it below.
  ev->SetMethod(&s, &s, m);
  s.SetWidth(3);
  EXPECT_EQ(s.changes, 1);
  EXPECT_EQ(MethodName(&s, ev->GetMethod(&s)), "WidthChanged");
  TShadedSwatch other;
  // The binding points to s, so asked about another object it has no name, even though the class
  // is the same.
  EXPECT_EQ(MethodName(&other, ev->GetMethod(&s)), "");
  ev->SetMethod(&s, nullptr, nullptr);
  EXPECT_FALSE(s.OnChange);
  EXPECT_EQ(FindMethod(s.ClassType(), "Missing"), nullptr);
}
}  // namespace
