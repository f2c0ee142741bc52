// The structured values of the value stores, written entirely with the scalar operations:
// lists, string lists, collections, typed ordinals, sets, and objects through their
// published properties.
#include <algorithm>
#include <cstring>
#include <vector>

#include "WbrRTTI.h"
#include "ZqAppStorage.h"

// Saves and loads compound values by breaking them into scalar reads and writes at child paths.
// Objects are walked property by property: StoreObject and LoadObject list the published
// properties, StoreProperty and LoadProperty pick a table row by type kind, and the function in
// that row calls back into the store, which may descend into nested objects. Lists keep an item
// count beside their numbered items, and that count drives loading. With recursion on, a shared
// list of property engines gets the first chance at each object property. The store's options
// decide between text and numbers, whether defaults are left out, and whether conversion errors
// are raised.
CLASSLIB_IMPLEMENT(TZqAppStoragePropertyBaseEngine)
CLASSLIB_IMPLEMENT(TZqAppStoragePropertyEngineList)

namespace {
// BeginUpdate now, EndUpdate also when loading raises.
template <class T>
class UpdateBracket {
 public:
  explicit UpdateBracket(T* target) : target_(target) { target_->BeginUpdate(); }
  // Not copyable, because the destructor of a copy would call EndUpdate a second time for one
  // BeginUpdate.
  UpdateBracket(const UpdateBracket&) = delete;
  UpdateBracket& operator=(const UpdateBracket&) = delete;
  ~UpdateBracket() { target_->EndUpdate(); }

 private:
  // Not owned; the target must outlive the bracket.
  T* target_;
};

// The index is appended straight to the item name, so "Item" and index 2 give the child "Item2" of
// path. Storing, loading and removing must all build the name here, or they would miss each
// other's items.
std::string ItemPath(const std::string& path, const std::string& itemName, int index) {
  return TZqCustomAppStorage::JoinPaths(path, itemName + IntToStr(index));
}

// Boolean, and the enumerations whose base starts below 0 (the wide Boolean types).
bool IsBooleanType(const TTypeInfo* type) {
  // A subrange is judged by its base type, since its own lowest value says nothing about the whole
  // enumeration. A type without a base stands for itself.
  const TTypeInfo* base = type->BaseType ? type->BaseType : type;
  return type == TypeInfoBoolean() || (type->Kind == tkEnumeration && base->MinValue < 0);
}

// A set value laid out as its type has it, in at least 32 bits: the stores keep sets of up to
// 32 bits, and the text routines read and write the type's whole width.
class SetBuffer {
 public:
  // The buffer has at least 4 bytes, so copying 32 bits in or out stays within it even for a
  // one-byte set. For a wider set, the bytes after the first four start as zero.
  SetBuffer(const TTypeInfo* type, uint32_t bits)
      : size_(SetByteSize(type)), bytes_(static_cast<size_t>(std::max(size_, 4))) {
    std::memcpy(bytes_.data(), &bits, sizeof bits);
  }
  void* Data() { return bytes_.data(); }
  // The first 32 bits, of which only the type's own.
  uint32_t Bits() const {
    uint32_t bits;
    std::memcpy(&bits, bytes_.data(), sizeof bits);
    // A one-byte set is masked with (1 << 8) - 1 = 0xFF, a three-byte set with 0xFFFFFF. Sizes of
    // 4 and more skip the mask, because shifting a 32-bit value by 32 is undefined.
    return size_ >= 4 ? bits : bits & ((1u << (8 * size_)) - 1);
  }

