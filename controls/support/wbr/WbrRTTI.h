// Type-information objects: the class library's type records (TTypeInfo, TPropInfo) wrapped
// in reference-counted interface objects, one class per kind of type, with text dumps and
// declarations; and the set values of those types converted to and from text, the form the
// value stores keep them in.
//
//   TWbrIntf<IWbrSetTypeInfo> set = WrapTypeInfo(TTypeOf<TAnchors>::Info()).As<IWbrSetTypeInfo>();
//   uint8_t value[4] = {};
//   TextToSet(set->TypeInfoRecord(), value, "[akLeft, akTop]");
//   std::string text = SetToText(set->TypeInfoRecord(), value, true, false);   // "[akLeft, akTop]"
//
// A set value lives in SetByteSize(type) bytes: bit b (from bit 0 of the first byte) stands
// for the ordinal min - (min mod 8) + b, where min is the lowest member of the element type.
// Enumerations start at 0, so a TSet<E>'s 32-bit value reads the same way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Classes.h"
#include "TypInfo.h"
#include "WbrBase.h"

CLASSLIB_EXCEPTION(EWbrRTTIError, EWbrError)

// The text sink of dumps and declarations, supplied by the caller.
class IWbrInfoWriter {
 public:
  virtual ~IWbrInfoWriter() = default;
  virtual void Put(const std::string& text) = 0;
  virtual void PutLine(const std::string& text) = 0;
  virtual void IncreaseIndent() = 0;
  virtual void DecreaseIndent() = 0;
};

// The counted base of the type-information interfaces. The class library's interfaces are
// not counted; these objects live as long as a TWbrIntf holds them.
class IWbrBaseInfo {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;  // frees the object when the count reaches 0
  // The object's interface of that identifier (not counted) and true, or null and false.
  virtual bool QueryInterface(const TGUID& iid, void*& obj) = 0;

 protected:
  virtual ~IWbrBaseInfo() = default;
};

// A counted reference to an interface object.
template <class I>
class TWbrIntf {
 public:
  TWbrIntf() = default;
  explicit TWbrIntf(I* intf) : intf_(intf) {
    if (intf_) intf_->AddRef();
  }
  TWbrIntf(const TWbrIntf& other) : TWbrIntf(other.intf_) {}
  TWbrIntf(TWbrIntf&& other) noexcept : intf_(std::exchange(other.intf_, nullptr)) {}
  TWbrIntf& operator=(TWbrIntf other) noexcept {
    std::swap(intf_, other.intf_);
    return *this;
  }
  ~TWbrIntf() {
    if (intf_) intf_->Release();
  }

  I* operator->() const { return intf_; }
  I* Get() const { return intf_; }
  explicit operator bool() const { return intf_ != nullptr; }
  // The object's interface J, or none when it does not implement it.
  template <class J>
  TWbrIntf<J> As() const {
    void* obj = nullptr;
    if (!intf_ || !intf_->QueryInterface(J::IID, obj)) return {};
    return TWbrIntf<J>(static_cast<J*>(obj));
  }

 private:
  I* intf_ = nullptr;
};

class IWbrPropInfo;
class IWbrEventParamInfo;

class IWbrTypeInfo : public virtual IWbrBaseInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A0, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual std::string TypeName() const = 0;
  // The type record; it holds what the platform keeps as the type's data as well.
  virtual const TTypeInfo* TypeInfoRecord() const = 0;
  virtual TTypeKind TypeKind() const = 0;
  virtual void DumpTo(IWbrInfoWriter& writer) = 0;
  virtual void DeclareTo(IWbrInfoWriter& writer) = 0;
};

class IWbrOrdinalTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A1, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TOrdType OrdinalKind() const = 0;
};

class IWbrOrdinalRangeTypeInfo : public virtual IWbrOrdinalTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A2, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual int64_t MinValue() const = 0;
  virtual int64_t MaxValue() const = 0;
};

class IWbrEnumerationTypeInfo : public virtual IWbrOrdinalRangeTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A3, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  // The enumeration a sub-range takes its names from; the type itself otherwise.
  virtual TWbrIntf<IWbrEnumerationTypeInfo> BaseType() = 0;
  // The name of the ordinal in the base enumeration; empty outside it.
  virtual std::string NameOf(int64_t ordinal) const = 0;
  virtual std::string UnitName() const = 0;
  // From the maximum down: the first ordinal whose name equals name without regard to the
  // locale's letter case, or -1.
  virtual int64_t OrdinalOfName(const std::string& name) const = 0;
};

class IWbrSetTypeInfo : public virtual IWbrOrdinalTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A4, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TWbrIntf<IWbrOrdinalTypeInfo> ElementType() = 0;
  // Appends the members of the set value in ascending order (names of an enumeration, else
  // decimal numbers); with ranges, a run of two or more members as "first .. last".
  virtual void SetToList(const void* value, TStrings* list, bool ranges) = 0;
  // Clears the set value and adds the members the items name ("a", "a..b"; blanks around
  // them, empty items skipped). EWbrRTTIError "Unknown identifier '%s'." for an unknown
  // name; a number outside the element type, also at either end of a range, raises
  // EWbrRTTIError before any member of the item is set; EConvertError for no number.
  virtual void ListToSet(void* value, TStrings* list) = 0;
};

class IWbrFloatTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A5, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TFloatType FloatKind() const = 0;
};

class IWbrStringTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A6, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual int MaxLength() const = 0;
};

class IWbrPropInfo : public virtual IWbrBaseInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A7, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual const TPropInfo* PropInfoRecord() const = 0;
  virtual TWbrIntf<IWbrTypeInfo> PropType() = 0;
  virtual std::string Name() const = 0;
  virtual TPropAccess ReadAccess() const = 0;
  virtual TPropAccess WriteAccess() const = 0;
  virtual TPropAccess StoredAccess() const = 0;
  virtual bool HasIndex() const = 0;
  virtual int Index() const = 0;  // 0 without one
  virtual bool HasDefault() const = 0;
  virtual int64_t Default() const = 0;  // 0 without one
  // The property's place in its class's list.
  virtual int NameIndex() const = 0;
  virtual bool IsStoredFor(TObject* instance) const = 0;
};

class IWbrClassTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A8, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TClass ClassRef() const = 0;
  virtual TWbrIntf<IWbrClassTypeInfo> ParentType() = 0;  // none for TObject
  virtual int TotalPropertyCount() const = 0;
  // The properties the class adds to its parent's.
  virtual int PropertyCount() const = 0;
  // Below PropertyCount the class's own properties in order; then the parent's.
  virtual TWbrIntf<IWbrPropInfo> Properties(int index) = 0;
  virtual TWbrIntf<IWbrPropInfo> PropertyByName(const std::string& name) = 0;
  virtual std::string UnitName() const = 0;
};

class IWbrEventParamInfo : public virtual IWbrBaseInfo {
 public:
  static constexpr TGUID IID{0x5C1E83A9, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual uint32_t ParamFlags() const = 0;  // bits of TParamFlag
  // As the event type's declaration names it; empty where it names none.
  virtual std::string ParamName() const = 0;
  // The bytes the entry takes packed as the platform keeps it: a flags byte, then the name and
  // the type's name each as a length byte and its characters.
  virtual int RecSize() const = 0;
  virtual std::string ParamTypeName() const = 0;
  virtual const TParamInfo* ParamAddress() const = 0;
};

class IWbrEventTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83AA, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TMethodKind MethodKind() const = 0;
  virtual int ParameterCount() const = 0;
  virtual TWbrIntf<IWbrEventParamInfo> Parameters(int index) = 0;
  virtual std::string ResultTypeName() const = 0;
};

class IWbrInterfaceTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83AB, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual TWbrIntf<IWbrInterfaceTypeInfo> ParentType() = 0;
  virtual uint32_t Flags() const = 0;  // bits of TIntfFlag
  virtual TGUID GUID() const = 0;
  virtual int PropertyCount() const = 0;
  virtual std::string UnitName() const = 0;
};

class IWbrInt64TypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83AC, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual int64_t MinValue() const = 0;
  virtual int64_t MaxValue() const = 0;
};

class IWbrDynArrayTypeInfo : public virtual IWbrTypeInfo {
 public:
  static constexpr TGUID IID{0x5C1E83AE, 0x91B7, 0x4F2D, {0x8E, 0x64, 0x3A, 0x9D, 0x0B, 0x7C, 0x21, 0xF5}};
  virtual int ElementSize() const = 0;
  virtual TWbrIntf<IWbrTypeInfo> ElementType() = 0;  // none when the record names none
  // The elements are strings, variants, interfaces or dynamic arrays.
  virtual bool ElementsNeedCleanup() const = 0;
  virtual int VarType() const = 0;
  virtual std::string UnitName() const = 0;
};

// The object of the record's kind: integer, character and wide-character types an ordinal
// range, then enumeration, float, short string, set, class, method (event), interface,
// 64-bit integer and dynamic array; any other kind the plain type object.
TWbrIntf<IWbrTypeInfo> WrapTypeInfo(const TTypeInfo* info);

// The bytes a value of the set type occupies: from the byte of its lowest member to the byte
// of its highest (three become four, as the compiler lays sets out).
int SetByteSize(const TTypeInfo* setType);
// The set value's members joined by ", "; with brackets "[...]" ("[]" for the empty set).
std::string SetToText(const TTypeInfo* setType, const void* value, bool brackets, bool ranges);
// The same, with the members also appended to scratch.
std::string SetToTextList(const TTypeInfo* setType, const void* value, bool brackets, TStrings* scratch, bool ranges);
// Splits the text at ",", drops "[" before the first part when there is one and then the last
// character of the last part, and fills the set value from the parts (ListToSet).
void TextToSet(const TTypeInfo* setType, void* value, const std::string& text);

// The value (in the width and signedness of the type's storage) as its name, or as a
// decimal number for types without names; outside the type's range
// "Value out of range (ordinal=<value>).".
std::string OrdinalToIdent(const TTypeInfo* ordinalType, const void* value);
// An ordinal cut to the width and signedness of the storage kind.
int64_t OrdinalOfStorage(TOrdType storage, int64_t value);
