/*
 * Loads and stores typed values by path over an abstract medium. A public call normalizes its
 * path, finds the store responsible (this one or a sub-storage) and calls the matching ...At
 * method there, which picks text or raw form by that store's own options and ends in the Raw
 * methods of the derived class. Text values pass through the encryption events on the way.
 * TZqCustomAppMemoryFileStorage adds the choice of the file: a change of name, location or handler
 * flushes to the old file, works out the new full name and loads again, in that order. While a
 * form is being loaded both the flush and the load are held back until Loaded.
 */
#include "ZqAppStorage.h"

#include <windows.h>

#include <array>
#include <memory>

#include "WbrFileUtils.h"
#include "WbrMime.h"
#include "WbrStrings.h"
#include "WbrSynch.h"
#include "WbrSysInfo.h"

CLASSLIB_IMPLEMENT(EZQXKException)
CLASSLIB_IMPLEMENT(EZQXKAppStorageError)
CLASSLIB_IMPLEMENT(TZqCustomAppStorageOptions)
CLASSLIB_IMPLEMENT(TZqAppStorageOptions)
CLASSLIB_IMPLEMENT(TZqAppSubStorage)
CLASSLIB_IMPLEMENT(TZqAppSubStorages)
CLASSLIB_IMPLEMENT(TZqCustomAppStorage)
CLASSLIB_IMPLEMENT(TZqCustomAppMemoryFileStorage)

