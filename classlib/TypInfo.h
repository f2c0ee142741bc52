// Published properties: each class registers its published properties once in
//     static void Publish(TPublisher<Self>& p);
// and inherits those of its ancestors. The same table serves stored form descriptions, the
// property stores and the look-ups of a property by name.
//
//   void TMyControl::Publish(TPublisher<TMyControl>& p) {
//     p.Property("Caption", &TMyControl::GetCaption, &TMyControl::SetCaption);
//     p.Property("Align", &TMyControl::GetAlign, &TMyControl::SetAlign).Default(alNone);
//     p.Property("Visible", &TMyControl::FVisible).Default(true);        // a field
//     p.Property("Font", &TMyControl::GetFont, &TMyControl::SetFont);   // owned object
//     p.Event("OnClick", &TMyControl::FOnClick);
//     p.Method("ButtonClick", &TMyForm::ButtonClick);                    // handler by name
//     p.Implements<IStyledComponent>();
//   }
//
// Enumerations name their values with CLASSLIB_ENUM(TAlign, "alNone", "alTop", ...) at
// namespace scope after the enum; sets are TSet<E> of such an enumeration.
// As on the platform, an ordinal property without Default() has no default and is always
// stored; text properties are stored when not empty, floats when not 0, events when bound,
// object properties when the object has something to store.
#pragma once

#include <any>
#include <array>
#include <cstring>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "System.h"

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};

// How an ordinal (or a set of up to 32 members) is held in memory: signed or unsigned 8, 16
// or 32 bits.
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum TMethodKind {
  mkProcedure,
  mkFunction,
  mkConstructor,
  mkDestructor,
  mkClassProcedure,
  mkClassFunction,
  mkSafeProcedure,
  mkSafeFunction
};
enum TParamFlag { pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut };
enum TIntfFlag { ifHasGuid, ifDispInterface, ifDispatch };

// One parameter of a method type: its flags (bits of TParamFlag), its type's name and its
// name (as the event type's declaration gives it, CLASSLIB_EVENT; empty for a bare signature).
struct TParamInfo {
  uint32_t Flags = 0;
  std::string TypeName;
  std::string Name;
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  std::string Name;
  int64_t MinValue = 0;  // ordinal range
  int64_t MaxValue = 0;
  TOrdType OrdType = otSLong;           // ordinal types and sets
  std::vector<std::string> EnumNames;   // tkEnumeration: the value names from 0
  const TTypeInfo* CompType = nullptr;  // tkSet, tkDynArray: the element type
  // tkEnumeration: the enumeration a sub-range takes its names from (null: its own names);
  // tkInterface: the parent interface.
  const TTypeInfo* BaseType = nullptr;
  TClass ClassType = nullptr;  // tkClass
  std::string UnitName;
  TFloatType FloatType = ftDouble;       // tkFloat
  int MaxLength = 255;                   // tkString: the length of a short string type
  TGUID Guid;                            // tkInterface
  uint32_t IntfFlags = 0;                // tkInterface: bits of TIntfFlag
  int ElementSize = 0;                   // tkDynArray
  int VarType = -1;                      // tkDynArray: the variant type of its elements, -1 none
  TMethodKind MethodKind = mkProcedure;  // tkMethod
  std::vector<TParamInfo> Params;        // tkMethod
  std::string ResultType;                // tkMethod: a function's result type
  // Integer types with identifiers (colour names, cursor names): both may be empty; tables
  // can also be added later with RegisterIntegerConsts (Classes.h).
  std::function<bool(const std::string&, int64_t&)> IdentToInt;
  std::function<bool(int64_t, std::string&)> IntToIdent;
};

// The names of an enumeration's values and the ordinal properties of the built-in types.
template <class T, class = void>
struct TTypeOf;