 private:
  // Must stay declared before bytes_: members are initialised in declaration order, and the length
  // of bytes_ is computed from size_.
  int size_;
  std::vector<uint8_t> bytes_;
};

// The element type of a set type; "Unknown base type for given set" unless it is an
// enumeration, an integer or a character type.
TWbrIntf<IWbrOrdinalRangeTypeInfo> ElementOf(const TTypeInfo* setType) {
  TWbrIntf<IWbrOrdinalRangeTypeInfo> element =
      WrapTypeInfo(setType).As<IWbrSetTypeInfo>()->ElementType().As<IWbrOrdinalRangeTypeInfo>();
  static constexpr TTypeKind kKinds[] = {tkEnumeration, tkInteger, tkChar, tkWChar};
  // The null test comes first: an element type that is no ordinal range gives an empty interface,
  // which must not be asked for its kind.
  if (!element || std::find(std::begin(kKinds), std::end(kKinds), element->TypeKind()) == std::end(kKinds))
    throw EZQXKAppStorageError("Unknown base type for given set");
  return element;
}

bool IsCharKind(TTypeKind kind) { return kind == tkChar || kind == tkWChar; }

// ---- Published properties by kind ---------------------------------------------------------
// The rule that leaves out defaults when StoreDefaultValues is off: the declared default of an
// ordinal (none means always stored), 0 and empty texts otherwise.
bool LeftOut(TZqCustomAppStorage* store, bool isDefault) {
  return !store->StorageOptions()->StoreDefaultValues && isDefault;
}

// Default is a pointer, so a property that declares no default differs from one whose declared
// default is 0: the first gives false here even for the value 0.
bool IsDeclaredDefault(PPropInfo prop, int64_t value) { return prop->Default && *prop->Default == value; }

template <class Setter, class Value>
void WriteBack(const Setter& setter, TPersistent* instance, const Value& value) {
  // A read-only property has an empty setter. Its value is still read from the store and then
  // dropped.
  if (setter) setter(instance, value);
}

void StoreOrdinal(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  // A char property reads as a signed byte: its code is the unsigned one.
  int64_t value = OrdinalOfStorage(p->PropType->OrdType, p->GetOrd(o));
  if (LeftOut(s, IsDeclaredDefault(p, value))) return;
  // Integers and characters take the typed route only when TypedIntegerAsString is on;
  // enumerations take it regardless, so that their own text option can apply.
  if (p->Kind() == tkEnumeration || s->StorageOptions()->TypedIntegerAsString)
    s->StoreEnumeration(path, p->PropType, value);
  else s->StoreInteger(path, static_cast<int>(value));
}

void LoadOrdinal(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  // One loader serves all the ordinal kinds, whichever branch of StoreOrdinal wrote the value. The
  // current value goes in as the default, so falling back to the default leaves the property as it
  // was.
  WriteBack(p->SetOrd, o, s->LoadEnumeration(path, p->PropType, p->GetOrd(o)));
}

void StoreFloat(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  double value = p->GetFloat(o);
  if (LeftOut(s, value == 0)) return;
  // Date-times share the float kind and are told apart only by their exact type info. LoadFloat
  // must make the same test, or it would read the value in the wrong format.
  if (p->PropType == TypeInfoDateTime()) s->StoreDateTime(path, value);
  else s->StoreFloat(path, value);
}

void LoadFloat(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  double current = p->GetFloat(o);
  double value = p->PropType == TypeInfoDateTime() ? s->LoadDateTime(path, current)
                                                   : static_cast<double>(s->LoadFloat(path, current));
  WriteBack(p->SetFloat, o, value);
}

void StoreText(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  std::string value = p->GetStr(o);
  if (!LeftOut(s, value.empty())) s->StoreString(path, value);
}

void LoadText(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  WriteBack(p->SetStr, o, s->LoadString(path, p->GetStr(o)));
}

void StoreWide(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  std::wstring value = p->GetWStr(o);
  if (!LeftOut(s, value.empty())) s->StoreWideString(path, value);
}

void LoadWide(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  WriteBack(p->SetWStr, o, s->LoadWideString(path, p->GetWStr(o)));
}

void StoreSetProp(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  int64_t value = p->GetOrd(o);
  if (!LeftOut(s, IsDeclaredDefault(p, value))) s->StoreSet(path, p->PropType, static_cast<uint32_t>(value));
}

void LoadSetProp(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  WriteBack(p->SetOrd, o, s->LoadSet(path, p->PropType, static_cast<uint32_t>(p->GetOrd(o))));
}

void StoreInt64(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool) {
  int64_t value = p->GetOrd(o);
  // Written as decimal text because the integer operation is given an int, which would cut off
  // values beyond 32 bits.
  if (!LeftOut(s, value == 0)) s->StoreString(path, IntToStr(value));
}

void LoadInt64(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool, bool) {
  // The current value is turned into text to serve as the default, so a missing entry converts
  // back to the same number.
  WriteBack(p->SetOrd, o, StrToInt64(s->LoadString(path, IntToStr(p->GetOrd(o)))));
}

// Object properties: a registered engine first; then string lists (also without recursion),
// collections and other persistent objects.
void StoreObjectProp(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool recursive) {
  TObject* value = p->GetObj(o);
  if (!value) return;
  // True means that an engine has claimed the object, and the built-in handling below must then
  // not write it again.
  if (recursive && RegisteredAppStoragePropertyEngineList()->WriteProperty(s, path, recursive, value, o)) return;
  // The order of the casts matters: string lists and collections are persistent objects too, so
  // testing TPersistent first would store their published properties and lose their items.
  if (auto* strings = dynamic_cast<TStrings*>(value)) s->StoreStringList(path, strings);
  else if (!recursive) return;
  else if (auto* collection = dynamic_cast<TCollection*>(value)) s->StoreCollection(path, collection);
  else if (auto* persistent = dynamic_cast<TPersistent*>(value)) s->StoreObject(path, persistent, nullptr, recursive);
}

void LoadObjectProp(TZqCustomAppStorage* s, const std::string& path, TPersistent* o, PPropInfo p, bool clearFirst,
                    bool recursive) {
  TObject* value = p->GetObj(o);
  // Loading fills the object that the property already holds. It neither creates one nor assigns
  // the property, so a null property stays null whatever the store contains.
  if (!value) return;
  auto* engines = RegisteredAppStoragePropertyEngineList();
  if (recursive && engines->ReadProperty(s, path, clearFirst, recursive, value, o)) return;
  if (auto* strings = dynamic_cast<TStrings*>(value)) s->LoadStringList(path, strings, clearFirst);
  else if (!recursive) return;
  else if (auto* collection = dynamic_cast<TCollection*>(value)) s->LoadCollection(path, collection, clearFirst);
  else if (auto* persistent = dynamic_cast<TPersistent*>(value)) s->LoadObject(path, persistent, nullptr, clearFirst);
}

using TStoreKind = void (*)(TZqCustomAppStorage*, const std::string&, TPersistent*, PPropInfo, bool recursive);
using TLoadKind = void (*)(TZqCustomAppStorage*, const std::string&, TPersistent*, PPropInfo, bool clearFirst,
                           bool recursive);
// Ties a type kind to its pair of functions. Both must agree on the stored format, and a kind
// without a row is skipped in both directions.
struct KindRow {
  TTypeKind Kind;
  TStoreKind Store;
  TLoadKind Load;
};
// clang-format off
constexpr KindRow kKinds[] = {
    {tkInteger,     StoreOrdinal,    LoadOrdinal},
    {tkChar,        StoreOrdinal,    LoadOrdinal},
    {tkWChar,       StoreOrdinal,    LoadOrdinal},
    {tkEnumeration, StoreOrdinal,    LoadOrdinal},
    {tkFloat,       StoreFloat,      LoadFloat},
    {tkString,      StoreText,       LoadText},
    {tkLString,     StoreText,       LoadText},
    {tkSet,         StoreSetProp,    LoadSetProp},
    {tkClass,       StoreObjectProp, LoadObjectProp},
    {tkWString,     StoreWide,       LoadWide},
    {tkInt64,       StoreInt64,      LoadInt64},
};
// clang-format on

// The row of the property's kind; none for events and the other kinds, which are not stored.
const KindRow* RowOf(PPropInfo prop) {
  for (const KindRow& row : kKinds)
    if (row.Kind == prop->Kind()) return &row;
  return nullptr;
}
}  // namespace