namespace {
// Part of the mutex name: programs lock each other out only as long as they use the same prefix.
constexpr const char* kSynchronizePrefix = "TZqCustomAppStorage.Synchronize:";

// " Yes , 1" gives "Yes"; a list without a comma is taken whole, and an empty list gives an empty
// text, which the option setters take as having no text to write.
std::string FirstText(const std::string& list) { return Trim(list.substr(0, list.find(','))); }

std::string ToUtf8(const std::wstring& text) {
  // The conversion functions of Windows treat a length of 0 as an error, so empty text is answered
  // here.
  if (text.empty()) return {};
  // The first call only measures. As the length is given explicitly, no terminating zero is
  // converted or counted.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// One dot stays at its level, and each further dot climbs one level: ".." goes up one, "..." goes
// up two. A name such as ".Sub" is an ordinary segment.
bool IsClimb(const std::string& segment) { return segment.find_first_not_of('.') == std::string::npos; }

// FNV-1a: the same 64 bits in every process for the same text.
uint64_t TextHash(const std::string& text) {
  uint64_t h = 0xCBF29CE484222325ull;
  // Read as unsigned char, since a negative char would be sign-extended and change the upper bits
  // of the hash as well.
  for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
  return h;
}
}  // namespace

// ==== Options =================================================================================
void TZqCustomAppStorageOptions::SetBooleanAsString(bool value) {
  // Stays off, without an error, while either list lacks a first text: StoreBooleanAt writes those
  // texts and would otherwise store an empty value.
  booleanAsString_ = value && !FirstTrueText().empty() && !FirstFalseText().empty();
}

void TZqCustomAppStorageOptions::SetBooleanStringTrueValues(const std::string& value) {
  trueValues_ = value;
  // Emptying the list switches the option off; filling it again later does not switch it back on.
  booleanAsString_ = booleanAsString_ && !FirstTrueText().empty();
}

void TZqCustomAppStorageOptions::SetBooleanStringFalseValues(const std::string& value) {
  falseValues_ = value;
  booleanAsString_ = booleanAsString_ && !FirstFalseText().empty();
}

std::string TZqCustomAppStorageOptions::FirstTrueText() const { return FirstText(trueValues_); }
std::string TZqCustomAppStorageOptions::FirstFalseText() const { return FirstText(falseValues_); }

// Value and list are both raised to upper case, so "yes" is found in "True,Yes".
bool TZqCustomAppStorageOptions::ListContainsValue(const std::string& value, const std::string& list) const {
  TStringList items;
  items.SetCommaText(UpperCase(list));
  return items.IndexOf(UpperCase(value)) >= 0;
}

void TZqAppStorageOptions::Publish(TPublisher<TZqAppStorageOptions>& p) {
  using O = TZqCustomAppStorageOptions;
  // The setter of BooleanAsString looks at both lists, so they come first: where properties are
  // set in this order, the lists are in place by then.
  p.Property("BooleanStringTrueValues", &O::BooleanStringTrueValues, &O::SetBooleanStringTrueValues);
  p.Property("BooleanStringFalseValues", &O::BooleanStringFalseValues, &O::SetBooleanStringFalseValues);
  p.Property("BooleanAsString", &O::BooleanAsString, &O::SetBooleanAsString).Default(true);
  p.Property("EnumerationAsString", &O::EnumerationAsString, &O::EnumerationAsString).Default(true);
  p.Property("TypedIntegerAsString", &O::TypedIntegerAsString, &O::TypedIntegerAsString).Default(true);
  p.Property("SetAsString", &O::SetAsString, &O::SetAsString).Default(false);
  p.Property("DateTimeAsString", &O::DateTimeAsString, &O::DateTimeAsString).Default(true);
  p.Property("FloatAsString", &O::FloatAsString, &O::FloatAsString).Default(false);
  p.Property("DefaultIfReadConvertError", &O::DefaultIfReadConvertError, &O::DefaultIfReadConvertError).Default(false);
  p.Property("DefaultIfValueNotExists", &O::DefaultIfValueNotExists, &O::DefaultIfValueNotExists).Default(true);
  p.Property("StoreDefaultValues", &O::StoreDefaultValues, &O::StoreDefaultValues).Default(true);
}

// ==== Sub-storages ============================================================================
void TZqAppSubStorage::Publish(TPublisher<TZqAppSubStorage>& p) {
  p.Property("RootPath", &TZqAppSubStorage::RootPath, &TZqAppSubStorage::SetRootPath);
  p.Property("AppStorage", &TZqAppSubStorage::AppStorage, &TZqAppSubStorage::SetAppStorage);
}

// The cast rests on the constructor of TZqAppSubStorages, which takes a store as the owner. An
// item outside a collection has no owner store.
TZqCustomAppStorage* TZqAppSubStorage::OwnerStore() const {
  return Collection() ? static_cast<TZqCustomAppStorage*>(Collection()->GetOwner()) : nullptr;
}

// Normalizing first makes "\A\B" and "A\B" the same root, so setting the other spelling changes
// nothing.
void TZqAppSubStorage::SetRootPath(const std::string& value) {
  std::string root = TZqCustomAppStorage::NormalizePaths({value});
  if (root == rootPath_) return;
  auto* items = static_cast<TZqAppSubStorages*>(Collection());
  // MatchingSubStorage wants a path below a root, so "\*" is added to let an equal root match too.
  // "A\B" is refused beside another item's "A\B" or "A", while "A" is accepted beside an existing
  // "A\B". The item itself is left out of the search.
  if (items && items->MatchingSubStorage(root + "\\*", this))
    throw EZQXKAppStorageError(Format("'%s' is not a unique root path", {root}));
  rootPath_ = root;
}

void TZqAppSubStorage::SetAppStorage(TZqCustomAppStorage* value) {
  if (value == appStorage_) return;
  TZqCustomAppStorage* owner = OwnerStore();
  // Refuses the owner itself and any store that reaches the owner through its own sub-storages.
  // ContainsStorage depends on this, as its recursion would not end on a circle.
  if (value && (value == owner || value->ContainsStorage(owner)))
    throw EZQXKAppStorageError("Circular reference of storages");
  if (appStorage_ && owner) appStorage_->RemoveFreeNotification(owner);
  appStorage_ = value;
  // The owner is told when the store is destroyed, and its Notification then deletes this item, so
  // no pointer to a destroyed store stays behind.
  if (appStorage_ && owner) appStorage_->FreeNotification(owner);
}

std::string TZqAppSubStorage::GetDisplayName() {
  if (!rootPath_.empty() && appStorage_ && !appStorage_->Name().empty())
    return "\\" + rootPath_ + "=" + appStorage_->Name();
  return TCollectionItem::GetDisplayName();
}

TZqAppSubStorages::TZqAppSubStorages(TZqCustomAppStorage* owner)
    : TOwnedCollection(owner, TZqAppSubStorage::StaticClass()) {}

// Finds the item whose root lies above the path, in any case of letters. The root "A\B" matches
// "A\B\C" but neither "A\B" itself nor "A\BC". An item without a root is passed over.
TZqAppSubStorage* TZqAppSubStorages::MatchingSubStorage(const std::string& path, const TZqAppSubStorage* except) const {
  std::string p = TZqCustomAppStorage::NormalizePaths({path});
  TZqAppSubStorage* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TZqAppSubStorage* item = Items(i);
    const std::string& root = item->RootPath();
    // The size is tested before p[root.size()] is read, and the "\" there ensures that the root
    // ends at a whole segment.
    if (item == except || root.empty() || p.size() <= root.size() || p[root.size()] != '\\') continue;
    if (!SameText(p.substr(0, root.size()), root)) continue;
    // The longest root wins, as roots can be nested: with "A" and "A\B", the path "A\B\Key"
    // belongs to the second.
    if (!best || root.size() > best->RootPath().size()) best = item;
  }
  return best;
}