#define CLASSLIB_ENUM(E, ...)                                            \
  template <>                                                            \
  struct TTypeOf<E> {                                                    \
    static const TTypeInfo* Info() {                                     \
      static const TTypeInfo info = TypInfo_MakeEnum(#E, {__VA_ARGS__}); \
      return &info;                                                      \
    }                                                                    \
  };

TTypeInfo TypInfo_MakeEnum(const char* name, std::initializer_list<const char*> names);
// An integer type of its own (for identifier tables such as colours).
TTypeInfo TypInfo_MakeInteger(const char* name, int64_t min = INT32_MIN, int64_t max = INT32_MAX);
// The storage of an ordinal range: the narrowest of the six that holds it.
TOrdType TypInfo_OrdTypeOf(int64_t min, int64_t max);

CLASSLIB_ENUM(TTypeKind, "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString", "tkSet", "tkClass",
              "tkMethod", "tkWChar", "tkLString", "tkWString", "tkVariant", "tkArray", "tkRecord", "tkInterface",
              "tkInt64", "tkDynArray")
CLASSLIB_ENUM(TOrdType, "otSByte", "otUByte", "otSWord", "otUWord", "otSLong", "otULong")
CLASSLIB_ENUM(TFloatType, "ftSingle", "ftDouble", "ftExtended", "ftComp", "ftCurr")
CLASSLIB_ENUM(TMethodKind, "mkProcedure", "mkFunction", "mkConstructor", "mkDestructor", "mkClassProcedure",
              "mkClassFunction", "mkSafeProcedure", "mkSafeFunction")
CLASSLIB_ENUM(TParamFlag, "pfVar", "pfConst", "pfArray", "pfAddress", "pfReference", "pfOut")
CLASSLIB_ENUM(TIntfFlag, "ifHasGuid", "ifDispInterface", "ifDispatch")

const TTypeInfo* TypeInfoBoolean();
const TTypeInfo* TypeInfoInteger();   // 32-bit signed
const TTypeInfo* TypeInfoCardinal();  // 32-bit unsigned
const TTypeInfo* TypeInfoByte();
const TTypeInfo* TypeInfoWord();
const TTypeInfo* TypeInfoShortInt();
const TTypeInfo* TypeInfoSmallInt();
const TTypeInfo* TypeInfoInt64();
const TTypeInfo* TypeInfoChar();
const TTypeInfo* TypeInfoWideChar();
const TTypeInfo* TypeInfoDouble();
// A day count (TDateTime is a double): publish date-time properties with .Type(TypeInfoDateTime()).
const TTypeInfo* TypeInfoDateTime();
const TTypeInfo* TypeInfoString();
const TTypeInfo* TypeInfoWideString();
const TTypeInfo* TypeInfoSetOf(const TTypeInfo* element);
const TTypeInfo* TypeInfoClass(TClass c);

// A set of up to 32 values of an enumeration.
template <class E>
class TSet {
 public:
  TSet() = default;
  TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  uint32_t Bits() const { return bits_; }
  bool Contains(E v) const { return bits_ & Bit(v); }
  bool Empty() const { return bits_ == 0; }
  TSet& Include(E v) {
    bits_ |= Bit(v);
    return *this;
  }
  TSet& Exclude(E v) {
    bits_ &= ~Bit(v);
    return *this;
  }
  TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  bool operator==(const TSet&) const = default;

 private:
  static uint32_t Bit(E v) { return uint32_t(1) << static_cast<unsigned>(v); }
  uint32_t bits_ = 0;
};

template <class T>
struct TTypeOf<T, std::enable_if_t<std::is_integral_v<T> || std::is_floating_point_v<T>>> {
  static const TTypeInfo* Info() {
    if constexpr (std::is_same_v<T, bool>) return TypeInfoBoolean();
    else if constexpr (std::is_same_v<T, char>) return TypeInfoChar();
    else if constexpr (std::is_same_v<T, wchar_t>) return TypeInfoWideChar();
    else if constexpr (std::is_floating_point_v<T>) return TypeInfoDouble();
    else if constexpr (sizeof(T) == 8) return TypeInfoInt64();
    else if constexpr (std::is_same_v<T, uint8_t>) return TypeInfoByte();
    else if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, signed char>) return TypeInfoShortInt();
    else if constexpr (std::is_same_v<T, uint16_t>) return TypeInfoWord();
    else if constexpr (std::is_same_v<T, int16_t>) return TypeInfoSmallInt();
    else if constexpr (std::is_unsigned_v<T>) return TypeInfoCardinal();
    else return TypeInfoInteger();
  }
};
template <>
struct TTypeOf<std::string> {
  static const TTypeInfo* Info() { return TypeInfoString(); }
};
template <>
struct TTypeOf<std::wstring> {
  static const TTypeInfo* Info() { return TypeInfoWideString(); }
};
template <class E>
struct TTypeOf<TSet<E>> {
  static const TTypeInfo* Info() { return TypeInfoSetOf(TTypeOf<E>::Info()); }
};
template <class C>
struct TTypeOf<C*, std::enable_if_t<std::is_base_of_v<TObject, C>>> {
  static const TTypeInfo* Info() { return TypeInfoClass(C::StaticClass()); }
};
// Whether T has a type record (a set, when its element has one).
template <class T>
constexpr bool TypInfo_HasTypeInfo = requires {
  TTypeOf<T>::Info();
};
template <class E>
constexpr bool TypInfo_HasTypeInfo<TSet<E>> = TypInfo_HasTypeInfo<E>;

