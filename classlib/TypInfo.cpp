/*
 * Builds the records that describe types and uses them to find, read and write an object's
 * published properties by name. Each TypeInfo function makes its record on first use and returns
 * the same pointer from then on, so records can be compared by address. Registration fills a
 * class's table through PropertyTable::Add, and the look-ups then hand out pointers into that
 * table. The typed Get and Set functions find the property with Need, check that it has the
 * accessor wanted and call it. GetPropValue and SetPropValue sit on top and pick the conversion to
 * or from text by the property's kind.
 */
#include "TypInfo.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <string_view>

#include "SysUtils.h"

// The names stand for the values 0, 1, 2 and so on, so the enum must be contiguous from 0 and
// listed in order. 256 names still fit otUByte (0 to 255); a 257th makes it otUWord. An empty list
// gives MaxValue -1, an empty range.
TTypeInfo TypInfo_MakeEnum(const char* name, std::initializer_list<const char*> names) {
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = name;
  for (const char* n : names) t.EnumNames.emplace_back(n);
  t.MinValue = 0;
  t.MaxValue = static_cast<int64_t>(t.EnumNames.size()) - 1;
  t.OrdType = t.EnumNames.size() <= 256 ? otUByte : otUWord;
  return t;
}

TTypeInfo TypInfo_MakeInteger(const char* name, int64_t min, int64_t max) {
  TTypeInfo t;
  t.Kind = tkInteger;
  t.Name = name;
  t.MinValue = min;
  t.MaxValue = max;
  t.OrdType = TypInfo_OrdTypeOf(min, max);
  return t;
}

// Rows run from narrow to wide with unsigned before signed, and the first that holds both ends
// wins. So 0..100 gives otUByte although otSByte would hold it too, while -1..200 fits neither
// byte nor otUWord and gives otSWord.
TOrdType TypInfo_OrdTypeOf(int64_t min, int64_t max) {
  struct Row {
    TOrdType Type;
    int64_t Min, Max;
  };
  // clang-format off
  static constexpr Row kRows[] = {
      {otUByte, 0, UINT8_MAX},            {otSByte, INT8_MIN, INT8_MAX},
      {otUWord, 0, UINT16_MAX},           {otSWord, INT16_MIN, INT16_MAX},
      {otULong, 0, UINT32_MAX},           {otSLong, INT32_MIN, INT32_MAX}};
  // clang-format on
  for (const Row& r : kRows)
    if (min >= r.Min && max <= r.Max) return r.Type;
  // Reached by ranges wider than 32 bits, such as that of Int64.
  return otSLong;
}

// An empty result means a procedure, which is what TypInfo_TypeName returns for void. "TMethod"
// stays as the name unless TypInfo_NameMethod replaces it.
TTypeInfo TypInfo_MakeMethod(std::string result, std::vector<TParamInfo> params) {
  TTypeInfo t;
  t.Kind = tkMethod;
  t.Name = "TMethod";
  t.MethodKind = result.empty() ? mkProcedure : mkFunction;
  t.ResultType = std::move(result);
  t.Params = std::move(params);
  return t;
}

namespace {
// The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 are where
// char is signed.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The declared name of one parameter: its last word, when a type stands before it ("int X",
// "TObject* Sender", "const std::string& Text"); none for a type alone ("TObject*", "int",
// "std::string", "unsigned int").
std::string DeclaredName(std::string_view param) {
  static constexpr std::string_view kTypeWords[] = {"int",    "char",     "bool",   "short",  "long",
                                                    "double", "float",    "void",   "signed", "unsigned",
                                                    "const",  "volatile", "wchar_t"};
  while (!param.empty() && std::isspace(static_cast<unsigned char>(param.back()))) param.remove_suffix(1);
  // Walks back over the last word. In "TObject* Sender" it stops at 9, leaving "Sender" as the
  // word and "TObject*" before it.
  size_t start = param.size();
  while (start > 0 && IsWordChar(param[start - 1])) --start;
  const std::string_view word = param.substr(start);
  std::string_view before = param.substr(0, start);
  while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.remove_suffix(1);
  // Each test rejects a last word that belongs to the type: "TObject*" ends in no word, "int" has
  // nothing before it, "std::string" has "::" before it, and "unsigned int" ends in a type word.
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])) || before.empty() || before.ends_with("::") ||
      std::find(std::begin(kTypeWords), std::end(kTypeWords), word) != std::end(kTypeWords))
    return {};
  return std::string(word);
}