void TZqAppSubStorages::DeleteStore(const TComponent* store) {
  // Run from the end because Delete shifts the later items; several items may refer to the same
  // store.
  for (int i = Count() - 1; i >= 0; --i)
    if (static_cast<TComponent*>(Items(i)->AppStorage()) == store) Delete(i);
}

// ==== The store ===============================================================================
TZqCustomAppStorage::TZqCustomAppStorage(TComponent* owner)
    : TZqComponent(owner),
      subStorages_(std::make_unique<TZqAppSubStorages>(this)),
      internalTranslator_(new TZqTranslateString(this)) {}

TZqCustomAppStorage::~TZqCustomAppStorage() = default;

void TZqCustomAppStorage::Publish(TPublisher<TZqCustomAppStorage>& p) {
  p.Property("StorageOptions", &TZqCustomAppStorage::StorageOptions, nullptr);
  p.Property("ActiveTranslateStringEngine", &TZqCustomAppStorage::ActiveTranslateStringEngine, nullptr).Stored(false);
  p.Property("TranslateStringEngine", &TZqCustomAppStorage::TranslateStringEngine,
             &TZqCustomAppStorage::SetTranslateStringEngine);
  p.Event("OnTranslatePropertyName", &TZqCustomAppStorage::OnTranslatePropertyName);
  p.Event("OnEncryptPropertyValue", &TZqCustomAppStorage::OnEncryptPropertyValue);
  p.Event("OnDecryptPropertyValue", &TZqCustomAppStorage::OnDecryptPropertyValue);
  p.Event("OnError", &TZqCustomAppStorage::OnError);
}

// Made on first use and not in the constructor, where the virtual call would not reach the
// override of a derived class. The INI store relies on getting its own options class here, as it
// casts the result to it.
TZqCustomAppStorageOptions* TZqCustomAppStorage::StorageOptions() {
  if (!storageOptions_) storageOptions_.reset(NewStorageOptions());
  return storageOptions_.get();
}

// Joins the parts into one path without a "\" at either end. A part that begins with "\" starts
// again from the root and drops the parts before it: {"A\B", "..\C"} gives "A\C", and {"A", "\B",
// "C"} gives "B\C".
std::string TZqCustomAppStorage::NormalizePaths(const std::vector<std::string>& parts) {
  size_t first = 0;
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].starts_with('\\')) first = i;
  std::vector<std::string> segments;
  for (size_t i = first; i < parts.size(); ++i) {
    TStringList split;
    SplitToList(parts[i], "\\", &split, false);
    for (int k = 0; k < split.Count(); ++k) {
      std::string segment = split[k];
      // A climb drops one segment fewer than it has dots, and min stops it at the root: in
      // "A\...\B" two levels are asked for, one is there, and the result is "B".
      if (!IsClimb(segment)) segments.push_back(segment);
      else segments.resize(segments.size() - std::min(segments.size(), segment.size() - 1));
    }
  }
  std::string path;
  for (const std::string& s : segments) path += (path.empty() ? "" : "\\") + s;
  return path;
}

std::string TZqCustomAppStorage::AbsolutePath(const std::string& path) const { return NormalizePaths({path}); }

// "\A\B\Key" gives "A\B" and "Key"; a path without a separator gives an empty keyPath, which the
// INI store replaces with its DefaultSection.
void TZqCustomAppStorage::SplitPath(const std::string& path, std::string& keyPath, std::string& valueName) {
  std::string absolute = AbsolutePath(path);
  size_t cut = absolute.rfind('\\');
  keyPath = cut == std::string::npos ? std::string() : absolute.substr(0, cut);
  valueName = cut == std::string::npos ? absolute : absolute.substr(cut + 1);
}

