/*
 * Wraps type records in reference-counted objects that can be asked about a type, dump its details
 * or write its Pascal-like declaration, and converts sets and ordinals to and from text.
 * WrapTypeInfo picks the wrapper class by the record's kind, and callers move to a more specific
 * interface with As. The wrappers keep bare pointers to the records, so a record must outlive its
 * wrappers. DumpTo methods call their base class first and then add their own lines, while most
 * DeclareTo methods build a right-hand side and leave the name to Declare. The set functions at
 * the end work through the set wrapper, which fixes how ordinals map to bits.
 */
#include "WbrRTTI.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "WbrStrings.h"
#include "WbrSysUtils.h"

CLASSLIB_IMPLEMENT(EWbrRTTIError)

namespace {
// This and the next three helpers read the names from the enumerations' own type records, so a new
// enumeration value needs no table here.
std::string KindName(TTypeKind kind) { return GetEnumName(TTypeOf<TTypeKind>::Info(), kind); }
std::string OrdName(TOrdType type) { return GetEnumName(TTypeOf<TOrdType>::Info(), type); }
std::string FloatName(TFloatType type) { return GetEnumName(TTypeOf<TFloatType>::Info(), type); }
std::string MethodKindName(TMethodKind kind) { return GetEnumName(TTypeOf<TMethodKind>::Info(), kind); }
std::string Pointer(intptr_t value) { return Format("$%p", {reinterpret_cast<const void*>(value)}); }
std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// Flags of a parameter or an interface as a bracketed set text of their enumeration.
template <class E>
std::string FlagsText(uint32_t bits) {
  // The flag word is read as the memory of a set, so flag number n must be bit n. Ranges are off,
  // so neighbouring flags are listed one by one.
  return SetToText(TypeInfoSetOf(TTypeOf<E>::Info()), &bits, true, false);
}

// A writer that keeps what is put, for a declaration inside another one.
class TTextWriter : public IWbrInfoWriter {
 public:
  // Put and PutLine both append without a line break, and indenting does nothing, so a nested
  // declaration comes out as one run of text that fits inside the outer line.
  void Put(const std::string& text) override { Text += text; }
  void PutLine(const std::string& text) override { Text += text; }
  void IncreaseIndent() override {}
  void DecreaseIndent() override {}
  std::string Text;
};

// Shared by the ordinal ranges and the 64-bit integers, which keep their bounds in the same two
// fields of the record.
void PutBounds(IWbrInfoWriter& w, const TTypeInfo* info) {
  w.PutLine("Min value: " + IntToStr(info->MinValue));
  w.PutLine("Max value: " + IntToStr(info->MaxValue));
}

// A leading dot in the name marks a type that was declared in place, so the name cannot be used in
// a declaration.
bool IsAnonymous(const TTypeInfo* info) { return info->Name.starts_with('.'); }

// A declaration's line, or only its right-hand side for an anonymous type.
void Declare(IWbrInfoWriter& w, const TTypeInfo* info, const std::string& rhs, const std::string& tail) {
  // The tail with the semicolon and remark is dropped for an anonymous type, because its text is
  // going to stand in the middle of another declaration.
  if (IsAnonymous(info)) w.Put(rhs);
  else w.PutLine(info->Name + " = " + rhs + tail);
}

// The type's names come from here: a sub-range's from its base enumeration.
const TTypeInfo* NamesOf(const TTypeInfo* info) { return info->BaseType ? info->BaseType : info; }

// Accepts a sub-range as well as a full enumeration, since the names are looked up in the base.
std::string NameInList(const TTypeInfo* info, int64_t ordinal) { return GetEnumName(NamesOf(info), ordinal); }

// ---- The objects --------------------------------------------------------------------------
template <class I>
void* CastTo(IWbrBaseInfo* obj) {
  return dynamic_cast<I*>(obj);
}

// Pairs an interface id with the cast that finds that interface in an object.
struct InterfaceRow {
  TGUID IID;
  void* (*Cast)(IWbrBaseInfo*);
};

// QueryInterface knows the interfaces of this table and no others; a new wrapper interface needs a
// row here or it cannot be reached by its id.
const InterfaceRow kInterfaces[] = {
    {IWbrTypeInfo::IID, &CastTo<IWbrTypeInfo>},
    {IWbrOrdinalTypeInfo::IID, &CastTo<IWbrOrdinalTypeInfo>},
    {IWbrOrdinalRangeTypeInfo::IID, &CastTo<IWbrOrdinalRangeTypeInfo>},
    {IWbrEnumerationTypeInfo::IID, &CastTo<IWbrEnumerationTypeInfo>},
    {IWbrSetTypeInfo::IID, &CastTo<IWbrSetTypeInfo>},
    {IWbrFloatTypeInfo::IID, &CastTo<IWbrFloatTypeInfo>},
    {IWbrStringTypeInfo::IID, &CastTo<IWbrStringTypeInfo>},
    {IWbrPropInfo::IID, &CastTo<IWbrPropInfo>},
    {IWbrClassTypeInfo::IID, &CastTo<IWbrClassTypeInfo>},
    {IWbrEventParamInfo::IID, &CastTo<IWbrEventParamInfo>},
    {IWbrEventTypeInfo::IID, &CastTo<IWbrEventTypeInfo>},
    {IWbrInterfaceTypeInfo::IID, &CastTo<IWbrInterfaceTypeInfo>},
    {IWbrInt64TypeInfo::IID, &CastTo<IWbrInt64TypeInfo>},
    {IWbrDynArrayTypeInfo::IID, &CastTo<IWbrDynArrayTypeInfo>},
};
}  // namespace