// The parameters of "R(P1, P2, ...)", split at the commas outside brackets.
std::vector<std::string_view> DeclaredParams(std::string_view signature) {
  // The pieces are views into the signature's text, so they must not outlive it.
  std::vector<std::string_view> params;
  const size_t open = signature.find('('), close = signature.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return params;
  const std::string_view list = signature.substr(open + 1, close - open - 1);
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    // A comma is imagined after the end, so that the last parameter is pushed by the same branch
    // as the others.
    const char c = i < list.size() ? list[i] : ',';
    // Brackets of all three sorts share one depth: "std::map<int, int> M, int X" splits only at
    // its second comma.
    if (c == '(' || c == '<' || c == '[') ++depth;
    else if (c == ')' || c == '>' || c == ']') --depth;
    else if (c == ',' && depth == 0) {
      params.push_back(list.substr(from, i - from));
      from = i + 1;
    }
  }
  // "void()" yields one blank piece. It is dropped so that the count matches a method type without
  // parameters.
  if (params.size() == 1 && params[0].find_first_not_of(" \t") == std::string_view::npos) params.clear();
  return params;
}
}  // namespace

void TypInfo_NameMethod(TTypeInfo& method, const char* typeName, const char* signature) {
  method.Name = typeName;
  const std::vector<std::string_view> params = DeclaredParams(signature);
  // Names are matched by position, so when the text splits into another number of parameters they
  // all stay unnamed. The type's name is set by then and remains.
  if (params.size() != method.Params.size()) return;
  for (size_t i = 0; i < params.size(); ++i) method.Params[i].Name = DeclaredName(params[i]);
}

namespace {
// Type records live as long as the program, like the platform's type data.
TTypeInfo* NewTypeInfo() {
  // A deque keeps its elements in place when it grows at the end. A vector would move them and
  // break the pointers already handed out.
  static std::deque<TTypeInfo> store;
  return &store.emplace_back();
}

// Kinds without an ordinal range leave min and max at 0; their OrdType then carries no meaning.
const TTypeInfo* Simple(TTypeKind kind, const char* name, int64_t min = 0, int64_t max = 0) {
  TTypeInfo* t = NewTypeInfo();
  t->Kind = kind;
  t->Name = name;
  t->MinValue = min;
  t->MaxValue = max;
  t->OrdType = TypInfo_OrdTypeOf(min, max);
  return t;
}
}  // namespace

// An enumeration, not an integer, so that GetPropValue and SetPropValue handle it by the names
// "False" and "True".
const TTypeInfo* TypeInfoBoolean() {
  static const TTypeInfo t = TypInfo_MakeEnum("Boolean", {"False", "True"});
  return &t;
}
const TTypeInfo* TypeInfoInteger() {
  static const TTypeInfo* t = Simple(tkInteger, "Integer", INT32_MIN, INT32_MAX);
  return t;
}
const TTypeInfo* TypeInfoCardinal() {
  static const TTypeInfo* t = Simple(tkInteger, "Cardinal", 0, UINT32_MAX);
  return t;
}
const TTypeInfo* TypeInfoByte() {
  static const TTypeInfo* t = Simple(tkInteger, "Byte", 0, 255);
  return t;
}
const TTypeInfo* TypeInfoWord() {
  static const TTypeInfo* t = Simple(tkInteger, "Word", 0, 65535);
  return t;
}
const TTypeInfo* TypeInfoShortInt() {
  static const TTypeInfo* t = Simple(tkInteger, "ShortInt", -128, 127);
  return t;
}
const TTypeInfo* TypeInfoSmallInt() {
  static const TTypeInfo* t = Simple(tkInteger, "SmallInt", -32768, 32767);
  return t;
}
const TTypeInfo* TypeInfoInt64() {
  static const TTypeInfo* t = Simple(tkInt64, "Int64", INT64_MIN, INT64_MAX);
  return t;
}
const TTypeInfo* TypeInfoChar() {
  static const TTypeInfo* t = Simple(tkChar, "Char", 0, 255);
  return t;
}
const TTypeInfo* TypeInfoWideChar() {
  static const TTypeInfo* t = Simple(tkWChar, "WideChar", 0, 65535);
  return t;
}
const TTypeInfo* TypeInfoDouble() {
  static const TTypeInfo* t = Simple(tkFloat, "Double");
  return t;
}
// Its own record but the same kind as Double, so values pass through GetFloat and SetFloat, and as
// text it is a plain number.
const TTypeInfo* TypeInfoDateTime() {
  static const TTypeInfo* t = Simple(tkFloat, "TDateTime");
  return t;
}
const TTypeInfo* TypeInfoString() {
  static const TTypeInfo* t = Simple(tkLString, "AnsiString");
  return t;
}
const TTypeInfo* TypeInfoWideString() {
  static const TTypeInfo* t = Simple(tkWString, "WideString");
  return t;
}