// ==== Property engines ========================================================================
bool TZqAppStoragePropertyBaseEngine::Supports(TObject*, TObject*) { return false; }
// Supports above claims no object, so these empty bodies run only for a derived engine that claims
// objects but leaves one direction out.
void TZqAppStoragePropertyBaseEngine::ReadProperty(TZqCustomAppStorage*, const std::string&, bool, bool, TObject*,
                                                   TObject*) {}
void TZqAppStoragePropertyBaseEngine::WriteProperty(TZqCustomAppStorage*, const std::string&, bool, TObject*,
                                                    TObject*) {}

// The list owns its engines: each must have been created with new and must not be deleted
// elsewhere.
TZqAppStoragePropertyEngineList::~TZqAppStoragePropertyEngineList() {
  for (int i = Count() - 1; i >= 0; --i) delete static_cast<TZqAppStoragePropertyBaseEngine*>(Get(i));
}

TZqAppStoragePropertyBaseEngine* TZqAppStoragePropertyEngineList::EngineFor(TObject* object,
                                                                            TObject* propertyOwner) const {
  // The first engine that supports the object wins, so a specific engine has to stand in the list
  // before a more general one.
  for (void* item : List()) {
    auto* engine = static_cast<TZqAppStoragePropertyBaseEngine*>(item);
    if (engine->Supports(object, propertyOwner)) return engine;
  }
  return nullptr;
}

