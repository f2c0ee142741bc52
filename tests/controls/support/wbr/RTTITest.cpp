// Type-information objects: the object per kind, enumeration names, set texts both ways with
// their edge cases, ordinals as names, and the dumps and declarations of each kind.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "WbrRTTI.h"

enum TFruit { frApple, frBanana, frCherry, frDate };
CLASSLIB_ENUM(TFruit, "frApple", "frBanana", "frCherry", "frDate")
using TFruits = TSet<TFruit>;

namespace {
const TTypeInfo* Fruits() { return TTypeOf<TFruits>::Info(); }
const TTypeInfo* Small() {
  static const TTypeInfo t = TypInfo_MakeInteger("TSmall", 10, 30);
  return &t;
}
const TTypeInfo* Smalls() { return TypeInfoSetOf(Small()); }
const TTypeInfo* Chars() { return TypeInfoSetOf(TypeInfoChar()); }
// A sub-range of TFruit: frBanana..frCherry.
const TTypeInfo* MidFruit() {
  static const TTypeInfo t = [] {
    TTypeInfo r = TypInfo_MakeEnum("TMidFruit", {});
    r.BaseType = TTypeOf<TFruit>::Info();
    r.MinValue = frBanana;
    r.MaxValue = frCherry;
    r.OrdType = otUByte;
    return r;
  }();
  return &t;
}

// The lines written, two blanks per indentation level.
class LinesWriter : public IWbrInfoWriter {
 public:
  void Put(const std::string& text) override { pending_ += text; }
  void PutLine(const std::string& text) override {
    Lines.push_back(std::string(2 * indent_, ' ') + pending_ + text);
    pending_.clear();
  }
  void IncreaseIndent() override { ++indent_; }
  void DecreaseIndent() override { --indent_; }
  // Addresses and offsets differ per build: their hexadecimal digits become "#".
  std::string Text() const {
    std::string all;
    for (const std::string& l : Lines) all += l + "\n";
    return std::regex_replace(all, std::regex("(\\$|Type info: )[0-9A-F]+"), "$1#");
  }
  std::vector<std::string> Lines;

 private:
  std::string pending_;
  int indent_ = 0;
};

std::string Declaration(const TTypeInfo* info) {
  LinesWriter w;
  WrapTypeInfo(info)->DeclareTo(w);
  return w.Text();
}

std::string Dump(const TTypeInfo* info) {
  LinesWriter w;
  WrapTypeInfo(info)->DumpTo(w);
  return w.Text();
}

// The text of a set whose first 32 bits are bits (a set of Char has 256).
std::string Text(const TTypeInfo* setType, uint32_t bits, bool brackets = true, bool ranges = false) {
  uint8_t value[32] = {};
  std::memcpy(value, &bits, sizeof bits);
  return SetToText(setType, value, brackets, ranges);
}

// The set the text reads as, with the four bytes after the set's own checked untouched.
uint32_t Read(const TTypeInfo* setType, const std::string& text) {
  uint8_t buffer[36];
  std::memset(buffer, 0xA5, sizeof buffer);
  size_t size = static_cast<size_t>(SetByteSize(setType));
  struct Guard {
    uint8_t* Tail;
    ~Guard() {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Tail[i], 0xA5) << "written beyond the set";
    }
  } guard{buffer + size};
  TextToSet(setType, buffer, text);
  uint32_t bits = 0;
  std::memcpy(&bits, buffer, std::min<size_t>(size, 4));
  return bits;
}