// The element is matched by address, so each element type needs one lasting record; the set's
// record keeps the pointer in CompType.
const TTypeInfo* TypeInfoSetOf(const TTypeInfo* element) {
  // One record per element type, made once.
  static std::vector<std::pair<const TTypeInfo*, const TTypeInfo*>> sets;
  for (auto& [e, s] : sets)
    if (e == element) return s;
  TTypeInfo* t = NewTypeInfo();
  t->Kind = tkSet;
  t->Name = "set of " + element->Name;
  t->CompType = element;
  // Held in the bytes from the one of the lowest member to the one of the highest.
  int64_t bytes = element->MaxValue / 8 - element->MinValue / 8 + 1;
  // Members 0..7 take 7/8 - 0/8 + 1 = 1 byte, 0..8 take 2, and 0..16 take 3, which is rounded up
  // to the four of otULong. Members 10..17 need 2 bytes although there are only eight, because
  // they straddle a byte boundary.
  t->OrdType = bytes <= 1 ? otUByte : bytes <= 2 ? otUWord : otULong;
  sets.emplace_back(element, t);
  return t;
}

const TTypeInfo* TypeInfoClass(TClass c) {
  static std::vector<std::pair<TClass, const TTypeInfo*>> classes;
  for (auto& [k, t] : classes)
    if (k == c) return t;
  TTypeInfo* t = NewTypeInfo();
  t->Kind = tkClass;
  t->Name = c->ClassName();
  t->ClassType = c;
  classes.emplace_back(c, t);
  return t;
}

// Raised from an event's SetMethod when the handler's bound signature differs from the event's;
// the argument is the handler's published name.
void TypInfo_RaiseMethodMismatch(const std::string& method) {
  throw EPropertyError("Method " + method + " does not match the event");
}

// A redeclared property keeps its ancestor's position but takes over nothing else: its default and
// stored settings start afresh. The reference returned, which TPropBuilder holds, is good only
// until the next Add, since a growing vector moves its elements.
TPropInfo& classlib_detail::PropertyTable::Add(TPropInfo info) {
  for (TPropInfo& p : Properties)
    if (SameText(p.Name, info.Name)) return p = std::move(info);  // redeclared by a subclass
  Properties.push_back(std::move(info));
  return Properties.back();
}

// ---- Look-ups ----
PPropInfo GetPropInfo(TClass c, const std::string& name) {
  // No walk up the parents, unlike FindMethod and FindField: a class's property list already holds
  // its ancestors' properties.
  for (const TPropInfo& p : c->Table().Properties)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* obj, const std::string& name) { return GetPropInfo(obj->ClassType(), name); }

std::vector<PPropInfo> GetPropList(TClass c) {
  std::vector<PPropInfo> r;
  for (const TPropInfo& p : c->Table().Properties) r.push_back(&p);
  return r;
}

bool IsPublishedProp(const TObject* obj, const std::string& name) { return GetPropInfo(obj, name) != nullptr; }

// A false flag wins without asking the predicate; with neither, the property counts as stored. The
// value is not compared with Default here, so that is left to the caller.
bool IsStoredProp(TObject* obj, PPropInfo prop) {
  if (!prop->StoredFlag) return false;
  return !prop->StoredFn || prop->StoredFn(obj);
}