// With a sub-storage at the root "A\B", the path "A\B\C\Key" becomes "\C\Key" in that item's
// store. The search goes one level deep: the sub-storages of the store found are not asked in
// turn.
void TZqCustomAppStorage::ResolveTarget(const std::string& path, TZqCustomAppStorage*& store, std::string& targetPath) {
  targetPath = "\\" + NormalizePaths({path});
  store = this;
  TZqAppSubStorage* item = subStorages_->MatchingSubStorage(targetPath);
  // An item without a store leaves the path in this one.
  if (!item || !item->AppStorage()) return;
  store = item->AppStorage();
  // The inner call takes off the leading "\", so that the root length fits as an index; the 1
  // added skips the separator behind the root.
  targetPath = "\\" + NormalizePaths({NormalizePaths({targetPath}).substr(item->RootPath().size() + 1)});
  if (targetPath == "\\") throw EZQXKAppStorageError("Invalid path");
}

template <class Write>
void TZqCustomAppStorage::WriteTo(const std::string& path, Write write) {
  TZqCustomAppStorage* store;
  std::string target;
  ResolveTarget(path, store, target);
  // A write to a read-only store is dropped without an error. The state that counts is that of the
  // store found, so a writable sub-storage can be written through a read-only parent.
  if (!store->ReadOnly()) write(store, target);
}

template <class Read>
auto TZqCustomAppStorage::ReadFrom(const std::string& path, Read read) {
  TZqCustomAppStorage* store;
  std::string target;
  ResolveTarget(path, store, target);
  return read(store, target);
}

bool TZqCustomAppStorage::HasValue(const std::string& path) {
  return ReadFrom(path, [](TZqCustomAppStorage* s, const std::string& t) { return s->RawValueExists(t); });
}

// A list is known by its count: for "A\L" the value "A\L\Count" is looked up.
bool TZqCustomAppStorage::HasList(const std::string& path) { return HasValue(EnsureSuffix("\\", path) + "Count"); }

bool TZqCustomAppStorage::IsFolderPath(const std::string& path, bool listIsValue) {
  return ReadFrom(path, [&](TZqCustomAppStorage* s, const std::string& t) { return s->RawIsFolder(t, listIsValue); });
}

void TZqCustomAppStorage::RemoveValue(const std::string& path) {
  WriteTo(path, [](TZqCustomAppStorage* s, const std::string& t) { s->RawRemoveValue(t); });
}

void TZqCustomAppStorage::RemoveSubTree(const std::string& path) {
  WriteTo(path, [](TZqCustomAppStorage* s, const std::string& t) { s->RawRemoveSubTree(t); });
}