TEST(RTTI, ObjectOfEachKind) {
  TTypeInfo interfaceType;
  interfaceType.Kind = tkInterface;
  TTypeInfo array;
  array.Kind = tkDynArray;
  TTypeInfo variant;
  variant.Kind = tkVariant;
  struct Case {
    const TTypeInfo* type;
    TGUID most;  // the most derived interface the object has
    int others;  // how many of the interfaces below it answers to (its bases included)
  };
  const Case cases[] = {
      {TypeInfoInteger(), IWbrOrdinalRangeTypeInfo::IID, 2},
      {TypeInfoChar(), IWbrOrdinalRangeTypeInfo::IID, 2},
      {TypeInfoWideChar(), IWbrOrdinalRangeTypeInfo::IID, 2},
      {TTypeOf<TFruit>::Info(), IWbrEnumerationTypeInfo::IID, 3},
      {TypeInfoDouble(), IWbrFloatTypeInfo::IID, 1},
      {Fruits(), IWbrSetTypeInfo::IID, 2},
      {TypeInfoClass(TPersistent::StaticClass()), IWbrClassTypeInfo::IID, 1},
      {TTypeOf<TNotifyEvent>::Info(), IWbrEventTypeInfo::IID, 1},
      {&interfaceType, IWbrInterfaceTypeInfo::IID, 1},
      {TypeInfoInt64(), IWbrInt64TypeInfo::IID, 1},
      {&array, IWbrDynArrayTypeInfo::IID, 1},
      {TypeInfoString(), IWbrTypeInfo::IID, 0},
      {&variant, IWbrTypeInfo::IID, 0},
  };
  const TGUID all[] = {IWbrOrdinalTypeInfo::IID, IWbrOrdinalRangeTypeInfo::IID, IWbrEnumerationTypeInfo::IID,
                       IWbrSetTypeInfo::IID,     IWbrFloatTypeInfo::IID,        IWbrStringTypeInfo::IID,
                       IWbrClassTypeInfo::IID,   IWbrEventTypeInfo::IID,        IWbrInterfaceTypeInfo::IID,
                       IWbrInt64TypeInfo::IID,   IWbrDynArrayTypeInfo::IID,     IWbrPropInfo::IID,
                       IWbrEventParamInfo::IID};
  for (const Case& c : cases) {
    TWbrIntf<IWbrTypeInfo> info = WrapTypeInfo(c.type);
    ASSERT_TRUE(info) << c.type->Name;
    EXPECT_EQ(info->TypeInfoRecord(), c.type);
    void* obj = nullptr;
    EXPECT_TRUE(info->QueryInterface(c.most, obj)) << c.type->Name;
    int answered = 0;
    for (const TGUID& iid : all) answered += info->QueryInterface(iid, obj);
    EXPECT_EQ(answered, c.others) << c.type->Name;
  }
  EXPECT_TRUE(WrapTypeInfo(TTypeOf<TFruit>::Info()).As<IWbrOrdinalTypeInfo>());
  EXPECT_FALSE(WrapTypeInfo(TypeInfoDouble()).As<IWbrOrdinalTypeInfo>());
  EXPECT_FALSE(WrapTypeInfo(nullptr));
}

TEST(RTTI, HandlesCountTheirObjects) {
  TWbrIntf<IWbrEnumerationTypeInfo> held;
  {
    TWbrIntf<IWbrTypeInfo> first = WrapTypeInfo(TTypeOf<TFruit>::Info());
    held = first.As<IWbrEnumerationTypeInfo>();
    EXPECT_EQ(held->AddRef(), 3);
    EXPECT_EQ(held->Release(), 2);
  }
  // The first handle is gone; the second still holds the object (the sanitizers would see a
  // use after free or a leak).
  EXPECT_EQ(held->NameOf(frDate), "frDate");
  TWbrIntf<IWbrEnumerationTypeInfo> copy = held;
  EXPECT_EQ(copy->BaseType().Get(), held.Get());
}

TEST(RTTI, EnumerationNames) {
  TWbrIntf<IWbrEnumerationTypeInfo> fruit = WrapTypeInfo(TTypeOf<TFruit>::Info()).As<IWbrEnumerationTypeInfo>();
  EXPECT_EQ(fruit->NameOf(frCherry), "frCherry");
  EXPECT_EQ(fruit->NameOf(9), "");
  EXPECT_EQ(fruit->OrdinalOfName("FRDATE"), frDate);
  EXPECT_EQ(fruit->OrdinalOfName("frFig"), -1);
  EXPECT_EQ(fruit->MinValue(), 0);
  EXPECT_EQ(fruit->MaxValue(), 3);
  EXPECT_EQ(fruit->OrdinalKind(), otUByte);

  // Searched from the maximum down: of two names equal without case, the higher wins.
  static const TTypeInfo twice = TypInfo_MakeEnum("TTwice", {"Same", "Other", "SAME"});
  EXPECT_EQ(WrapTypeInfo(&twice).As<IWbrEnumerationTypeInfo>()->OrdinalOfName("same"), 2);

  TWbrIntf<IWbrEnumerationTypeInfo> mid = WrapTypeInfo(MidFruit()).As<IWbrEnumerationTypeInfo>();
  EXPECT_EQ(mid->BaseType()->TypeName(), "TFruit");
  EXPECT_EQ(mid->NameOf(frCherry), "frCherry");
  EXPECT_EQ(mid->OrdinalOfName("frApple"), -1) << "outside the sub-range";
  EXPECT_EQ(mid->OrdinalOfName("frbanana"), frBanana);
}