// The name of a parameter's or result's type: a class's name for an object pointer, the
// type record's name where there is one, else "???". A class only declared so far has no
// name here.
template <class T>
std::string TypInfo_TypeName() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<D>) {
    return {};
  } else if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<D>>>) {
    using C = std::remove_cv_t<std::remove_pointer_t<D>>;
    if constexpr (requires { sizeof(C); }) {
      if constexpr (std::is_base_of_v<TObject, C>) return C::StaticClass()->ClassName();
    }
    return "???";
  } else if constexpr (TypInfo_HasTypeInfo<D>) {
    return TTypeOf<D>::Info()->Name;
  } else {
    return "???";
  }
}

template <class T>
TParamInfo TypInfo_ParamOf() {
  constexpr bool ref = std::is_lvalue_reference_v<T>;
  constexpr bool constant = std::is_const_v<std::remove_reference_t<T>>;
  uint32_t flags = ref && constant ? 1u << pfConst : ref ? 1u << pfVar : 0;
  return {flags, TypInfo_TypeName<T>(), {}};
}

TTypeInfo TypInfo_MakeMethod(std::string result, std::vector<TParamInfo> params);
// The record of a declared event type: its name, and its parameters named as the
// declaration's text names them ("void(TObject* Sender, int X)": Sender, X; a parameter
// written without a name keeps none).
void TypInfo_NameMethod(TTypeInfo& method, const char* typeName, const char* signature);

// One record per event type: its kind, parameters and result; a declared one's names too.
template <class R, class... Args, class Declaration>
struct TTypeOf<TEvent<R(Args...), Declaration>> {
  static const TTypeInfo* Info() {
    static const TTypeInfo info = [] {
      TTypeInfo t = TypInfo_MakeMethod(TypInfo_TypeName<R>(), {TypInfo_ParamOf<Args>()...});
      if constexpr (!std::is_void_v<Declaration>) TypInfo_NameMethod(t, Declaration::TypeName, Declaration::Signature);
      return t;
    }();
    return &info;
  }
};

// ---- Methods (event handlers published by name) -------------------------------------------
using TMethodCode = std::array<unsigned char, 2 * sizeof(void*)>;

struct TMethodEntry {
  std::string Name;
  TMethodCode Code{};
  // Makes the TEvent<Sig> (as std::any) that calls this method on `self`.
  std::function<std::any(TObject* self)> Bind;
};

// What an event property holds: the handler's object and its method's identity.
struct TMethodRef {
  void* Data = nullptr;
  TMethodCode Code{};
  bool Assigned = false;
};

// ---- Properties ---------------------------------------------------------------------------
// How a published property is read, written or decided stored, as its registration says: a
// field (Value: its offset), a method (Value: its address, or for a virtual one its offset in
// the virtual table) or a constant (stored only: Value 0 or 1).
enum TPropAccessKind { pakNone, pakField, pakStaticMethod, pakVirtualMethod, pakConstant };
struct TPropAccess {
  TPropAccessKind Kind = pakNone;
  intptr_t Value = 0;
};

// The access of a member pointer, read from its representation in the Itanium C++ ABI (GCC
// and Clang, MinGW included): a data member pointer is the offset; a member function pointer
// is an address, or 1 + the virtual-table offset for a virtual function.
template <class M>
TPropAccess TypInfo_AccessOf(M member) {
  if constexpr (std::is_member_object_pointer_v<M>) {
    static_assert(sizeof(M) == sizeof(intptr_t));
    intptr_t offset;
    std::memcpy(&offset, &member, sizeof offset);
    return {pakField, offset};
  } else if constexpr (std::is_member_function_pointer_v<M>) {
    struct {
      uintptr_t Ptr;
      intptr_t Adjust;
    } rep;
    static_assert(sizeof(M) == sizeof rep);
    std::memcpy(&rep, &member, sizeof rep);
    if (rep.Ptr & 1) return {pakVirtualMethod, static_cast<intptr_t>(rep.Ptr - 1)};
    return {pakStaticMethod, static_cast<intptr_t>(rep.Ptr)};
  } else {
    return {};
  }
}