bool TZqAppStoragePropertyEngineList::ReadProperty(TZqCustomAppStorage* store, const std::string& path, bool clearFirst,
                                                   bool recursive, TObject* object, TObject* propertyOwner) const {
  TZqAppStoragePropertyBaseEngine* engine = EngineFor(object, propertyOwner);
  if (engine) engine->ReadProperty(store, path, clearFirst, recursive, object, propertyOwner);
  // Tells whether an engine took charge, not whether it found or read a value.
  return engine != nullptr;
}

bool TZqAppStoragePropertyEngineList::WriteProperty(TZqCustomAppStorage* store, const std::string& path, bool recursive,
                                                    TObject* object, TObject* propertyOwner) const {
  TZqAppStoragePropertyBaseEngine* engine = EngineFor(object, propertyOwner);
  if (engine) engine->WriteProperty(store, path, recursive, object, propertyOwner);
  return engine != nullptr;
}

TZqAppStoragePropertyEngineList* RegisteredAppStoragePropertyEngineList() {
  // Created on the first call, so it can be used during static initialisation in other source
  // files. It is destroyed at program end, together with the engines it holds.
  static TZqAppStoragePropertyEngineList engines;
  return &engines;
}

// ==== Lists ===================================================================================
int TZqCustomAppStorage::LoadList(const std::string& path, TObject* list, const TZqAppStorageListItemEvent& itemReader,
                                  const std::string& itemName) {
  // A missing count reads as 0, and then no item is read even if numbered items are present. The
  // result is the stored count, not the number of entries in the list afterwards.
  int count = LoadInteger(JoinPaths(path, "Count"), 0);
  for (int i = 0; i < count; ++i) itemReader(this, path, list, i, itemName);
  return count;
}

void TZqCustomAppStorage::StoreList(const std::string& path, TObject* list, int count,
                                    const TZqAppStorageListItemEvent& itemWriter,
                                    const TZqAppStorageListItemEvent& itemRemover, const std::string& itemName) {
  TZqCustomAppStorage* store;
  std::string target;
  // Another store may be responsible for this path. The "*" stands for some child, so the store
  // found is the one that would receive the items, and only its read-only state is needed here.
  ResolveTarget(JoinPaths(path, "*"), store, target);
  if (store->ReadOnly()) return;
  std::string countPath = JoinPaths(path, "Count");
  // Has to be read before the new count overwrites it, as it is the only record of how many old
  // items there are.
  int previous = LoadInteger(countPath, 0);
  StoreInteger(countPath, count);
  for (int i = 0; i < count; ++i) itemWriter(this, path, list, i, itemName);
  // Removes the tail of a longer earlier list: with 5 items before and 2 now, items 2, 3 and 4 go.
  // Without a remover they stay stored, but loading stops at the new count.
  if (itemRemover)
    for (int i = count; i < previous; ++i) itemRemover(this, path, list, i, itemName);
}

namespace {
void RemoveItem(TZqCustomAppStorage* store, const std::string& path, TObject*, int index, const std::string& item) {
  store->RemoveValue(ItemPath(path, item, index));
}

// A string list or collection: left alone without a stored count, else (cleared when asked)
// its own properties and then its items, inside its update bracket.
template <class List>
int LoadListObject(TZqCustomAppStorage* store, const std::string& path, List* list, bool clearFirst,
                   const std::string& itemName, const TZqAppStorageListItemEvent& itemReader) {
  // Returns before clearing, so a list that was never stored keeps its contents even when
  // clearFirst is set. With the option off, a missing list goes on, is cleared if asked, and gets
  // no items.
  if (!store->HasList(path) && store->StorageOptions()->DefaultIfValueNotExists) return list->Count();
  UpdateBracket<List> update(list);
  // Without clearing, the loaded items are added behind the existing ones.
  if (clearFirst) list->Clear();
  store->LoadObject(path, list, nullptr, false);
  return store->LoadList(path, list, itemReader, itemName);
}
}  // namespace