// Holds the reference count and the interface lookup for the wrappers. Objects must be created
// with new, because the last Release deletes them.
class TWbrInterfacedObject : public virtual IWbrBaseInfo {
 public:
  int AddRef() override { return ++refs_; }
  int Release() override {
    // The result of the decrement is kept in a local variable, because refs_ no longer exists once
    // the object has been deleted.
    int left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Leaves the reference count as it is; obj is null and the result false for an unknown id and
  // also for a known one that this object does not implement.
  bool QueryInterface(const TGUID& iid, void*& obj) override {
    obj = nullptr;
    for (const InterfaceRow& row : kInterfaces)
      if (row.IID == iid) obj = row.Cast(this);
    return obj != nullptr;
  }

 private:
  // Starts at 0, not 1: a new object belongs to nobody until the first AddRef.
  std::atomic<int> refs_{0};
};

// The base of the type wrappers, and itself the wrapper for kinds that have no class of their own.
// In that case DeclareTo writes just a remark that the declaration is not supported.
class TWbrTypeInfo : public TWbrInterfacedObject, public virtual IWbrTypeInfo {
 public:
  explicit TWbrTypeInfo(const TTypeInfo* info) : info_(info) {}
  std::string TypeName() const override { return info_->Name; }
  const TTypeInfo* TypeInfoRecord() const override { return info_; }
  TTypeKind TypeKind() const override { return info_->Kind; }
  void DumpTo(IWbrInfoWriter& w) override {
    w.PutLine("Name: " + TypeName());
    w.PutLine("Type kind: " + KindName(TypeKind()));
    w.PutLine(Format("Type info: %p", {static_cast<const void*>(info_)}));
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    w.PutLine(Format("// Declaration for '%s' not supported.", {TypeName()}));
  }

 protected:
  // Not owned; the wrapper neither copies nor frees the record.
  const TTypeInfo* info_;
};

class TWbrOrdinalTypeInfo : public TWbrTypeInfo, public virtual IWbrOrdinalTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  TOrdType OrdinalKind() const override { return info_->OrdType; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("Ordinal type: " + OrdName(OrdinalKind()));
  }
};

// Used directly for integers and both character kinds, and as the base of the enumerations.
class TWbrOrdinalRangeTypeInfo : public TWbrOrdinalTypeInfo, public virtual IWbrOrdinalRangeTypeInfo {
 public:
  using TWbrOrdinalTypeInfo::TWbrOrdinalTypeInfo;
  // The record keeps 64-bit bounds already in the sign the storage kind gives them.
  int64_t MinValue() const override { return info_->MinValue; }
  int64_t MaxValue() const override { return info_->MaxValue; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrOrdinalTypeInfo::DumpTo(w);
    PutBounds(w, info_);
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    // For a character type with the bounds 65 and 90 the right-hand side is 'A'..'Z'; for an
    // integer type with the same bounds it is 65..90.
    Declare(w, info_, Literal(MinValue()) + ".." + Literal(MaxValue()), "; // " + OrdName(OrdinalKind()));
  }

 private:
  // Characters in quotes where printable, else by their code.
  std::string Literal(int64_t value) const {
    // The kind decides, not the value: 10 is written as 10 for an integer type and as #10 for a
    // character type.
    bool character = TypeKind() == tkChar || TypeKind() == tkWChar;
    if (!character) return IntToStr(value);
    if (value >= 32 && value <= 126) return "'" + std::string(1, static_cast<char>(value)) + "'";
    return "#" + IntToStr(value);
  }
};