struct TPropInfo {
  std::string Name;
  const TTypeInfo* PropType = nullptr;
  TPropAccess ReadAccess, WriteAccess;
  TPropAccess StoredAccess{pakConstant, 1};
  std::optional<int> Index;                 // an indexed property's index
  std::function<int64_t(TObject*)> GetOrd;  // integers, chars, enumerations, sets (bits)
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<std::string(TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<std::wstring(TObject*)> GetWStr;
  std::function<void(TObject*, const std::wstring&)> SetWStr;
  std::function<TObject*(TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;
  std::function<TMethodRef(TObject*)> GetMethod;
  // Binds the event to `entry` of `data` (the form), or clears it when entry is null.
  std::function<void(TObject*, TObject* data, const TMethodEntry* entry)> SetMethod;
  std::optional<int64_t> Default;          // ordinal default; none = always stored
  std::function<bool(TObject*)> StoredFn;  // none = stored
  bool StoredFlag = true;

  TTypeKind Kind() const { return PropType ? PropType->Kind : tkUnknown; }
  bool IsWritable() const { return SetOrd || SetFloat || SetStr || SetWStr || SetObj || SetMethod; }
};

using PPropInfo = const TPropInfo*;

struct TInterfaceEntry {
  TGUID IID;
  void* (*Cast)(TObject*);
};

// A published component field of a form class: set when a component of that name is read.
struct TFieldEntry {
  std::string Name;
  TClass FieldClass;
  std::function<void(TObject* root, TObject* component)> Set;
};

namespace classlib_detail {
struct PropertyTable {
  std::vector<TPropInfo> Properties;  // ancestors' first, in declaration order
  std::vector<TMethodEntry> Methods;
  std::vector<TFieldEntry> Fields;
  std::vector<TInterfaceEntry> Interfaces;

  TPropInfo& Add(TPropInfo info);
};
}  // namespace classlib_detail

// EPropertyError: a handler bound to an event of another signature.
[[noreturn]] void TypInfo_RaiseMethodMismatch(const std::string& method);

// Chained settings of a property being registered.
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo& info) : info_(info) {}
  template <class V>
  TPropBuilder& Default(V value) {
    if constexpr (requires { value.Bits(); }) info_.Default = value.Bits();
    else info_.Default = static_cast<int64_t>(value);
    return *this;
  }
  TPropBuilder& NoDefault() {
    info_.Default.reset();
    return *this;
  }
  TPropBuilder& Stored(bool stored) {
    info_.StoredFlag = stored;
    info_.StoredAccess = {pakConstant, stored ? 1 : 0};
    return *this;
  }
  template <class T>
  TPropBuilder& Stored(bool (T::*pred)() const) {
    info_.StoredFn = [pred](TObject* o) { return (static_cast<T*>(o)->*pred)(); };
    info_.StoredAccess = TypInfo_AccessOf(pred);
    return *this;
  }
  TPropBuilder& Index(int index) {
    info_.Index = index;
    return *this;
  }
  // Replaces the type deduced from the accessors (an integer type with identifiers).
  TPropBuilder& Type(const TTypeInfo* type) {
    info_.PropType = type;
    return *this;
  }

 private:
  TPropInfo& info_;
};

template <class T>
class TPublisher {
 public:
  explicit TPublisher(classlib_detail::PropertyTable& table) : table_(table) {}
  TPublisher(const TPublisher&) = delete;

  // getter: V (T::*)() const, or a field V T::*; setter: void (T::*)(V or const V&), a field
  // V T::*, or nullptr for a read-only property.
  template <class G, class S>
  TPropBuilder Property(const std::string& name, G getter, S setter) {
    using V = typename Accessor<G>::Value;
    TPropInfo info;
    info.Name = name;
    info.PropType = TTypeOf<V>::Info();
    info.ReadAccess = TypInfo_AccessOf(getter);
    info.WriteAccess = TypInfo_AccessOf(setter);
    auto get = [getter](TObject* o) -> V { return Accessor<G>::Get(static_cast<T*>(o), getter); };
    std::function<void(TObject*, V)> set;
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      set = [setter](TObject* o, V v) { Accessor<S>::Set(static_cast<T*>(o), setter, std::move(v)); };
    Install<V>(info, get, set);
    return TPropBuilder(table_.Add(std::move(info)));
  }