int TZqCustomAppStorage::LoadStringList(const std::string& path, TStrings* strings, bool clearFirst,
                                        const std::string& itemName) {
  return LoadListObject(
      this, path, strings, clearFirst, itemName,
      [](TZqCustomAppStorage* store, const std::string& p, TObject* list, int index, const std::string& item) {
        // A gap in the numbering adds an empty string, so the later strings keep their positions.
        static_cast<TStrings*>(list)->Add(store->LoadString(ItemPath(p, item, index), ""));
      });
}

void TZqCustomAppStorage::StoreStringList(const std::string& path, TStrings* strings, const std::string& itemName) {
  StoreList(
      path, strings, strings->Count(),
      [](TZqCustomAppStorage* store, const std::string& p, TObject* list, int index, const std::string& item) {
        store->StoreString(ItemPath(p, item, index), static_cast<TStrings*>(list)->Get(index));
      },
      RemoveItem, itemName);
  // The published properties of the list itself go under the same path as its items, where
  // LoadListObject reads them back before adding the items.
  StoreObject(path, strings);
}

int TZqCustomAppStorage::LoadCollection(const std::string& path, TCollection* collection, bool clearFirst,
                                        const std::string& itemName) {
  return LoadListObject(
      this, path, collection, clearFirst, itemName,
      [](TZqCustomAppStorage* store, const std::string& p, TObject* list, int index, const std::string& item) {
        // Added before it is loaded, so the collection gets one item for each stored index even if
        // reading that item fails.
        TCollectionItem* added = static_cast<TCollection*>(list)->Add();
        try {
          store->LoadObject(ItemPath(p, item, index), added, nullptr, true, true);
        } catch (const Exception&) {
          // One unreadable item must not cost the others; it stays as added.
        }
      });
}

void TZqCustomAppStorage::StoreCollection(const std::string& path, TCollection* collection,
                                          const std::string& itemName) {
  StoreList(
      path, collection, collection->Count(),
      [](TZqCustomAppStorage* store, const std::string& p, TObject* list, int index, const std::string& item) {
        store->StoreObject(ItemPath(p, item, index), static_cast<TCollection*>(list)->Items(index), nullptr, true);
      },
      RemoveItem, itemName);
  StoreObject(path, collection);
}

// ==== Typed ordinals ==========================================================================
void TZqCustomAppStorage::StoreEnumerationAt(const std::string& path, const TTypeInfo* type, int64_t value) {
  std::string ident;
  // Must come before the enumeration branch, since the wide Boolean types also have the
  // enumeration kind and would otherwise be stored by name or number.
  if (IsBooleanType(type)) {
    StoreBooleanAt(path, value != 0);
  } else if (IsCharKind(type->Kind)) {
    StoreIntegerAt(path, static_cast<int>(value));
  } else if (type->Kind == tkInteger) {
    TIntToIdent toIdent = FindIntToIdent(type);
    // Needs the option, a registered conversion and a name for this very value. If one of them is
    // missing, the plain number is written, which LoadEnumerationAt also accepts.
    if (StorageOptions()->TypedIntegerAsString && toIdent && toIdent(value, ident)) StoreStringAt(path, ident);
    else StoreIntegerAt(path, static_cast<int>(value));
  } else if (type->Kind == tkEnumeration) {
    if (StorageOptions()->EnumerationAsString)
      StoreStringAt(path, WrapTypeInfo(type).As<IWbrEnumerationTypeInfo>()->NameOf(value));
    else StoreIntegerAt(path, static_cast<int>(value));
  } else {
    throw EZQXKAppStorageError("Invalid type");
  }
}