// Handles full enumerations and sub-ranges of them. A sub-range has its own bounds but takes value
// names and unit name from its base.
class TWbrEnumerationTypeInfo : public TWbrOrdinalRangeTypeInfo, public virtual IWbrEnumerationTypeInfo {
 public:
  using TWbrOrdinalRangeTypeInfo::TWbrOrdinalRangeTypeInfo;
  TWbrIntf<IWbrEnumerationTypeInfo> BaseType() override {
    // A full enumeration has no base in its record and counts as its own base, so this same object
    // is handed out again instead of a second wrapper.
    if (NamesOf(info_) == info_) return TWbrIntf<IWbrEnumerationTypeInfo>(this);
    return WrapTypeInfo(info_->BaseType).As<IWbrEnumerationTypeInfo>();
  }
  std::string NameOf(int64_t ordinal) const override { return NameInList(info_, ordinal); }
  std::string UnitName() const override { return NamesOf(info_)->UnitName; }
  int64_t OrdinalOfName(const std::string& name) const override {
    // Walks from the top down, so the highest ordinal wins if two names are equal when case is
    // ignored. Names of the base enumeration outside this type's own bounds are not found and give
    // -1.
    for (int64_t o = MaxValue(); o >= MinValue(); --o)
      if (AnsiSameText(NameOf(o), name)) return o;
    return -1;
  }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrOrdinalRangeTypeInfo::DumpTo(w);
    w.PutLine("Unit name: " + UnitName());
    w.PutLine("Names: (" + Names(", ") + ")");
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    bool subRange = NamesOf(info_) != info_;
    // A sub-range is written by its two end names, as in "b .. d"; a full enumeration lists its
    // names in brackets.
    std::string rhs = subRange ? NameOf(MinValue()) + " .. " + NameOf(MaxValue()) : "(" + Names(", ") + ")";
    Declare(w, info_, rhs, "; // " + OrdName(OrdinalKind()));
  }

 private:
  std::string Names(const std::string& separator) const {
    std::string text;
    // The separator goes before every name but the first, so no trailing one has to be cut off.
    for (int64_t o = MinValue(); o <= MaxValue(); ++o) text += (o > MinValue() ? separator : "") + NameOf(o);
    return text;
  }
};

// Reads and writes set values in memory. Bit 0 of the first byte stands for the element type's
// lower bound rounded down to a multiple of 8, so both directions must count from FirstBitOrdinal
// and not from the lower bound itself.
class TWbrSetTypeInfo : public TWbrOrdinalTypeInfo, public virtual IWbrSetTypeInfo {
 public:
  using TWbrOrdinalTypeInfo::TWbrOrdinalTypeInfo;
  TWbrIntf<IWbrOrdinalTypeInfo> ElementType() override {
    return WrapTypeInfo(info_->CompType).As<IWbrOrdinalTypeInfo>();
  }
  void SetToList(const void* value, TStrings* list, bool ranges) override;
  void ListToSet(void* value, TStrings* list) override;
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrOrdinalTypeInfo::DumpTo(w);
    // The element type's full dump follows, indented below this heading.
    w.PutLine("Based on: ");
    w.IncreaseIndent();
    ElementType()->DumpTo(w);
    w.DecreaseIndent();
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    const TTypeInfo* element = info_->CompType;
    std::string name = element->Name;
    if (IsAnonymous(element)) {
      TTextWriter rhs;
      if (element->Kind == tkEnumeration) WrapTypeInfo(element)->DeclareTo(rhs);
      name = element->Kind == tkEnumeration ? rhs.Text : "???";
    }
    Declare(w, info_, "set of " + name, "; // " + OrdName(OrdinalKind()));
  }

 private:
  const TTypeInfo* Element() const { return info_->CompType; }
  // The ordinal of bit 0.
  int64_t FirstBitOrdinal() const { return Element()->MinValue - Element()->MinValue % 8; }
  // Elements that are not enumerations, characters included, are written as plain numbers, which
  // is the form MemberOrdinal reads back.
  std::string MemberText(int64_t ordinal) const {
    return Element()->Kind == tkEnumeration ? NameInList(Element(), ordinal) : IntToStr(ordinal);
  }
  // The ordinal an item's bound names; raises for names and numbers the element type lacks.
  int64_t MemberOrdinal(const std::string& text) const;
  // Adds the members first to last to the list, as one item or one by one.
  void AddRun(TStrings* list, int64_t first, int64_t last, bool ranges) const;
};

void TWbrSetTypeInfo::AddRun(TStrings* list, int64_t first, int64_t last, bool ranges) const {
  // A run of a single member stays a plain item even when ranges are wanted. With ranges, 3 to 5
  // becomes "3 .. 5"; without, it becomes three items.
  if (ranges && last > first) {
    list->Add(MemberText(first) + " .. " + MemberText(last));
    return;
  }
  for (int64_t o = first; o <= last; ++o) list->Add(MemberText(o));
}

// Appends to the list without clearing it, so a caller that passes a filled list must remember
// where the new items start.
void TWbrSetTypeInfo::SetToList(const void* value, TStrings* list, bool ranges) {
  const auto* bytes = static_cast<const uint8_t*>(value);
  auto member = [&](int64_t o) {
    // With a lower bound of 10, bit 0 is ordinal 8, so ordinal 10 is bit 2 of byte 0 and ordinal
    // 17 is bit 1 of byte 1.
    int64_t bit = o - FirstBitOrdinal();
    return (bytes[bit / 8] >> (bit % 8)) & 1;
  };
  list->BeginUpdate();
  // Ends the update in a destructor, so the list is released also when adding an item throws.
  struct EndUpdate {
    TStrings* List;
    ~EndUpdate() { List->EndUpdate(); }
  } end{list};
  int64_t runStart = 0;
  bool inRun = false;
  // Goes one step past the upper bound, so that a run reaching the last member is closed too. For
  // elements 0..7 with 1, 2, 6 and 7 set, the runs are written at ordinals 3 and 8.
  for (int64_t o = Element()->MinValue; o <= Element()->MaxValue + 1; ++o) {
    // The bound is tested first, so the extra step counts as not set and does not read beyond the
    // value's bytes.
    bool set = o <= Element()->MaxValue && member(o);
    if (set && !inRun) runStart = o;
    if (!set && inRun) AddRun(list, runStart, o - 1, ranges);
    inRun = set;
  }
}