  // A property read and written through the same field.
  template <class V>
  TPropBuilder Property(const std::string& name, V T::*field) {
    return Property(name, field, field);
  }

  // The field may be inherited: a class publishes the events of an unpublished base.
  template <class Sig, class D, class B>
  TPropBuilder Event(const std::string& name, TEvent<Sig, D> B::*field) {
    static_assert(std::is_base_of_v<B, T>, "an event of the class or of a base");
    using E = TEvent<Sig, D>;
    TPropInfo info;
    info.Name = name;
    info.PropType = TTypeOf<E>::Info();
    info.ReadAccess = info.WriteAccess = TypInfo_AccessOf(field);
    info.GetMethod = [field](TObject* o) {
      const E& ev = static_cast<T*>(o)->*field;
      return TMethodRef{ev.Data(), ev.Code(), static_cast<bool>(ev)};
    };
    info.SetMethod = [field](TObject* o, TObject* data, const TMethodEntry* entry) {
      E& ev = static_cast<T*>(o)->*field;
      if (!entry) {
        ev = nullptr;
        return;
      }
      // A handler binds as its bare signature, whatever declaration the event has.
      std::any bound = entry->Bind(data);
      if (auto* e = std::any_cast<TEvent<Sig>>(&bound)) ev = *e;
      else RaiseMethodMismatch(entry->Name);
    };
    return TPropBuilder(table_.Add(std::move(info)));
  }

  // A handler that stored form descriptions can bind by name.
  template <class M, class R, class... Args>
  void Method(const std::string& name, R (M::*method)(Args...)) {
    static_assert(std::is_base_of_v<M, T>);
    TMethodEntry e;
    e.Name = name;
    std::memcpy(e.Code.data(), &method, sizeof(method));
    e.Bind = [method](TObject* self) -> std::any { return TEvent<R(Args...)>(static_cast<T*>(self), method); };
    table_.Methods.push_back(std::move(e));
  }

  // A component field that a stored form fills by the component's name.
  template <class C>
  void Field(const std::string& name, C* T::*field) {
    table_.Fields.push_back({name, C::StaticClass(), [field](TObject* root, TObject* c) {
                               static_cast<T*>(root)->*field = dynamic_cast<C*>(c);
                             }});
  }

  template <class I>
  void Implements() {
    table_.Interfaces.push_back({I::IID, [](TObject* o) -> void* { return static_cast<I*>(static_cast<T*>(o)); }});
  }

 private:
  template <class G>
  struct Accessor;
  template <class V, class C>
  struct Accessor<V (C::*)() const> {
    using Value = std::decay_t<V>;
    static Value Get(T* o, V (C::*g)() const) { return (o->*g)(); }
  };
  template <class V, class C>
  struct Accessor<V (C::*)()> {
    using Value = std::decay_t<V>;
    static Value Get(T* o, V (C::*g)()) { return (o->*g)(); }
  };
  template <class V, class C>
  struct Accessor<V C::*> {
    using Value = V;
    static V Get(T* o, V C::*f) { return o->*f; }
    template <class X>
    static void Set(T* o, V C::*f, X&& v) {
      o->*f = std::forward<X>(v);
    }
  };
  template <class P, class C>
  struct Accessor<void (C::*)(P)> {
    template <class X>
    static void Set(T* o, void (C::*s)(P), X&& v) {
      (o->*s)(std::forward<X>(v));
    }
  };