TEST(RTTI, SetToText) {
  struct Case {
    const TTypeInfo* type;
    uint32_t bits;
    bool brackets, ranges;
    std::string expected;
  };
  const Case cases[] = {
      {Fruits(), 0, true, false, "[]"},
      {Fruits(), 0, false, false, ""},
      {Fruits(), 1u << frBanana, true, false, "[frBanana]"},
      {Fruits(), 1u << frApple | 1u << frCherry, true, false, "[frApple, frCherry]"},
      {Fruits(), 0xF, true, false, "[frApple, frBanana, frCherry, frDate]"},
      {Fruits(), 0xF, true, true, "[frApple .. frDate]"},
      {Fruits(), 0xB, false, true, "frApple .. frBanana, frDate"},
      // Bit 0 of a set of 10..30 is 8: the byte of its lowest member starts there.
      {Smalls(), 1u << 2 | 1u << 3 | 1u << 4 | 1u << 12, true, true, "[10 .. 12, 20]"},
      {Smalls(), 1u << 2 | 1u << 22, true, false, "[10, 30]"},
      {Smalls(), 1u << 0 | 1u << 1, true, false, "[]"},  // 8 and 9 are no members
      {Chars(), 1u << 9 | 1u << 13, true, false, "[9, 13]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.type, c.bits, c.brackets, c.ranges), c.expected) << c.type->Name << " " << c.bits;

  TStringList scratch;
  scratch.Add("before");
  uint32_t bits = 1u << frDate;
  EXPECT_EQ(SetToTextList(Fruits(), &bits, false, &scratch, false), "frDate");
  EXPECT_EQ(scratch.CommaText(), "before,frDate");
}

TEST(RTTI, TextToSet) {
  struct Case {
    const TTypeInfo* type;
    std::string text;
    uint32_t expected;
  };
  const Case cases[] = {
      {Fruits(), "[frApple, frCherry]", 1u << frApple | 1u << frCherry},
      {Fruits(), "[FRAPPLE,frcherry]", 1u << frApple | 1u << frCherry},
      {Fruits(), "  frApple ,  frDate  ", 1u << frApple | 1u << frDate},
      {Fruits(), "frBanana", 1u << frBanana},
      {Fruits(), "[]", 0},
      {Fruits(), "", 0},
      {Fruits(), "[frApple..frCherry]", 0x7},
      {Fruits(), "[frApple .. frBanana, frDate]", 0xB},
      {Fruits(), "[frCherry..frApple]", 0},  // last below first: none
      {Fruits(), "[frApple,,frDate]", 1u << frApple | 1u << frDate},
      {Smalls(), "[10..12, 20]", 1u << 2 | 1u << 3 | 1u << 4 | 1u << 12},
      {Smalls(), "[30]", 1u << 22},
      {Chars(), "[9, 13]", 1u << 9 | 1u << 13},
      {Chars(), "0..3", 0xF},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.type, c.text), c.expected) << c.type->Name << " '" << c.text << "'";
  // What SetToText writes reads back, with and without ranges.
  for (uint32_t bits : {0u, 1u, 6u, 0xDu, 0xFu})
    for (bool ranges : {false, true}) EXPECT_EQ(Read(Fruits(), Text(Fruits(), bits, true, ranges)), bits);
}

TEST(RTTI, TextToSetRefuses) {
  struct Case {
    const TTypeInfo* type;
    std::string text;
    std::string error;  // empty: a conversion error
  };
  const Case cases[] = {
      // No "[": the "]" stays on the last name.
      {Fruits(), "frApple, frDate]", "Unknown identifier 'frDate]'."},
      {Fruits(), "[frApple, frFig]", "Unknown identifier 'frFig'."},
      {Fruits(), "[frApple..frFig]", "Unknown identifier 'frFig'."},
      // Numbers outside the element type are refused before anything of the item is set,
      // however long the range.
      {Smalls(), "[9]", "Set member 9 outside 10..30."},
      {Smalls(), "[31]", "Set member 31 outside 10..30."},
      {Smalls(), "[12..300]", "Set member 300 outside 10..30."},
      {Chars(), "0..2000000000", "Set member 2000000000 outside 0..255."},
      {Chars(), "-1..3", "Set member -1 outside 0..255."},
      {Chars(), "[a]", ""},
      {Smalls(), "[10..]", ""},
      {Smalls(), "99999999999", ""},
  };
  for (const Case& c : cases) {
    try {
      Read(c.type, c.text);
      ADD_FAILURE() << c.text;
    } catch (const EWbrRTTIError& e) {
      EXPECT_EQ(e.Message, c.error) << c.text;
    } catch (const EConvertError&) {
      EXPECT_EQ(c.error, "") << c.text;
    }
  }
}

TEST(RTTI, OrdinalToIdent) {
  struct Case {
    const TTypeInfo* type;
    uint32_t raw;  // the value's bytes, low first
    std::string expected;
  };
  const Case cases[] = {
      {TTypeOf<TFruit>::Info(), frCherry, "frCherry"},
      {TTypeOf<TFruit>::Info(), 0xFFFFFF00 | frDate, "frDate"},  // only its byte is read
      {TTypeOf<TFruit>::Info(), 7, "Value out of range (ordinal=7)."},
      {TypeInfoBoolean(), 1, "True"},
      {TypeInfoShortInt(), 0xFF, "-1"},
      {TypeInfoByte(), 200, "200"},
      {TypeInfoSmallInt(), 0x8000, "-32768"},
      {TypeInfoCardinal(), 0xFFFFFFFF, "4294967295"},
      {TypeInfoInteger(), 0xFFFFFFFF, "-1"},
      {Small(), 9, "Value out of range (ordinal=9)."},
      {Small(), 30, "30"},
      {MidFruit(), frApple, "Value out of range (ordinal=0)."},
      {MidFruit(), frBanana, "frBanana"},
  };
  for (const Case& c : cases) EXPECT_EQ(OrdinalToIdent(c.type, &c.raw), c.expected) << c.type->Name << " " << c.raw;
}

// ---- Dumps and declarations ----
class IProbe {
 public:
  static constexpr TGUID IID{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};
  virtual ~IProbe() = default;
};

class TProbe : public TPersistent, public IProbe {
  CLASSLIB_CLASS(TProbe, TPersistent)
  static void Publish(TPublisher<TProbe>& p) {
    p.Property("Count", &TProbe::Count);
    p.Property("Fruit", &TProbe::GetFruit, &TProbe::SetFruit).Default(frBanana);
    p.Property("Size", &TProbe::GetSize, &TProbe::SetSize).Index(3).Stored(&TProbe::SizeStored);
    p.Property("Hidden", &TProbe::Count).Stored(false);
    p.Event("OnAsk", &TProbe::OnAsk);
    p.Implements<IProbe>();
  }
  int Count = 0;
  TFruit GetFruit() const { return fruit_; }
  void SetFruit(TFruit f) { fruit_ = f; }
  virtual int GetSize() const { return 1; }
  void SetSize(int) {}
  bool SizeStored() const { return true; }
  TEvent<void(TObject* Sender, bool& Allow, const std::string& Text)> OnAsk;

 private:
  TFruit fruit_ = frBanana;
};
CLASSLIB_IMPLEMENT(TProbe)

class TProbeChild : public TProbe {
  CLASSLIB_CLASS(TProbeChild, TProbe)
  static void Publish(TPublisher<TProbeChild>& p) { p.Property("Extra", &TProbeChild::Extra); }
  std::string Extra;
};
CLASSLIB_IMPLEMENT(TProbeChild)

TEST(RTTI, ClassPropertiesAndAccess) {
  TWbrIntf<IWbrClassTypeInfo> child = WrapTypeInfo(TypeInfoClass(TProbeChild::StaticClass())).As<IWbrClassTypeInfo>();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->PropertyCount(), 1);
  EXPECT_EQ(child->TotalPropertyCount(), 6);
  EXPECT_EQ(child->Properties(0)->Name(), "Extra");
  EXPECT_EQ(child->Properties(1)->Name(), "Count") << "then the parent's, from its first";
  EXPECT_EQ(child->Properties(5)->Name(), "OnAsk");
  EXPECT_FALSE(child->Properties(6));
  EXPECT_EQ(child->ParentType()->TypeName(), "TProbe");
  EXPECT_FALSE(WrapTypeInfo(TypeInfoClass(TObject::StaticClass())).As<IWbrClassTypeInfo>()->ParentType());

  TWbrIntf<IWbrPropInfo> size = child->PropertyByName("size");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->Name(), "Size");
  EXPECT_EQ(size->NameIndex(), 2);
  EXPECT_TRUE(size->HasIndex());
  EXPECT_EQ(size->Index(), 3);
  EXPECT_FALSE(size->HasDefault());
  EXPECT_EQ(size->ReadAccess().Kind, pakVirtualMethod);
  EXPECT_EQ(size->WriteAccess().Kind, pakStaticMethod);
  EXPECT_EQ(size->StoredAccess().Kind, pakStaticMethod);
  TWbrIntf<IWbrPropInfo> count = child->PropertyByName("Count");
  EXPECT_EQ(count->ReadAccess().Kind, pakField);
  EXPECT_EQ(count->ReadAccess().Value, count->WriteAccess().Value);
  TProbe probe;
  EXPECT_TRUE(count->IsStoredFor(&probe));
  EXPECT_FALSE(child->PropertyByName("Hidden")->IsStoredFor(&probe));
  EXPECT_EQ(child->PropertyByName("Fruit")->Default(), frBanana);
  EXPECT_FALSE(child->PropertyByName("Nothing"));

  TWbrIntf<IWbrEventTypeInfo> event = child->PropertyByName("OnAsk")->PropType().As<IWbrEventTypeInfo>();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->MethodKind(), mkProcedure);
  ASSERT_EQ(event->ParameterCount(), 3);
  EXPECT_EQ(event->Parameters(0)->ParamTypeName(), "TObject");
  EXPECT_EQ(event->Parameters(1)->ParamFlags(), 1u << pfVar);
  EXPECT_EQ(event->Parameters(1)->ParamTypeName(), "Boolean");
  EXPECT_EQ(event->Parameters(2)->ParamFlags(), 1u << pfConst);
}