int64_t TWbrSetTypeInfo::MemberOrdinal(const std::string& text) const {
  if (Element()->Kind == tkEnumeration) {
    // The search covers the element type's own bounds, so for a set of a sub-range a name that
    // exists only in the full enumeration is refused as unknown.
    int64_t o = WrapTypeInfo(Element()).As<IWbrEnumerationTypeInfo>()->OrdinalOfName(text);
    if (o < 0) throw EWbrRTTIError(Format("Unknown identifier '%s'.", {text}));
    return o;
  }
  int64_t o = StrToInt(text);
  // Checked before a range is walked: a member outside would land beyond the set's bytes.
  if (o < Element()->MinValue || o > Element()->MaxValue)
    throw EWbrRTTIError(Format("Set member %s outside %d..%d.", {text, Element()->MinValue, Element()->MaxValue}));
  return o;
}

// The reverse of SetToList: accepts single members and ranges, in any order and with duplicates,
// since setting a bit twice changes nothing.
void TWbrSetTypeInfo::ListToSet(void* value, TStrings* list) {
  auto* bytes = static_cast<uint8_t*>(value);
  // The value is cleared before the first item is read, so its old content is gone even if an item
  // raises later. The buffer must have SetByteSize bytes.
  std::memset(bytes, 0, static_cast<size_t>(SetByteSize(info_)));
  for (int i = 0; i < list->Count(); ++i) {
    std::string part = Trim(list->Get(i));
    // Blank items are skipped, so an empty list or a blank text gives the empty set.
    if (part.empty()) continue;
    // "b .. d" gives the bounds "b" and "d"; an item without dots is used as both bounds and sets
    // one member.
    size_t dots = part.find("..");
    std::string firstText = dots == std::string::npos ? part : Trim(part.substr(0, dots));
    std::string lastText = dots == std::string::npos ? part : Trim(part.substr(dots + 2));
    // Both bounds are resolved before a bit is set, so a bad upper bound leaves no part of its
    // range behind. If first lies above last, the loop sets nothing.
    int64_t first = MemberOrdinal(firstText), last = MemberOrdinal(lastText);
    for (int64_t o = first; o <= last; ++o) {
      int64_t bit = o - FirstBitOrdinal();
      // The bits are combined with OR, because items may share a byte.
      bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
}

class TWbrFloatTypeInfo : public TWbrTypeInfo, public virtual IWbrFloatTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  TFloatType FloatKind() const override { return info_->FloatType; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("Float type: " + FloatName(FloatKind()));
  }
  void DeclareTo(IWbrInfoWriter& w) override { Declare(w, info_, "type " + FloatName(FloatKind()), ";"); }
};

// For string types with a fixed maximum length, which is part of the declaration, as in
// string[20].
class TWbrStringTypeInfo : public TWbrTypeInfo, public virtual IWbrStringTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  int MaxLength() const override { return info_->MaxLength; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("Max length: " + IntToStr(MaxLength()));
  }
  void DeclareTo(IWbrInfoWriter& w) override { Declare(w, info_, "string[" + IntToStr(MaxLength()) + "]", ";"); }
};

// Describes one property. The record is not owned; the place in the class's property list is
// handed in by TWbrClassTypeInfo, because the record alone does not tell it here.
class TWbrPropInfo : public TWbrInterfacedObject, public virtual IWbrPropInfo {
 public:
  TWbrPropInfo(const TPropInfo* prop, int nameIndex) : prop_(prop), nameIndex_(nameIndex) {}
  const TPropInfo* PropInfoRecord() const override { return prop_; }
  TWbrIntf<IWbrTypeInfo> PropType() override { return WrapTypeInfo(prop_->PropType); }
  std::string Name() const override { return prop_->Name; }
  TPropAccess ReadAccess() const override { return prop_->ReadAccess; }
  TPropAccess WriteAccess() const override { return prop_->WriteAccess; }
  TPropAccess StoredAccess() const override { return prop_->StoredAccess; }
  bool HasIndex() const override { return prop_->Index.has_value(); }
  // Gives 0 when the property has no index, so HasIndex must be asked to tell that from a real
  // index of 0. Default and HasDefault work the same way.
  int Index() const override { return prop_->Index.value_or(0); }
  bool HasDefault() const override { return prop_->Default.has_value(); }
  int64_t Default() const override { return prop_->Default.value_or(0); }
  int NameIndex() const override { return nameIndex_; }
  bool IsStoredFor(TObject* instance) const override { return IsStoredProp(instance, prop_); }

 private:
  // Not owned, like the type records.
  const TPropInfo* prop_;
  int nameIndex_;
};