// Goes from the class towards its root, so a method published by a subclass hides an ancestor's of
// the same name.
const TMethodEntry* FindMethod(TClass c, const std::string& name) {
  for (; c; c = c->ClassParent())
    for (const TMethodEntry& m : c->Table().Methods)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

const TFieldEntry* FindField(TClass c, const std::string& name) {
  for (; c; c = c->ClassParent())
    for (const TFieldEntry& f : c->Table().Fields)
      if (SameText(f.Name, name)) return &f;
  return nullptr;
}

// Only handlers on root itself have a name here; an event bound to another object gives an empty
// string. Methods are told apart by comparing the bytes of their member pointers.
std::string MethodName(TObject* root, const TMethodRef& ref) {
  if (!root || !ref.Assigned || ref.Data != static_cast<void*>(root)) return {};
  for (TClass c = root->ClassType(); c; c = c->ClassParent())
    for (const TMethodEntry& m : c->Table().Methods)
      if (m.Code == ref.Code) return m.Name;
  return {};
}

std::string GetEnumName(const TTypeInfo* type, int64_t value) {
  if (value < 0 || value >= static_cast<int64_t>(type->EnumNames.size())) return {};
  return type->EnumNames[static_cast<size_t>(value)];
}

int GetEnumValue(const TTypeInfo* type, const std::string& name) {
  for (size_t i = 0; i < type->EnumNames.size(); ++i)
    if (SameText(type->EnumNames[i], name)) return static_cast<int>(i);
  return -1;
}

// Members come out in ascending order whatever order they were set in: bits 5 (binary 101) give
// the names of values 0 and 2. Elements that are not enumerations are written as numbers, "0,2".
std::string SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets) {
  std::string r;
  for (unsigned i = 0; i < 32; ++i) {
    if (!(bits & (1u << i))) continue;
    if (!r.empty()) r += ',';
    const TTypeInfo* e = setType->CompType;
    r += e && e->Kind == tkEnumeration ? GetEnumName(e, i) : std::to_string(i);
  }
  return brackets ? "[" + r + "]" : r;
}

// Either bracket may be absent, blank pieces are skipped and repeated names are harmless, so ""
// and "[]" both give 0.
uint32_t StringToSet(const TTypeInfo* setType, const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t.front() == '[') t.erase(0, 1);
  if (!t.empty() && t.back() == ']') t.pop_back();
  uint32_t bits = 0;
  size_t start = 0;
  // start may equal the size after a trailing comma; the last piece is then empty and the missing
  // comma ends the loop.
  while (start <= t.size()) {
    size_t comma = t.find(',', start);
    std::string name = Trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      const TTypeInfo* e = setType->CompType;
      int v = e && e->Kind == tkEnumeration ? GetEnumValue(e, name) : StrToInt(name);
      // -1 is GetEnumValue's answer for an unknown name. The upper limit keeps the shift below
      // within 32 bits.
      if (v < 0 || v > 31) throw EPropertyError("Invalid property element: " + name);
      bits |= 1u << v;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return bits;
}

// ---- Typed access ----
namespace {
// The throwing form of GetPropInfo, so the functions below need no null check.
PPropInfo Need(TObject* obj, const std::string& name) {
  PPropInfo p = GetPropInfo(obj, name);
  if (!p) throw EPropertyError("Unknown property: " + name);
  return p;
}

[[noreturn]] void BadType() { throw EPropertyError("Invalid property type"); }

// An empty accessor means the property is of another type or, for a setter, read-only; both raise
// the same error. The reference returned points into the class's table and saves copying the
// std::function.
template <class F>
const F& Accessor(const F& f) {
  if (!f) BadType();
  return f;
}
}  // namespace

int64_t GetOrdProp(TObject* obj, const std::string& name) { return Accessor(Need(obj, name)->GetOrd)(obj); }
void SetOrdProp(TObject* obj, const std::string& name, int64_t v) { Accessor(Need(obj, name)->SetOrd)(obj, v); }