TEST(RTTI, Declarations) {
  TTypeInfo parent;
  parent.Kind = tkInterface;
  parent.Name = "IParent";
  TTypeInfo intf;
  intf.Kind = tkInterface;
  intf.Name = "IChild";
  intf.BaseType = &parent;
  intf.UnitName = "Probes";
  intf.Guid = IProbe::IID;
  intf.IntfFlags = 1u << ifHasGuid;
  TTypeInfo array;
  array.Kind = tkDynArray;
  array.Name = "TFruitArray";
  array.CompType = TTypeOf<TFruit>::Info();
  array.UnitName = "Probes";
  TTypeInfo shortString;
  shortString.Kind = tkString;
  shortString.Name = "TName";
  shortString.MaxLength = 31;
  TTypeInfo anonymous = TypInfo_MakeEnum(".1", {"one", "two"});
  const TTypeInfo* anonymousSet = TypeInfoSetOf(&anonymous);
  TTypeInfo anonymousRange = TypInfo_MakeInteger(".2", 0, 7);
  const TTypeInfo* rangeSet = TypeInfoSetOf(&anonymousRange);
  struct Case {
    const TTypeInfo* type;
    std::string expected;
  };
  const Case cases[] = {
      {TTypeOf<TFruit>::Info(), "TFruit = (frApple, frBanana, frCherry, frDate); // otUByte\n"},
      {MidFruit(), "TMidFruit = frBanana .. frCherry; // otUByte\n"},
      {Small(), "TSmall = 10..30; // otUByte\n"},
      {TypeInfoChar(), "Char = #0..#255; // otUByte\n"},
      {TypeInfoShortInt(), "ShortInt = -128..127; // otSByte\n"},
      {TypeInfoCardinal(), "Cardinal = 0..4294967295; // otULong\n"},
      {Fruits(), "set of TFruit = set of TFruit; // otUByte\n"},
      {Chars(), "set of Char = set of Char; // otULong\n"},
      {anonymousSet, "set of .1 = set of (one, two); // otUByte\n"},
      {rangeSet, "set of .2 = set of ???; // otUByte\n"},
      {TypeInfoDouble(), "Double = type ftDouble;\n"},
      {&shortString, "TName = string[31];\n"},
      {TypeInfoInt64(), "Int64 = -9223372036854775808 .. 9223372036854775807;\n"},
      {&array, "TFruitArray = array of TFruit; // Unit Probes\n"},
      {&intf, "IChild = interface(IParent) // unit Probes\n  ['{11223344-5566-7788-99aa-bbccddeeff00}']\nend;\n"},
      {&parent, "IParent = interface(IUnknown) // unit \n  ['{00000000-0000-0000-0000-000000000000}']\nend;\n"},
      {TTypeOf<TNotifyEvent>::Info(), "TNotifyEvent = procedure(TObject) of object;\n"},
      {TypeInfoString(), "// Declaration for 'AnsiString' not supported.\n"},
      {TypeInfoClass(TProbe::StaticClass()),
       "TProbe = class(TPersistent, ['{11223344-5566-7788-99aa-bbccddeeff00}']) // unit \n"
       "published\n"
       "  property Count: Integer read [field $#] write [field $#] stored = True;\n"
       "  property Fruit: TFruit read [static method $#] write [static method $#] stored = True default 1;\n"
       "  property Size: Integer index 3 read [virtual method $#] write [static method $#] stored = [static "
       "method $#];\n"
       "  property Hidden: Integer read [field $#] write [field $#] stored = False;\n"
       "  property OnAsk: TMethod read [field $#] write [field $#] stored = True;\n"
       "end;\n"},
      {TypeInfoClass(TPersistent::StaticClass()), "TPersistent = class // unit \npublished\nend;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Declaration(c.type), c.expected) << c.type->Name;

  TTypeInfo function = TypInfo_MakeMethod("Integer", {{1u << pfVar, "AnsiString", ""}, {1u << pfOut, "Boolean", ""}});
  EXPECT_EQ(Declaration(&function), "TMethod = function(var AnsiString; out Boolean): Integer of object;\n");
  LinesWriter inside;
  inside.Put("x: ");
  WrapTypeInfo(&anonymous)->DeclareTo(inside);
  inside.PutLine(";");
  EXPECT_EQ(inside.Text(), "x: (one, two);\n") << "an anonymous type writes its right-hand side only";
}

// An event type declared with its signature names itself and each parameter as written; a
// bare signature names none.
CLASSLIB_EVENT(TAskEvent, void(TObject* Sender, bool& Allow, const std::string& Text));
CLASSLIB_EVENT(TPartlyNamedEvent,
               void(TObject* Sender, bool& Handled, std::pair<int, int> Range, TObject*, unsigned int));

TEST(RTTI, DeclaredEventsNameTheirParameters) {
  EXPECT_EQ(Dump(TTypeOf<TAskEvent>::Info()),
            "Name: TAskEvent\nType kind: tkMethod\nType info: #\nMethod kind: mkProcedure\nParameter count: 3\n"
            "  Name: Sender\n  Type: TObject\n  Flags: []\n  \n"
            "  Name: Allow\n  Type: Boolean\n  Flags: [pfVar]\n  \n"
            "  Name: Text\n  Type: AnsiString\n  Flags: [pfConst]\n");
  struct Case {
    const TTypeInfo* Type;
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {TTypeOf<TAskEvent>::Info(), {"Sender", "Allow", "Text"}},
      {TTypeOf<TNotifyEvent>::Info(), {"Sender"}},
      {TTypeOf<TPartlyNamedEvent>::Info(), {"Sender", "Handled", "Range", "", ""}},
      {TTypeOf<TEvent<void(TObject * Sender, int X)>>::Info(), {"", ""}},
  };
  for (const Case& c : cases) {
    TWbrIntf<IWbrEventTypeInfo> event = WrapTypeInfo(c.Type).As<IWbrEventTypeInfo>();
    ASSERT_TRUE(event);
    ASSERT_EQ(event->ParameterCount(), static_cast<int>(c.Names.size())) << c.Type->Name;
    for (int i = 0; i < event->ParameterCount(); ++i) {
      TWbrIntf<IWbrEventParamInfo> param = event->Parameters(i);
      EXPECT_EQ(param->ParamName(), c.Names[static_cast<size_t>(i)]) << c.Type->Name << " parameter " << i;
    }
  }
  // Packed: a flags byte, then the name and the type's name each after a length byte.
  TWbrIntf<IWbrEventTypeInfo> ask = WrapTypeInfo(TTypeOf<TAskEvent>::Info()).As<IWbrEventTypeInfo>();
  EXPECT_EQ(ask->Parameters(0)->RecSize(), 1 + 7 + 8);   // Sender, TObject
  EXPECT_EQ(ask->Parameters(2)->RecSize(), 1 + 5 + 11);  // Text, AnsiString
  EXPECT_EQ(TTypeOf<TNotifyEvent>::Info()->Name, "TNotifyEvent");
  EXPECT_EQ(TTypeOf<TEvent<void(TObject * Sender, int X)>>::Info()->Name, "TMethod");
}

TEST(RTTI, Dumps) {
  std::string head = "Type info: #\n";
  EXPECT_EQ(Dump(TTypeOf<TFruit>::Info()), "Name: TFruit\nType kind: tkEnumeration\n" + head +
                                               "Ordinal type: otUByte\nMin value: 0\nMax value: 3\nUnit name: \n"
                                               "Names: (frApple, frBanana, frCherry, frDate)\n");
  EXPECT_EQ(Dump(Smalls()), "Name: set of TSmall\nType kind: tkSet\n" + head +
                                "Ordinal type: otULong\nBased on: \n  Name: TSmall\n  Type kind: tkInteger\n"
                                "  Type info: #\n  Ordinal type: otUByte\n  Min value: 10\n  Max value: 30\n");
  EXPECT_EQ(Dump(TypeInfoDouble()), "Name: Double\nType kind: tkFloat\n" + head + "Float type: ftDouble\n");
  EXPECT_EQ(Dump(TypeInfoInt64()), "Name: Int64\nType kind: tkInt64\n" + head +
                                       "Min value: -9223372036854775808\nMax value: 9223372036854775807\n");
  TTypeInfo function =
      TypInfo_MakeMethod("Integer", {{0, "TObject", ""}, {1u << pfVar | 1u << pfConst, "Boolean", ""}});
  EXPECT_EQ(Dump(&function), "Name: TMethod\nType kind: tkMethod\n" + head +
                                 "Method kind: mkFunction\nParameter count: 2\n"
                                 "  Name: \n  Type: TObject\n  Flags: []\n  \n  Name: \n  Type: Boolean\n"
                                 "  Flags: [pfVar, pfConst]\n"
                                 "Return type: Integer\n");
  TTypeInfo intf;
  intf.Kind = tkInterface;
  intf.Name = "IProbe";
  intf.Guid = IProbe::IID;
  intf.IntfFlags = 1u << ifHasGuid | 1u << ifDispatch;
  EXPECT_EQ(Dump(&intf), "Name: IProbe\nType kind: tkInterface\n" + head +
                             "GUID: {11223344-5566-7788-99aa-bbccddeeff00}\nFlags: [ifHasGuid, ifDispatch]\n"
                             "Unit name: \nParent: \nProperty count: 0\n");
  TTypeInfo array;
  array.Kind = tkDynArray;
  array.Name = "TStrings";
  array.CompType = TypeInfoString();
  array.ElementSize = 8;
  array.VarType = 0x100;
  EXPECT_EQ(Dump(&array), "Name: TStrings\nType kind: tkDynArray\n" + head +
                              "Element size: 8\nElement type: \n  Name: AnsiString\n  Type kind: tkLString\n"
                              "  Type info: #\nElements need clean up: True\nVariant type: 256\nUnit name: \n");
  array.CompType = nullptr;
  EXPECT_NE(Dump(&array).find("Element type: ???\nElements need clean up: False\n"), std::string::npos);
  EXPECT_EQ(Dump(TypeInfoClass(TProbeChild::StaticClass())),
            "Name: TProbeChild\nType kind: tkClass\n" + head +
                "Class name: TProbeChild\nParent: TProbe\nUnit name: \nProperty count: 1 (6)\n"
                "  Extra: AnsiString\n    [read field $#]\n    [write field $#]\n    [stored=True]\n");
  std::string probe = Dump(TypeInfoClass(TProbe::StaticClass()));
  EXPECT_NE(probe.find("  Size: Integer\n    [index 3]\n    [read virtual method $#]\n"
                       "    [write static method $#]\n    [stored=static method $#]\n"),
            std::string::npos)
      << probe;
  EXPECT_NE(probe.find("  Fruit: TFruit\n    [default 1]\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("  Hidden: Integer\n    [read field $#]\n    [write field $#]\n    [stored=False]\n"),
            std::string::npos)
      << probe;
}
}  // namespace