namespace {
// "static method", "virtual method", "field" for a read or write access, with its value.
std::string AccessText(const TPropAccess& a) {
  // clang-format off
  static const char* const kNames[] = {"", "field", "static method", "virtual method", ""};
  // clang-format on
  return std::string(kNames[a.Kind]) + " " + Pointer(a.Value);
}

// The stored access: True or False, or the method that decides.
std::string StoredText(const TPropAccess& a, bool bracketed) {
  // A constant access holds the answer itself, any value but 0 meaning True; other kinds are
  // written as an access with its value.
  if (a.Kind == pakConstant) return TrueFalse(a.Value != 0);
  return bracketed ? "[" + AccessText(a) + "]" : AccessText(a);
}
}  // namespace

// Numbers properties in two ways. The class's list has the inherited ones first, while Properties
// counts the class's own first and then goes on with the parent's.
class TWbrClassTypeInfo : public TWbrTypeInfo, public virtual IWbrClassTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  TClass ClassRef() const override { return info_->ClassType; }
  TWbrIntf<IWbrClassTypeInfo> ParentType() override {
    TClass parent = ClassRef()->ClassParent();
    // A root class has no parent and gives an empty reference, which ends a walk up the ancestors.
    if (!parent) return {};
    return WrapTypeInfo(TypeInfoClass(parent)).As<IWbrClassTypeInfo>();
  }
  int TotalPropertyCount() const override { return static_cast<int>(GetPropList(ClassRef()).size()); }
  // Counts just what the class adds: with 8 properties in its list and 5 in its parent's, the
  // result is 3. A property published again counts as inherited.
  int PropertyCount() const override { return TotalPropertyCount() - InheritedCount(); }
  TWbrIntf<IWbrPropInfo> Properties(int index) override {
    if (index < 0 || index >= TotalPropertyCount()) return {};
    // The rest is passed up with the own count taken off. With 3 own and 5 inherited properties,
    // index 3 becomes the parent's index 0. A parent must exist here, since without one the own
    // count equals the total.
    if (index >= PropertyCount()) return ParentType()->Properties(index - PropertyCount());
    // Own properties stand behind the inherited ones: with 5 inherited, index 0 is place 5 of the
    // list.
    int place = InheritedCount() + index;
    return TWbrIntf<IWbrPropInfo>(new TWbrPropInfo(GetPropList(ClassRef())[place], place));
  }
  TWbrIntf<IWbrPropInfo> PropertyByName(const std::string& name) override {
    std::vector<PPropInfo> props = GetPropList(ClassRef());
    // GetPropInfo finds the record by name, and the loop finds that record's place in the list,
    // which the wrapper needs as its name index. An unknown name gives an empty reference.
    for (size_t i = 0; i < props.size(); ++i)
      if (props[i] == GetPropInfo(ClassRef(), name)) return TWbrIntf<IWbrPropInfo>(new TWbrPropInfo(props[i], int(i)));
    return {};
  }
  std::string UnitName() const override { return info_->UnitName; }
  void DumpTo(IWbrInfoWriter& w) override;
  void DeclareTo(IWbrInfoWriter& w) override;

 private:
  // The parent's properties come first in the class's list; a property a class publishes
  // again keeps its parent's place.
  int InheritedCount() const {
    TClass parent = ClassRef()->ClassParent();
    return parent ? static_cast<int>(GetPropList(parent).size()) : 0;
  }
};

// Lists the class's own properties; the inherited ones appear just in the total, as in "Property
// count: 3 (8)".
void TWbrClassTypeInfo::DumpTo(IWbrInfoWriter& w) {
  TWbrTypeInfo::DumpTo(w);
  TClass parent = ClassRef()->ClassParent();
  w.PutLine("Class name: " + ClassRef()->ClassName());
  w.PutLine("Parent: " + (parent ? parent->ClassName() : std::string()));
  w.PutLine("Unit name: " + UnitName());
  w.PutLine(Format("Property count: %d (%d)", {PropertyCount(), TotalPropertyCount()}));
  w.IncreaseIndent();
  for (int i = 0; i < PropertyCount(); ++i) {
    TWbrIntf<IWbrPropInfo> p = Properties(i);
    w.PutLine(p->Name() + ": " + p->PropType()->TypeName());
    // The attributes stand one level below their property, so this indent must be undone at the
    // end of every pass.
    w.IncreaseIndent();
    if (p->HasIndex()) w.PutLine(Format("[%s %d]", {"index", p->Index()}));
    if (p->HasDefault()) w.PutLine(Format("[%s %d]", {"default", p->Default()}));
    // A property without a read or write access gets no line for it, while the stored line is
    // written in every case.
    if (p->ReadAccess().Kind != pakNone) w.PutLine("[read " + AccessText(p->ReadAccess()) + "]");
    if (p->WriteAccess().Kind != pakNone) w.PutLine("[write " + AccessText(p->WriteAccess()) + "]");
    w.PutLine("[stored=" + StoredText(p->StoredAccess(), false) + "]");
    w.DecreaseIndent();
  }
  w.DecreaseIndent();
}