// A property has either narrow or wide accessors, so the wide one is tried first and converted. If
// both are empty, Accessor raises the error.
std::string GetStrProp(TObject* obj, const std::string& name) {
  PPropInfo p = Need(obj, name);
  if (p->GetWStr) return WideToAnsi(p->GetWStr(obj));
  return Accessor(p->GetStr)(obj);
}
void SetStrProp(TObject* obj, const std::string& name, const std::string& v) {
  PPropInfo p = Need(obj, name);
  if (p->SetWStr) return p->SetWStr(obj, AnsiToWide(v));
  Accessor(p->SetStr)(obj, v);
}
// The mirror of GetStrProp: here the narrow accessor is the one that needs converting.
std::wstring GetWideStrProp(TObject* obj, const std::string& name) {
  PPropInfo p = Need(obj, name);
  if (p->GetStr) return AnsiToWide(p->GetStr(obj));
  return Accessor(p->GetWStr)(obj);
}
void SetWideStrProp(TObject* obj, const std::string& name, const std::wstring& v) {
  PPropInfo p = Need(obj, name);
  if (p->SetStr) return p->SetStr(obj, WideToAnsi(v));
  Accessor(p->SetWStr)(obj, v);
}
double GetFloatProp(TObject* obj, const std::string& name) { return Accessor(Need(obj, name)->GetFloat)(obj); }
void SetFloatProp(TObject* obj, const std::string& name, double v) { Accessor(Need(obj, name)->SetFloat)(obj, v); }
TObject* GetObjectProp(TObject* obj, const std::string& name) { return Accessor(Need(obj, name)->GetObj)(obj); }
// Null passes through to clear the reference; an object that is not of the property's class is
// refused by the installed setter.
void SetObjectProp(TObject* obj, const std::string& name, TObject* v) { Accessor(Need(obj, name)->SetObj)(obj, v); }

std::string GetEnumProp(TObject* obj, const std::string& name) {
  PPropInfo p = Need(obj, name);
  // The kind is checked first because integers, chars and sets have GetOrd too, and have no value
  // names to give.
  if (p->Kind() != tkEnumeration) BadType();
  return GetEnumName(p->PropType, Accessor(p->GetOrd)(obj));
}

void SetEnumProp(TObject* obj, const std::string& name, const std::string& value) {
  PPropInfo p = Need(obj, name);
  if (p->Kind() != tkEnumeration) BadType();
  int v = GetEnumValue(p->PropType, value);
  if (v < 0) throw EPropertyError("Invalid enumeration name: " + value);
  Accessor(p->SetOrd)(obj, v);
}

std::string GetSetProp(TObject* obj, const std::string& name, bool brackets) {
  PPropInfo p = Need(obj, name);
  if (p->Kind() != tkSet) BadType();
  return SetToString(p->PropType, static_cast<uint32_t>(Accessor(p->GetOrd)(obj)), brackets);
}

// The text replaces the whole set; members it does not name are cleared.
void SetSetProp(TObject* obj, const std::string& name, const std::string& value) {
  PPropInfo p = Need(obj, name);
  if (p->Kind() != tkSet) BadType();
  Accessor(p->SetOrd)(obj, StringToSet(p->PropType, value));
}

// Integers come out in decimal even when their type has identifiers, and sets without brackets.
// Objects, events and wide chars have no text form here and raise the type error.
std::string GetPropValue(TObject* obj, const std::string& name) {
  PPropInfo p = Need(obj, name);
  switch (p->Kind()) {
    case tkEnumeration: return GetEnumProp(obj, name);
    case tkSet: return GetSetProp(obj, name);
    case tkInteger:
    case tkInt64: return IntToStr(p->GetOrd(obj));
    case tkChar: return std::string(1, static_cast<char>(p->GetOrd(obj)));
    case tkFloat: return FloatToStr(p->GetFloat(obj));
    case tkLString:
    case tkString:
    case tkWString: return GetStrProp(obj, name);
    default: BadType();
  }
}

// Numbers, chars and strings go through the Set functions rather than straight to the accessor, so
// a read-only property raises the type error.
void SetPropValue(TObject* obj, const std::string& name, const std::string& value) {
  PPropInfo p = Need(obj, name);
  switch (p->Kind()) {
    case tkEnumeration: return SetEnumProp(obj, name, value);
    case tkSet: return SetSetProp(obj, name, value);
    case tkInteger:
    case tkInt64: return SetOrdProp(obj, name, StrToInt64(value));
    // Only the first character counts, and empty text writes 0. The cast keeps bytes above 127
    // positive: 0xE9 is passed as 233, within the 0..255 of TypeInfoChar.
    case tkChar: return SetOrdProp(obj, name, value.empty() ? 0 : static_cast<unsigned char>(value[0]));
    case tkFloat: return SetFloatProp(obj, name, StrToFloat(value));
    case tkLString:
    case tkString:
    case tkWString: return SetStrProp(obj, name, value);
    default: BadType();
  }
}