// Makes the public pair for one type. Both only route the call; the ...At method runs on the store
// found, so that store's options decide the form and not those of the store that was called.
// Capturing by reference is sound because the lambda runs before the call returns.
#define ZQ_TYPED_VALUE(Name, Type, Param)                                                                           \
  Type TZqCustomAppStorage::Load##Name(const std::string& path, Param def) {                                        \
    return ReadFrom(path, [&](TZqCustomAppStorage* s, const std::string& t) { return s->Load##Name##At(t, def); }); \
  }                                                                                                                 \
  void TZqCustomAppStorage::Store##Name(const std::string& path, Param value) {                                     \
    WriteTo(path, [&value](TZqCustomAppStorage* s, const std::string& t) { s->Store##Name##At(t, value); });        \
  }
ZQ_TYPED_VALUE(Integer, int, int)
ZQ_TYPED_VALUE(Float, long double, long double)
ZQ_TYPED_VALUE(String, std::string, const std::string&)
ZQ_TYPED_VALUE(DateTime, TDateTime, TDateTime)
ZQ_TYPED_VALUE(Boolean, bool, bool)
#undef ZQ_TYPED_VALUE

int64_t TZqCustomAppStorage::LoadEnumeration(const std::string& path, const TTypeInfo* type, int64_t def) {
  return ReadFrom(path,
                  [&](TZqCustomAppStorage* s, const std::string& t) { return s->LoadEnumerationAt(t, type, def); });
}

void TZqCustomAppStorage::StoreEnumeration(const std::string& path, const TTypeInfo* type, int64_t value) {
  WriteTo(path, [&](TZqCustomAppStorage* s, const std::string& t) { s->StoreEnumerationAt(t, type, value); });
}

uint32_t TZqCustomAppStorage::LoadSet(const std::string& path, const TTypeInfo* type, uint32_t def) {
  return ReadFrom(path, [&](TZqCustomAppStorage* s, const std::string& t) { return s->LoadSetAt(t, type, def); });
}

void TZqCustomAppStorage::StoreSet(const std::string& path, const TTypeInfo* type, uint32_t value) {
  WriteTo(path, [&](TZqCustomAppStorage* s, const std::string& t) { s->StoreSetAt(t, type, value); });
}

// Wide text is kept as UTF-8 in an ordinary string value, so the options, events and routing of
// LoadString apply to it. The default makes the same trip there and back.
std::wstring TZqCustomAppStorage::LoadWideString(const std::string& path, const std::wstring& def) {
  return FromUtf8(LoadString(path, ToUtf8(def)));
}

void TZqCustomAppStorage::StoreWideString(const std::string& path, const std::wstring& value) {
  StoreString(path, ToUtf8(value));
}

int TZqCustomAppStorage::ReadBinary(const std::string& path, void* buffer, int size) {
  return ReadFrom(path, [&](TZqCustomAppStorage* s, const std::string& t) { return s->LoadBinaryAt(t, buffer, size); });
}

void TZqCustomAppStorage::WriteBinary(const std::string& path, const void* buffer, int size) {
  WriteTo(path, [&](TZqCustomAppStorage* s, const std::string& t) { s->StoreBinaryAt(t, buffer, size); });
}

template <class T, class Read>
T TZqCustomAppStorage::LoadAt(const std::string& path, const T& def, Read read) {
  // With DefaultIfValueNotExists off, read runs for a missing value as well, and what comes back
  // is up to the Raw method.
  if (StorageOptions()->DefaultIfValueNotExists && !RawValueExists(path)) return def;
  try {
    return read();
  } catch (const EConvertError&) {
    // Only conversion errors can turn into the default; other exceptions, such as those for an
    // undefined section, pass through untouched.
    if (StorageOptions()->DefaultIfReadConvertError) return def;
    throw;
  }
}

// The default is encoded first because the result is decoded whether it was stored or is the
// default; handed over plainly, it would be decoded without having been encoded.
std::string TZqCustomAppStorage::ReadText(const std::string& path, const std::string& def) {
  return DecodeValue(RawReadString(path, EncodeValue(def)));
}

void TZqCustomAppStorage::WriteText(const std::string& path, const std::string& value) {
  RawWriteString(path, EncodeValue(value));
}

int TZqCustomAppStorage::LoadIntegerAt(const std::string& path, int def) {
  return LoadAt(path, def, [&] { return RawReadInteger(path, def); });
}

void TZqCustomAppStorage::StoreIntegerAt(const std::string& path, int value) { RawWriteInteger(path, value); }

// A float is tried in the form the options write first and in the other form second.
long double TZqCustomAppStorage::LoadFloatAt(const std::string& path, long double def) {
  // FloatToStr is given a double here, so the text form carries at most the precision of a double,
  // while the raw form takes the full long double.
  auto asText = [&]() -> long double { return StrToFloat(ReadText(path, FloatToStr(static_cast<double>(def)))); };
  auto asFloat = [&] { return RawReadFloat(path, def); };
  return LoadAt(path, def, [&]() -> long double {
    bool textFirst = StorageOptions()->FloatAsString;
    try {
      return textFirst ? asText() : asFloat();
    } catch (const EConvertError&) {
      // Reached only through an EConvertError of the first form. If the second form fails too, its
      // error goes on to LoadAt, which returns the default or passes it on.
      return textFirst ? asFloat() : asText();
    }
  });
}

void TZqCustomAppStorage::StoreFloatAt(const std::string& path, long double value) {
  if (StorageOptions()->FloatAsString) WriteText(path, FloatToStr(static_cast<double>(value)));
  else RawWriteFloat(path, value);
}

std::string TZqCustomAppStorage::LoadStringAt(const std::string& path, const std::string& def) {
  return LoadAt(path, def, [&] { return ReadText(path, def); });
}

void TZqCustomAppStorage::StoreStringAt(const std::string& path, const std::string& value) { WriteText(path, value); }

// Binary data bypass LoadAt and the encryption events: there is no default, and the result is the
// byte count from the Raw method.
int TZqCustomAppStorage::LoadBinaryAt(const std::string& path, void* buffer, int size) {
  return RawReadBinary(path, buffer, size);
}

void TZqCustomAppStorage::StoreBinaryAt(const std::string& path, const void* buffer, int size) {
  RawWriteBinary(path, buffer, size);
}

// Works like LoadFloatAt: the form chosen by DateTimeAsString is tried first, and the other one
// after a conversion error.
TDateTime TZqCustomAppStorage::LoadDateTimeAt(const std::string& path, TDateTime def) {
  auto asText = [&] { return StrToDateTime(ReadText(path, DateTimeToStr(def))); };
  auto asFloat = [&] { return RawReadDateTime(path, def); };
  return LoadAt(path, def, [&]() -> TDateTime {
    bool textFirst = StorageOptions()->DateTimeAsString;
    try {
      return textFirst ? asText() : asFloat();
    } catch (const EConvertError&) {
      return textFirst ? asFloat() : asText();
    }
  });
}

void TZqCustomAppStorage::StoreDateTimeAt(const std::string& path, TDateTime value) {
  if (StorageOptions()->DateTimeAsString) WriteText(path, DateTimeToStr(value));
  else RawWriteDateTime(path, value);
}

bool TZqCustomAppStorage::LoadBooleanAt(const std::string& path, bool def) {
  TZqCustomAppStorageOptions* o = StorageOptions();
  return LoadAt(path, def, [&] {
    if (o->BooleanAsString()) {
      try {
        // Text found in neither list, or one that fails to convert, falls through to the raw form.
        // With the lists "TRUE" and "FALSE", a stored "1" is in neither and is then read as the
        // number 1, which is true.
        std::string text = ReadText(path, def ? o->FirstTrueText() : o->FirstFalseText());
        if (o->IsTrueText(text)) return true;
        if (o->IsFalseText(text)) return false;
      } catch (const EConvertError&) {
      }
    }
    return RawReadBoolean(path, def);
  });
}

void TZqCustomAppStorage::StoreBooleanAt(const std::string& path, bool value) {
  TZqCustomAppStorageOptions* o = StorageOptions();
  if (o->BooleanAsString()) WriteText(path, value ? o->FirstTrueText() : o->FirstFalseText());
  else RawWriteBoolean(path, value);
}

// A date travels as its number in the raw float form, so in the INI store it becomes the same
// hexadecimal digits as a float.
TDateTime TZqCustomAppStorage::RawReadDateTime(const std::string& path, TDateTime def) {
  return static_cast<TDateTime>(RawReadFloat(path, def));
}
void TZqCustomAppStorage::RawWriteDateTime(const std::string& path, TDateTime value) { RawWriteFloat(path, value); }
// Any number other than 0 counts as true, not just the 1 that RawWriteBoolean writes.
bool TZqCustomAppStorage::RawReadBoolean(const std::string& path, bool def) {
  return RawReadInteger(path, def ? 1 : 0) != 0;
}
void TZqCustomAppStorage::RawWriteBoolean(const std::string& path, bool value) { RawWriteInteger(path, value ? 1 : 0); }

// Only the first character after "Item" has to be a digit: "Item0" and "item2Name" pass, "Item"
// and "Items" do not. A name with a "\" lies deeper and is no item.
bool TZqCustomAppStorage::IsListItemName(const std::string& name) {
  return name.size() > 4 && SameText(name.substr(0, 4), "Item") && name[4] >= '0' && name[4] <= '9' &&
         name.find('\\') == std::string::npos;
}

// Searches the sub-storages and their own sub-storages in turn. A store does not count as
// containing itself.
bool TZqCustomAppStorage::ContainsStorage(const TZqCustomAppStorage* store) const {
  for (int i = subStorages_->Count() - 1; i >= 0; --i) {
    TZqCustomAppStorage* sub = subStorages_->Items(i)->AppStorage();
    if (sub && (sub == store || sub->ContainsStorage(store))) return true;
  }
  return false;
}

void TZqCustomAppStorage::ReportError(const std::string& message) {
  if (OnError) OnError(this, message);
}

// The handler gets the name in a variable it may overwrite. It is asked for both directions, so
// its answers for reading and writing have to lead to the same stored name.
std::string TZqCustomAppStorage::StorageNameOf(TPersistent* instance, const std::string& name, bool reading) {
  std::string result = name;
  if (OnTranslatePropertyName) OnTranslatePropertyName(this, instance, reading, result);
  return result;
}

// The Base64 step comes after the event, so whatever bytes the handler produces are stored as
// plain characters. Without a handler, or with encodeEnabled_ at zero or below, the text is stored
// as it is.
std::string TZqCustomAppStorage::EncodeValue(const std::string& text) {
  if (!OnEncryptPropertyValue || encodeEnabled_ <= 0) return text;
  std::string value = text;
  OnEncryptPropertyValue(this, value);
  return EncodeBase64(value);
}

// Undoes EncodeValue in reverse order, Base64 first and then the event. Each direction looks at
// its own event: with only OnEncryptPropertyValue assigned, reading returns the Base64 text.
std::string TZqCustomAppStorage::DecodeValue(const std::string& text) {
  if (!OnDecryptPropertyValue || encodeEnabled_ <= 0) return text;
  std::string value = Base64DecodeText(text);
  OnDecryptPropertyValue(this, value);
  return value;
}

std::string TZqCustomAppStorage::SynchronizeMutexName(const std::string& identifier) {
  // Object names end at MAX_PATH characters; long file names made the name fail every flush.
  constexpr size_t kLongest = MAX_PATH - 1, kKept = 200;
  // Base64 also removes each "\" of a file path, which in the name of a Windows object would
  // separate a namespace.
  std::string name = EncodeBase64(kSynchronizePrefix + identifier);
  if (name.size() <= kLongest) return name;
  // The shortened name has 200 + 1 + 16 = 217 characters, within the 259 allowed. Long names may
  // agree in their first 200 characters, so the hash of the whole identifier tells them apart; it
  // must be the same in all processes that share the lock.
  return name.substr(0, kKept) + "~" + IntToHex(static_cast<int64_t>(TextHash(identifier)), 16);
}

void TZqCustomAppStorage::RunSynchronized(const std::string& identifier, const std::function<void()>& action) {
  if (!action) return;
  TWbrMutex mutex(nullptr, false, SynchronizeMutexName(identifier));
  TWbrWaitResult result = mutex.WaitUnlimited();
  // An abandoned mutex was left by an owner that ended without releasing it. The wait has still
  // given it to this thread, so the action may run and the mutex has to be released.
  if (result != TWbrWaitResult::wrSignaled && result != TWbrWaitResult::wrAbandoned)
    throw Exception(Format("%s: Mutex Timeout", {kSynchronizePrefix + identifier}));
  // Releases the mutex when the action throws, too. It is declared after the mutex and so
  // destroyed before it.
  struct Release {
    TWbrMutex& Mutex;
    ~Release() { Mutex.ReleaseMutexObject(); }
  } release{mutex};
  action();
}

void TZqCustomAppStorage::FlushStoreIfNeeded() {
  if (NeedsFlush()) FlushStore();
}

void TZqCustomAppStorage::ReloadStoreIfNeeded() {
  if (NeedsReload()) ReloadStore();
}

void TZqCustomAppStorage::SetTranslateStringEngine(TZqTranslateString* value) {
  if (value == translateStringEngine_) return;
  if (translateStringEngine_) translateStringEngine_->RemoveFreeNotification(this);
  translateStringEngine_ = value;
  // Lets Notification clear the pointer when the engine is destroyed.
  if (value) value->FreeNotification(this);
}

// The store's own translator, made in the constructor, serves while none is assigned, so callers
// can use the result without testing for null.
TZqTranslateString* TZqCustomAppStorage::ActiveTranslateStringEngine() const {
  return translateStringEngine_ ? translateStringEngine_ : internalTranslator_;
}

// At design time only the property itself counts; the attribute of a file on the developer's
// machine has no say.
bool TZqCustomAppStorage::ReadOnly() { return Designing() ? readOnly_ : readOnly_ || IsMediumReadOnly(); }

void TZqCustomAppStorage::Loaded() {
  TZqComponent::Loaded();
  // The first load waits for this point, when the stored properties have been set; the setters
  // skip it during loading.
  ReloadStore();
}

void TZqCustomAppStorage::Notification(TComponent* component, TOperation operation) {
  TZqComponent::Notification(component, operation);
  // Other operations need no answer, as the references are entered by the setters themselves.
  if (operation != opRemove) return;
  // The component is being destroyed: only its address is left to compare.
  subStorages_->DeleteStore(component);
  if (component == translateStringEngine_) translateStringEngine_ = nullptr;
}

// ==== A file held in memory ===================================================================
template <class Change>
void TZqCustomAppMemoryFileStorage::ChangeFileSetting(Change change) {
  // Outside loading, the flush has to come before the change: afterwards FullFileName is the new
  // file, and the changes made for the old one would be lost to it. While a form is loading the
  // settings arrive one at a time, so only the name is worked out, and Loaded does the reading.
  bool loading = ComponentState().Contains(csLoading);
  if (!loading) FlushStore();
  change();
  UpdateFullFileName();
  if (!loading) ReloadStore();
}

void TZqCustomAppMemoryFileStorage::SetFileName(const std::string& value) {
  if (value == fileName_) return;
  ChangeFileSetting([&] {
    std::string ext = DefaultFileExtension();
    // A name without an extension gets the default one, so "settings" becomes "settings.ini" in
    // the INI store; a store with no default extension keeps the name as given.
    fileName_ = ExtractFileExt(value).empty() && !ext.empty() ? AttachExtension(value, ext) : value;
  });
}

void TZqCustomAppMemoryFileStorage::SetLocation(TFileLocation value) {
  if (value == location_) return;
  ChangeFileSetting([&] { location_ = value; });
}

// There is no test for an equal handler, so outside loading each assignment flushes and reloads.
void TZqCustomAppMemoryFileStorage::SetOnGetFileName(TZqAppStorageGetFileNameEvent handler) {
  ChangeFileSetting([&] { OnGetFileName = std::move(handler); });
}

// The placeholders are expanded first, so the handler sees the finished name and has the last word
// on it.
std::string TZqCustomAppMemoryFileStorage::CustomFileName() {
  std::string name = ActiveTranslateStringEngine()->ExpandPlaceholders(fileName_);
  if (OnGetFileName) OnGetFileName(this, name);
  return name;
}

void TZqCustomAppMemoryFileStorage::UpdateFullFileName() {
  // No name means no file, and the INI file store then writes nothing. With flCustom the handler
  // may still supply a name, so an empty fileName_ does not end the matter there.
  if (fileName_.empty() && location_ != flCustom) {
    fullFileName_.clear();
  } else if (location_ == flCustom) {
    fullFileName_ = CustomFileName();
  } else {
    std::string expanded = ActiveTranslateStringEngine()->ExpandPlaceholders(fileName_);
    std::string namePart = ExtractFileName(expanded);
    // For "Sub\app.ini" the user folder keeps the subfolder, while the other folders take just
    // "app.ini". A rooted name such as "D:\Data\app.ini" is cut to "app.ini" for all of them.
    std::string relative = IsRootedPath(expanded) ? namePart : expanded;
    // clang-format off
    using Folder = std::string (*)();
    // Indexed by location_, so the order has to follow the values of TFileLocation. The first
    // entry is null because flCustom was dealt with above.
    static const std::array<Folder, 5> kFolders = {
        nullptr,                                                   // flCustom
        [] { return WindowsFolder(); },                            // flWindows
        [] { return TempFolder(); },                               // flTemp
        [] { return ExtractFilePath(ModuleFileName(nullptr)); },   // flExeFile
        [] { return AppDataFolder(); }};                           // flUserFolder
    // clang-format on
    std::string folder = EnsureTrailingBackslash(kFolders[location_]());
    fullFileName_ = folder + (location_ == flUserFolder ? relative : namePart);
  }
  // The attribute belongs to the file just named, so it is looked up again with each new name.
  RefreshMediumReadOnly();
}

void TZqCustomAppMemoryFileStorage::RefreshMediumReadOnly() {
  // The file has to exist before its attributes are read: for a missing one GetFileAttributesA
  // returns a value with all bits set, which would pass for read-only and keep a new file from
  // being written.
  mediumReadOnly_ =
      RegularFileExists(fullFileName_) && (GetFileAttributesA(fullFileName_.c_str()) & FILE_ATTRIBUTE_READONLY);
}

void TZqCustomAppMemoryFileStorage::ReloadStore() {
  fileLoaded_ = true;
  // Looked up again at each reload, since the attribute may have been changed outside the program.
  RefreshMediumReadOnly();
}

// Handlers bound by a stored form arrive after the name: locate the file again before the
// first load.
void TZqCustomAppMemoryFileStorage::Loaded() {
  UpdateFullFileName();
  TZqCustomAppStorage::Loaded();
}