void TWbrClassTypeInfo::DeclareTo(IWbrInfoWriter& w) {
  TClass parent = ClassRef()->ClassParent();
  std::string head = TypeName();
  // A class directly below TObject is written without a parent, and its interfaces are then not
  // listed either.
  if (!parent || SameText(parent->ClassName(), "TObject")) {
    head += " = class // unit " + UnitName();
  } else {
    head += " = class(" + parent->ClassName();
    // Interfaces are written by their GUID, taken from the class's own table.
    for (const TInterfaceEntry& e : ClassRef()->Table().Interfaces) head += ", ['" + GuidToText(e.IID) + "']";
    head += ") // unit " + UnitName();
  }
  w.PutLine(head);
  w.PutLine("published");
  w.IncreaseIndent();
  // Indexes below PropertyCount are the class's own properties, so inherited ones are left to the
  // parent's declaration.
  for (int i = 0; i < PropertyCount(); ++i) {
    TWbrIntf<IWbrPropInfo> p = Properties(i);
    std::string line = "property " + p->Name() + ": " + p->PropType()->TypeName();
    if (p->HasIndex()) line += Format(" index %d", {p->Index()});
    if (p->ReadAccess().Kind != pakNone) line += " read [" + AccessText(p->ReadAccess()) + "]";
    if (p->WriteAccess().Kind != pakNone) line += " write [" + AccessText(p->WriteAccess()) + "]";
    line += " stored = " + StoredText(p->StoredAccess(), true);
    if (p->HasDefault()) line += " default " + IntToStr(p->Default());
    w.PutLine(line + ";");
  }
  w.DecreaseIndent();
  w.PutLine("end;");
}

// Describes one parameter of an event type, pointing into the parameter list of the type record.
class TWbrEventParamInfo : public TWbrInterfacedObject, public virtual IWbrEventParamInfo {
 public:
  explicit TWbrEventParamInfo(const TParamInfo* param) : param_(param) {}
  uint32_t ParamFlags() const override { return param_->Flags; }
  std::string ParamName() const override { return param_->Name; }
  // Worked out from the text lengths, not from the size of the structure in memory: the name
  // Sender and the type TObject give 3 + 6 + 7 = 16.
  int RecSize() const override { return static_cast<int>(3 + param_->Name.size() + param_->TypeName.size()); }
  std::string ParamTypeName() const override { return param_->TypeName; }
  const TParamInfo* ParamAddress() const override { return param_; }

 private:
  const TParamInfo* param_;
};

// Describes method pointer types; the declaration is that of a procedure or function "of object".
class TWbrEventTypeInfo : public TWbrTypeInfo, public virtual IWbrEventTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  TMethodKind MethodKind() const override { return info_->MethodKind; }
  int ParameterCount() const override { return static_cast<int>(info_->Params.size()); }
  TWbrIntf<IWbrEventParamInfo> Parameters(int index) override {
    if (index < 0 || index >= ParameterCount()) return {};
    // The wrapper gets the address of the entry inside the record's list, so that list must stay
    // unchanged as long as the wrapper is used.
    return TWbrIntf<IWbrEventParamInfo>(new TWbrEventParamInfo(&info_->Params[static_cast<size_t>(index)]));
  }
  std::string ResultTypeName() const override { return info_->ResultType; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("Method kind: " + MethodKindName(MethodKind()));
    w.PutLine("Parameter count: " + IntToStr(ParameterCount()));
    w.IncreaseIndent();
    for (int i = 0; i < ParameterCount(); ++i) {
      // An empty line separates two parameters; none stands before the first.
      if (i > 0) w.PutLine("");
      w.PutLine("Name: " + Parameters(i)->ParamName());
      w.PutLine("Type: " + Parameters(i)->ParamTypeName());
      w.PutLine("Flags: " + FlagsText<TParamFlag>(Parameters(i)->ParamFlags()));
    }
    w.DecreaseIndent();
    if (IsFunction()) w.PutLine("Return type: " + ResultTypeName());
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    std::string params;
    // Parameters are written by type and prefix without their names, for example
    // "procedure(TObject; var Integer) of object".
    for (const TParamInfo& p : info_->Params) params += (params.empty() ? "" : "; ") + ParamText(p);
    std::string rhs = std::string(IsFunction() ? "function" : "procedure") + "(" + params + ")";
    if (IsFunction()) rhs += ": " + ResultTypeName();
    Declare(w, info_, rhs + " of object", ";");
  }

 private:
  // The kinds that have a result. The dump and the declaration both rely on this test, so a new
  // kind with a result must be added here.
  bool IsFunction() const {
    return MethodKind() == mkFunction || MethodKind() == mkClassFunction || MethodKind() == mkSafeFunction;
  }
  static std::string ParamText(const TParamInfo& p) {
    struct Row {
      TParamFlag Flag;
      const char* Prefix;
    };
    // The prefixes are added in the order of this table, so a constant open array reads "const
    // array of". "array of" must stay last to stand directly before the type name.
    static constexpr Row kPrefixes[] = {{pfVar, "var "}, {pfConst, "const "}, {pfOut, "out "}, {pfArray, "array of "}};
    std::string text;
    for (const Row& r : kPrefixes)
      if (p.Flags & (1u << r.Flag)) text += r.Prefix;
    return text + p.TypeName;
  }
};