int64_t TZqCustomAppStorage::LoadEnumerationAt(const std::string& path, const TTypeInfo* type, int64_t def) {
  TZqCustomAppStorageOptions* o = StorageOptions();
  // A missing value gives back def unchanged, without the conversion applied at the end.
  if (o->DefaultIfValueNotExists && !RawValueExists(path)) return def;
  int64_t ordinal = def;
  try {
    if (IsBooleanType(type)) {
      ordinal = LoadBooleanAt(path, ordinal != 0);
    } else if (IsCharKind(type->Kind)) {
      ordinal = LoadIntegerAt(path, static_cast<int>(ordinal));
    } else if (type->Kind == tkInteger) {
      // Identifiers are tried whatever TypedIntegerAsString says now, so values written under
      // either setting can be read.
      TIdentToInt toInt = FindIdentToInt(type);
      std::string text;
      if (toInt) {
        // A number is no identifier: read the text without failing, then as a number.
        bool previous = o->DefaultIfReadConvertError;
        o->DefaultIfReadConvertError = true;
        // Puts the option back when the block ends, also when the read raises. That happens before
        // the numeric read below, which must follow the caller's own setting.
        struct Restore {
          TZqCustomAppStorageOptions* Options;
          bool Previous;
          ~Restore() { Options->DefaultIfReadConvertError = Previous; }
        } restore{o, previous};
        text = LoadStringAt(path, "");
      }
      int64_t value;
      if (toInt && !text.empty() && toInt(text, value)) ordinal = value;
      else ordinal = LoadIntegerAt(path, static_cast<int>(ordinal));
    } else if (type->Kind == tkEnumeration) {
      // A default that names no identifier: numbers written without EnumerationAsString
      // still read.
      std::string text = LoadStringAt(path, " #!@not known@!# ");
      int64_t named = WrapTypeInfo(type).As<IWbrEnumerationTypeInfo>()->OrdinalOfName(text);
      // A stored "2" matches no identifier, so the ordinal comes back negative and the value is
      // read again as the integer 2. A missing value takes the same way and ends as def.
      ordinal = named >= 0 ? named : LoadIntegerAt(path, static_cast<int>(def));
    } else {
      throw EZQXKAppStorageError("Invalid type");
    }
  } catch (const EConvertError&) {
    // Only conversion errors can be replaced by the default; the "Invalid type" error passes
    // through whatever the option says.
    if (!o->DefaultIfReadConvertError) throw;
    ordinal = def;
  }
  return OrdinalOfStorage(type->OrdType, ordinal);
}

// ==== Sets ====================================================================================
std::string TZqCustomAppStorage::CharElementName(int code) {
  // Codes 33 to 122 are '!' to 'z': 65 gives "Char_A", while 32 gives "Char#32" and the excluded
  // backslash "Char#92". The result is used as a path element and must be the same for storing and
  // loading.
  if (code >= 33 && code <= 122 && code != '\\') return "Char_" + std::string(1, static_cast<char>(code));
  return "Char#" + IntToStr(code);
}

std::string TZqCustomAppStorage::IntElementName(int64_t value) { return "Int_" + IntToStr(value); }

void TZqCustomAppStorage::StoreSetAt(const std::string& path, const TTypeInfo* type, uint32_t value) {
  SetBuffer set(type, value);
  // As text, the whole set is one value. Otherwise path becomes a folder with one Boolean for each
  // possible element, false ones included, so flags left from an earlier store are overwritten.
  if (StorageOptions()->SetAsString) {
    StoreStringAt(path, SetToText(type, set.Data(), true, false));
    return;
  }
  TWbrIntf<IWbrOrdinalRangeTypeInfo> element = ElementOf(type);
  if (IsCharKind(element->TypeKind())) {
    // Bit c of the value stands for character c: the value 10 has bits 1 and 3 set, so "Char#1"
    // and "Char#3" are true. Testing c < 32 first keeps the shift within the width of the value.
    for (int64_t c = element->MinValue(); c <= element->MaxValue(); ++c)
      StoreBooleanAt(JoinPaths(path, CharElementName(static_cast<int>(c))), c < 32 && (value >> c & 1));
    return;
  }
  TStringList members;
  WrapTypeInfo(type).As<IWbrSetTypeInfo>()->SetToList(set.Data(), &members, false);
  auto enumeration = element.As<IWbrEnumerationTypeInfo>();
  for (int64_t v = element->MinValue(); v <= element->MaxValue(); ++v) {
    // Two names for each element: member is matched against the list taken from the set, key is
    // what is stored. For enumerations they are equal; the integer 5 is looked up as "5" and
    // stored under "Int_5".
    std::string member = enumeration ? enumeration->NameOf(v) : IntToStr(v);
    std::string key = enumeration ? member : IntElementName(v);
    StoreBooleanAt(JoinPaths(path, key), members.IndexOf(member) >= 0);
  }
}