  template <class V>
  void Install(TPropInfo& info, std::function<V(TObject*)> get, std::function<void(TObject*, V)> set) {
    if constexpr (std::is_same_v<V, std::string>) {
      info.GetStr = get;
      if (set) info.SetStr = [set](TObject* o, const std::string& v) { set(o, v); };
    } else if constexpr (std::is_same_v<V, std::wstring>) {
      info.GetWStr = get;
      if (set) info.SetWStr = [set](TObject* o, const std::wstring& v) { set(o, v); };
    } else if constexpr (std::is_floating_point_v<V>) {
      info.GetFloat = [get](TObject* o) { return static_cast<double>(get(o)); };
      if (set) info.SetFloat = [set](TObject* o, double v) { set(o, static_cast<V>(v)); };
    } else if constexpr (std::is_pointer_v<V>) {
      using C = std::remove_pointer_t<V>;
      info.GetObj = [get](TObject* o) -> TObject* { return get(o); };
      if (set)
        info.SetObj = [set](TObject* o, TObject* v) {
          if (v && !dynamic_cast<C*>(v)) RaiseInvalidCast();
          set(o, static_cast<C*>(v));
        };
    } else if constexpr (requires(V v) { v.Bits(); }) {
      info.GetOrd = [get](TObject* o) { return static_cast<int64_t>(get(o).Bits()); };
      if (set) info.SetOrd = [set](TObject* o, int64_t v) { set(o, V::FromBits(static_cast<uint32_t>(v))); };
    } else {
      static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "unsupported published property type");
      info.GetOrd = [get](TObject* o) { return static_cast<int64_t>(get(o)); };
      if (set) info.SetOrd = [set](TObject* o, int64_t v) { set(o, static_cast<V>(v)); };
    }
  }

  [[noreturn]] static void RaiseMethodMismatch(const std::string& name);

  classlib_detail::PropertyTable& table_;
};

template <class T>
void TPublisher<T>::RaiseMethodMismatch(const std::string& name) {
  TypInfo_RaiseMethodMismatch(name);
}

namespace classlib_detail {
template <class T>
void PublishOf(PropertyTable& table) {
  if constexpr (HasOwnPublish<T>) {
    TPublisher<T> p(table);
    T::Publish(p);
  } else {
    (void)table;
  }
}
}  // namespace classlib_detail

// ---- Look-ups -----------------------------------------------------------------------------
// Case-insensitive, as the platform; null when the class publishes no such property.
PPropInfo GetPropInfo(TClass c, const std::string& name);
PPropInfo GetPropInfo(const TObject* obj, const std::string& name);
std::vector<PPropInfo> GetPropList(TClass c);
bool IsPublishedProp(const TObject* obj, const std::string& name);
bool IsStoredProp(TObject* obj, PPropInfo prop);
// The published method of that name in the class or its ancestors, or null.
const TMethodEntry* FindMethod(TClass c, const std::string& name);
// The published field of that name in the class or its ancestors, or null.
const TFieldEntry* FindField(TClass c, const std::string& name);
// The name of the published method that the event calls on `root`, or empty.
std::string MethodName(TObject* root, const TMethodRef& ref);

std::string GetEnumName(const TTypeInfo* type, int64_t value);
int GetEnumValue(const TTypeInfo* type, const std::string& name);  // -1 when unknown
// "[fsBold,fsItalic]"; brackets optional when reading; EPropertyError for an unknown name.
std::string SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets = true);
uint32_t StringToSet(const TTypeInfo* setType, const std::string& text);

// Typed access; EPropertyError "Unknown property: <name>" or "Invalid property type" on misuse.
int64_t GetOrdProp(TObject* obj, const std::string& name);
void SetOrdProp(TObject* obj, const std::string& name, int64_t value);
std::string GetStrProp(TObject* obj, const std::string& name);
void SetStrProp(TObject* obj, const std::string& name, const std::string& value);
std::wstring GetWideStrProp(TObject* obj, const std::string& name);
void SetWideStrProp(TObject* obj, const std::string& name, const std::wstring& value);
double GetFloatProp(TObject* obj, const std::string& name);
void SetFloatProp(TObject* obj, const std::string& name, double value);
TObject* GetObjectProp(TObject* obj, const std::string& name);
void SetObjectProp(TObject* obj, const std::string& name, TObject* value);
std::string GetEnumProp(TObject* obj, const std::string& name);
void SetEnumProp(TObject* obj, const std::string& name, const std::string& value);
std::string GetSetProp(TObject* obj, const std::string& name, bool brackets = false);
void SetSetProp(TObject* obj, const std::string& name, const std::string& value);
// Any simple property as text (numbers in decimal, enumerations and sets by name).
std::string GetPropValue(TObject* obj, const std::string& name);
void SetPropValue(TObject* obj, const std::string& name, const std::string& value);