// Describes interface types, where the record's base type is the parent interface.
class TWbrInterfaceTypeInfo : public TWbrTypeInfo, public virtual IWbrInterfaceTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  TWbrIntf<IWbrInterfaceTypeInfo> ParentType() override {
    if (!info_->BaseType) return {};
    return WrapTypeInfo(info_->BaseType).As<IWbrInterfaceTypeInfo>();
  }
  uint32_t Flags() const override { return info_->IntfFlags; }
  TGUID GUID() const override { return info_->Guid; }
  // Interface records list no properties here.
  int PropertyCount() const override { return 0; }
  std::string UnitName() const override { return info_->UnitName; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("GUID: " + GuidToText(GUID()));
    w.PutLine("Flags: " + FlagsText<TIntfFlag>(Flags()));
    w.PutLine("Unit name: " + UnitName());
    w.PutLine("Parent: " + ParentName());
    w.PutLine("Property count: " + IntToStr(PropertyCount()));
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    // Flags are numbered by their enumeration, so the ordinal has to be shifted into a bit before
    // the test.
    bool dispatch = Flags() & (1u << ifDispInterface);
    // An interface without a recorded parent is declared as descending from IUnknown, whereas the
    // dump leaves the parent empty.
    w.PutLine(TypeName() + " = " + (dispatch ? "dispinterface" : "interface") + "(" +
              (info_->BaseType ? ParentName() : "IUnknown") + ") // unit " + UnitName());
    w.IncreaseIndent();
    w.PutLine("['" + GuidToText(GUID()) + "']");
    w.DecreaseIndent();
    w.PutLine("end;");
  }

 private:
  std::string ParentName() const { return info_->BaseType ? info_->BaseType->Name : std::string(); }
};

class TWbrInt64TypeInfo : public TWbrTypeInfo, public virtual IWbrInt64TypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  int64_t MinValue() const override { return info_->MinValue; }
  int64_t MaxValue() const override { return info_->MaxValue; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    PutBounds(w, info_);
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    Declare(w, info_, IntToStr(MinValue()) + " .. " + IntToStr(MaxValue()), ";");
  }
};

// Describes dynamic arrays. The record may lack an element type, so the methods that use it test
// for that first.
class TWbrDynArrayTypeInfo : public TWbrTypeInfo, public virtual IWbrDynArrayTypeInfo {
 public:
  using TWbrTypeInfo::TWbrTypeInfo;
  int ElementSize() const override { return info_->ElementSize; }
  TWbrIntf<IWbrTypeInfo> ElementType() override {
    return info_->CompType ? WrapTypeInfo(info_->CompType) : TWbrIntf<IWbrTypeInfo>();
  }
  bool ElementsNeedCleanup() const override {
    // The kinds whose values hold a reference or own memory. An array without a known element type
    // is reported as needing no clean up.
    static constexpr TTypeKind kManaged[] = {tkLString, tkWString, tkVariant, tkInterface, tkDynArray};
    const TTypeInfo* e = info_->CompType;
    return e && std::find(std::begin(kManaged), std::end(kManaged), e->Kind) != std::end(kManaged);
  }
  int VarType() const override { return info_->VarType; }
  std::string UnitName() const override { return info_->UnitName; }
  void DumpTo(IWbrInfoWriter& w) override {
    TWbrTypeInfo::DumpTo(w);
    w.PutLine("Element size: " + IntToStr(ElementSize()));
    // The element is dumped in full below the heading, so an array of arrays is followed down to
    // its innermost element type.
    if (TWbrIntf<IWbrTypeInfo> element = ElementType()) {
      w.PutLine("Element type: ");
      w.IncreaseIndent();
      element->DumpTo(w);
      w.DecreaseIndent();
    } else {
      w.PutLine("Element type: ???");
    }
    w.PutLine("Elements need clean up: " + TrueFalse(ElementsNeedCleanup()));
    w.PutLine("Variant type: " + IntToStr(VarType()));
    w.PutLine("Unit name: " + UnitName());
  }
  void DeclareTo(IWbrInfoWriter& w) override {
    std::string element = info_->CompType ? info_->CompType->Name : "???";
    Declare(w, info_, "array of " + element, "; // Unit " + UnitName());
  }
};