uint32_t TZqCustomAppStorage::LoadSetAt(const std::string& path, const TTypeInfo* type, uint32_t def) {
  SetBuffer set(type, def);
  // The shape found in the store decides, not SetAsString, so a set is still readable after the
  // option has changed.
  if (!RawIsFolder(path, true)) {
    // The default is def written as text, so a missing value is parsed back into the same set.
    TextToSet(type, set.Data(), LoadStringAt(path, SetToText(type, set.Data(), true, false)));
    return set.Bits();
  }
  TWbrIntf<IWbrOrdinalRangeTypeInfo> element = ElementOf(type);
  if (IsCharKind(element->TypeKind())) {
    // Starts empty rather than from def: once the folder exists, a character without a stored flag
    // is not in the set.
    uint32_t bits = 0;
    // Stops at 31, the last bit of the result. Flags stored for higher characters are not read.
    for (int64_t c = element->MinValue(); c <= std::min<int64_t>(element->MaxValue(), 31); ++c)
      if (LoadBooleanAt(JoinPaths(path, CharElementName(static_cast<int>(c))), false)) bits |= 1u << c;
    return bits;
  }
  TStringList members;
  auto enumeration = element.As<IWbrEnumerationTypeInfo>();
  for (int64_t v = element->MinValue(); v <= element->MaxValue(); ++v) {
    std::string member = enumeration ? enumeration->NameOf(v) : IntToStr(v);
    std::string key = enumeration ? member : IntElementName(v);
    if (LoadBooleanAt(JoinPaths(path, key), false)) members.Add(member);
  }
  WrapTypeInfo(type).As<IWbrSetTypeInfo>()->ListToSet(set.Data(), &members);
  return set.Bits();
}

// ==== Objects and properties ==================================================================
void TZqCustomAppStorage::StoreObject(const std::string& path, TPersistent* instance, TStrings* ignoreProperties,
                                      bool recursive) {
  if (!instance) return;
  auto* handler = Supports<IZqAppStorageHandler>(instance);
  // A handler writes its own data first. The published properties follow only if the object also
  // asks for them through IZqAppStoragePublishedProps; without a handler they are stored in any
  // case.
  if (handler) handler->WriteToAppStorage(this, path);
  if (handler && !Supports<IZqAppStoragePublishedProps>(instance)) return;
  for (PPropInfo prop : GetPropList(instance->ClassType())) {
    std::string stored = StorageNameOf(instance, prop->Name, false);
    // The ignore list is matched against the property's own name, not against the translated name
    // used in the store.
    if (ignoreProperties && ignoreProperties->IndexOf(prop->Name) >= 0) continue;
    StoreProperty(JoinPaths(path, stored), instance, recursive, prop->Name);
  }
}

void TZqCustomAppStorage::LoadObject(const std::string& path, TPersistent* instance, TStrings* ignoreProperties,
                                     bool clearFirst, bool recursive) {
  if (!instance) return;
  auto* handler = Supports<IZqAppStorageHandler>(instance);
  // Runs before the published properties are loaded, so where both set the same thing, the
  // property's value comes last.
  if (handler) handler->ReadFromAppStorage(this, path);
  if (handler && !Supports<IZqAppStoragePublishedProps>(instance)) return;
  for (PPropInfo prop : GetPropList(instance->ClassType())) {
    std::string stored = StorageNameOf(instance, prop->Name, true);
    if (ignoreProperties && ignoreProperties->IndexOf(prop->Name) >= 0) continue;
    LoadProperty(JoinPaths(path, stored), instance, clearFirst, recursive, prop->Name);
  }
}

void TZqCustomAppStorage::StoreProperty(const std::string& path, TPersistent* instance, bool recursive,
                                        const std::string& name) {
  PPropInfo prop = instance ? GetPropInfo(instance, name) : nullptr;
  const KindRow* row = prop ? RowOf(prop) : nullptr;
  if (!row) return;
  bool readWrite = prop->IsWritable();
  // With StoreDefaultValues on, read-only properties are stored too. With it off, a property must
  // be writable and marked as stored, and the function in the row may still leave it out when it
  // holds its default.
  if (!StorageOptions()->StoreDefaultValues && !(readWrite && IsStoredProp(instance, prop))) return;
  row->Store(this, path, instance, prop, recursive);
}

void TZqCustomAppStorage::LoadProperty(const std::string& path, TPersistent* instance, bool clearFirst, bool recursive,
                                       const std::string& name) {
  PPropInfo prop = instance ? GetPropInfo(instance, name) : nullptr;
  const KindRow* row = prop ? RowOf(prop) : nullptr;
  // There is no test for a writable property, unlike in StoreProperty: a read-only object property
  // can still be filled in place, and for the other kinds WriteBack drops the value.
  if (row) row->Load(this, path, instance, prop, clearFirst, recursive);
}