// ---- Wrapping and set texts ---------------------------------------------------------------
TWbrIntf<IWbrTypeInfo> WrapTypeInfo(const TTypeInfo* info) {
  using Make = TWbrTypeInfo* (*)(const TTypeInfo*);
  // Ties a kind to the function that creates its wrapper. A new wrapper class needs a row here, or
  // its kind falls through to the general wrapper.
  struct Row {
    TTypeKind Kind;
    Make Create;
  };
  // clang-format off
  static const Row kClasses[] = {
      {tkInteger,     [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrOrdinalRangeTypeInfo(t); }},
      {tkChar,        [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrOrdinalRangeTypeInfo(t); }},
      {tkWChar,       [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrOrdinalRangeTypeInfo(t); }},
      {tkEnumeration, [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrEnumerationTypeInfo(t); }},
      {tkFloat,       [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrFloatTypeInfo(t); }},
      {tkString,      [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrStringTypeInfo(t); }},
      {tkSet,         [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrSetTypeInfo(t); }},
      {tkClass,       [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrClassTypeInfo(t); }},
      {tkMethod,      [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrEventTypeInfo(t); }},
      {tkInterface,   [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrInterfaceTypeInfo(t); }},
      {tkInt64,       [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrInt64TypeInfo(t); }},
      {tkDynArray,    [](const TTypeInfo* t) -> TWbrTypeInfo* { return new TWbrDynArrayTypeInfo(t); }},
  };
  // clang-format on
  if (!info) return {};
  // A new object is made on each call, so two wrappers of one record are different objects and
  // must be compared by their records.
  for (const Row& row : kClasses)
    if (row.Kind == info->Kind) return TWbrIntf<IWbrTypeInfo>(row.Create(info));
  // Kinds without a row can still be named and dumped through the general wrapper.
  return TWbrIntf<IWbrTypeInfo>(new TWbrTypeInfo(info));
}

// Counts the bytes that the ordinals touch, not the members divided by 8: 10..17 are 8 members but
// lie in bytes 1 and 2 and so need 2 bytes. A result of 3 is raised to 4, so 0..17 takes 4 bytes.
int SetByteSize(const TTypeInfo* setType) {
  const TTypeInfo* e = setType->CompType;
  int bytes = static_cast<int>(e->MaxValue / 8 - e->MinValue / 8 + 1);
  return bytes == 3 ? 4 : bytes;
}

std::string SetToTextList(const TTypeInfo* setType, const void* value, bool brackets, TStrings* scratch, bool ranges) {
  // The scratch list may already hold items. Joining starts behind them, and the new items stay in
  // the list afterwards.
  int first = scratch->Count();
  WrapTypeInfo(setType).As<IWbrSetTypeInfo>()->SetToList(value, scratch, ranges);
  std::string text;
  for (int i = first; i < scratch->Count(); ++i) text += (i > first ? ", " : "") + scratch->Get(i);
  return brackets ? "[" + text + "]" : text;
}

// The same with a list of its own, for callers that have none to lend.
std::string SetToText(const TTypeInfo* setType, const void* value, bool brackets, bool ranges) {
  TStringList scratch;
  return SetToTextList(setType, value, brackets, &scratch, ranges);
}

// Reads what SetToText writes, with or without brackets and with ranges; bad members raise from
// ListToSet.
void TextToSet(const TTypeInfo* setType, void* value, const std::string& text) {
  TStringList parts;
  SplitToList(text, ",", &parts, true);
  if (parts.Count() > 0 && parts[0].starts_with('[')) {
    parts.Put(0, parts[0].substr(1));
    // Read after the first part has been put back, because with a single part first and last are
    // the same item: "[a]" becomes "a]" and then "a". In the same way "[]" ends as a blank item,
    // which gives the empty set.
    std::string last = parts[parts.Count() - 1];
    if (!last.empty()) last.pop_back();
    parts.Put(parts.Count() - 1, last);
  }
  WrapTypeInfo(setType).As<IWbrSetTypeInfo>()->ListToSet(value, &parts);
}

// Cuts a value to its storage width and gives it the sign of that storage: 255 becomes -1 for
// otSByte and stays 255 for otUByte.
int64_t OrdinalOfStorage(TOrdType storage, int64_t value) {
  switch (storage) {
    case otSByte: return static_cast<int8_t>(value);
    case otUByte: return static_cast<uint8_t>(value);
    case otSWord: return static_cast<int16_t>(value);
    case otUWord: return static_cast<uint16_t>(value);
    case otSLong: return static_cast<int32_t>(value);
    case otULong: return static_cast<uint32_t>(value);
  }
  return value;
}

std::string OrdinalToIdent(const TTypeInfo* ordinalType, const void* value) {
  // Bytes per storage kind, indexed by TOrdType, so the order must match that enumeration.
  static constexpr size_t kWidths[] = {1, 1, 2, 2, 4, 4};
  // Must start at 0, because the copy below fills just the low bytes.
  uint64_t raw = 0;
  std::memcpy(&raw, value, kWidths[ordinalType->OrdType]);  // the low bytes: little-endian
  // The copied bytes carry no sign yet: a signed byte of -2 arrives as 254 and is turned back into
  // -2 here, before it is compared with the bounds.
  int64_t ordinal = OrdinalOfStorage(ordinalType->OrdType, static_cast<int64_t>(raw));
  // A value outside the type is reported in the returned text instead of raising: 7 in a type 0..3
  // gives "Value out of range (ordinal=7)."
  if (ordinal < ordinalType->MinValue || ordinal > ordinalType->MaxValue)
    return Format("Value out of range (%s).", {"ordinal=" + IntToStr(ordinal)});
  if (ordinalType->Kind == tkEnumeration) return NameInList(ordinalType, ordinal);
  return IntToStr(ordinal);
}
