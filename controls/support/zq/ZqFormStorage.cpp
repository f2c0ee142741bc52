// What the form storage keeps beyond the placement: chosen published properties of the form's
// components (StoredProps) and named free values (StoredValues).
#include "Streaming.h"
#include "ZqFormPlacement.h"
#include "ZqPropertyStorage.h"
#include "ZqWBRUtils.h"

CLASSLIB_IMPLEMENT(TZqFormStorageStringList)
CLASSLIB_IMPLEMENT(TZqStoredValue)
CLASSLIB_IMPLEMENT(TZqStoredValues)
CLASSLIB_IMPLEMENT(TZqFormStorage)

namespace {
// How a value type of a stored form becomes a value kind.
struct StreamedKind {
  TValueType Type;
  TZqValue::TKind Kind;
};
// clang-format off
constexpr StreamedKind kStreamedKinds[] = {
    {TValueType::vaInt8, TZqValue::vkInteger},     {TValueType::vaInt16, TZqValue::vkInteger},
    {TValueType::vaInt32, TZqValue::vkInteger},    {TValueType::vaExtended, TZqValue::vkFloat},
    {TValueType::vaDouble, TZqValue::vkFloat},     {TValueType::vaSingle, TZqValue::vkFloat},
    {TValueType::vaCurrency, TZqValue::vkFloat},   {TValueType::vaDate, TZqValue::vkDateTime},
    {TValueType::vaFalse, TZqValue::vkBoolean},    {TValueType::vaTrue, TZqValue::vkBoolean},
    {TValueType::vaString, TZqValue::vkString},    {TValueType::vaLString, TZqValue::vkString},
    {TValueType::vaWString, TZqValue::vkString},   {TValueType::vaUTF8String, TZqValue::vkString},
    {TValueType::vaInt64, TZqValue::vkString}};  // beyond 32 bits: kept as its text
// clang-format on

TZqValue ReadStreamedValue(TReader* reader) {
  // NextValue only looks at the type tag without consuming it, so the Read call chosen below still
  // finds the value whole.
  TValueType type = reader->NextValue();
  for (const StreamedKind& row : kStreamedKinds) {
    if (row.Type != type) continue;
    switch (row.Kind) {
      case TZqValue::vkInteger: return TZqValue::Integer(static_cast<int>(reader->ReadInteger()));
      case TZqValue::vkFloat: return TZqValue::Float(reader->ReadFloat());
      case TZqValue::vkDateTime: return TZqValue::DateTime(reader->ReadFloat());
      case TZqValue::vkBoolean: return TZqValue::Boolean(reader->ReadBoolean());
      case TZqValue::vkString:
        // A 64-bit number turns into text here: 5000000000 becomes the string "5000000000".
        // WriteStreamedValue then writes it as a string, so later loads give vkString again.
        return TZqValue::String(type == TValueType::vaInt64 ? IntToStr(reader->ReadInteger()) : reader->ReadString());
      case TZqValue::vkEmpty: break;
    }
  }
  // A type that is not in the table is stepped over, so the reader stands at the next property
  // instead of inside this value. The caller gets an empty value.
  reader->SkipValue();
  return {};
}

// Counterpart of ReadStreamedValue: each kind except vkEmpty goes out through the call whose type
// tag kStreamedKinds maps back to that kind.
void WriteStreamedValue(TWriter* writer, const TZqValue& value) {
  switch (value.Kind()) {
    case TZqValue::vkInteger: return writer->WriteInteger(value.AsInteger());
    case TZqValue::vkFloat: return writer->WriteFloat(value.AsFloat());
    // The date tag is what brings the value back as vkDateTime; WriteFloat would keep the number
    // but load it as vkFloat.
    case TZqValue::vkDateTime: return writer->WriteDate(value.AsFloat());
    case TZqValue::vkBoolean: return writer->WriteBoolean(value.AsBoolean());
    case TZqValue::vkString: return writer->WriteString(value.Text());
    // Nothing is written for an empty value, so DefineProperties must not announce the property
    // then: a name without a value would derail the reader on what follows.
    case TZqValue::vkEmpty: return;
  }
}
}  // namespace

// The text form serves where a value is stored as a string: under a KeyString, and as the fallback
// text handed to ReadString. An empty value gives an empty string.
std::string TZqValue::Text() const {
  switch (kind_) {
    case vkInteger: return IntToStr(AsInteger());
    case vkFloat: return FloatToStr(AsFloat());
    case vkDateTime: return DateTimeToStr(AsFloat());
    case vkBoolean: return AsBoolean() ? "True" : "False";
    case vkString: return std::get<std::string>(data_);
    case vkEmpty: break;
  }
  return {};
}

// ==== Stored properties =======================================================================
void TZqFormStorageStringList::Assign(TPersistent* source) {
  TStringList::Assign(source);
  ResolveAgainstForm();
}

void TZqFormStorageStringList::SetText(const std::string& text) {
  TStringList::SetText(text);
  ResolveAgainstForm();
}

// Unresolved items have no component to store, and the first save would drop them.
void TZqFormStorageStringList::ResolveAgainstForm() {
  // While the form is still loading, components named in the list may not exist yet, so the work
  // is left to TZqFormStorage::Loaded, which makes the same call once they do.
  if (storage_ && !storage_->Loading() && storage_->Owner()) SyncStoredList(storage_->Owner(), this, true);
}

// ==== Stored values ===========================================================================
void TZqStoredValue::Publish(TPublisher<TZqStoredValue>& p) {
  p.Property("Name", &TZqStoredValue::Name, &TZqStoredValue::SetName);
  p.Property("KeyString", &TZqStoredValue::KeyString);
  p.Event("OnSave", &TZqStoredValue::OnSave);
  p.Event("OnRestore", &TZqStoredValue::OnRestore);
}

// Names are unique within a collection, ignoring case, because they form the storage path. Empty
// names may repeat. Comparing with name_ first lets an item change only its case, say "Width" to
// "WIDTH", without colliding with itself.
void TZqStoredValue::SetName(const std::string& value) {
  auto* values = dynamic_cast<TZqStoredValues*>(Collection());
  if (!value.empty() && !AnsiSameText(value, name_) && values && values->FindValueIndex(value) >= 0)
    throw EZQXKException("String list does not allow duplicates");
  name_ = value;
}

std::string TZqStoredValue::GetDisplayName() { return name_.empty() ? TCollectionItem::GetDisplayName() : name_; }

void TZqStoredValue::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TZqStoredValue*>(source);
  if (!other) return TCollectionItem::Assign(source);
  Value = other->Value;
  // Goes through SetName, so copying an item into a collection that already holds its name throws.
  // The OnSave and OnRestore handlers are not copied.
  SetName(other->Name());
  KeyString = other->KeyString;
}

void TZqStoredValue::DefineProperties(TFiler* filer) {
  TCollectionItem::DefineProperties(filer);
  // Value can hold any of several types, so it is streamed by hand here rather than listed in
  // Publish.
  filer->DefineProperty(
      "Value", [this](TReader* reader) { Value = ReadStreamedValue(reader); },
      [this](TWriter* writer) { WriteStreamedValue(writer, Value); }, HasStoredValue());
}

// Null when the item is outside a TZqStoredValues. SaveValue and RestoreValue return on null,
// which is what makes their static_cast of Collection() valid afterwards.
TZqFormStorage* TZqStoredValue::Storage() const {
  auto* values = dynamic_cast<TZqStoredValues*>(Collection());
  return values ? values->Storage() : nullptr;
}

void TZqStoredValue::SaveValue() {
  TZqFormStorage* storage = Storage();
  if (!storage) return;
  std::string path = storage->PlacementJoinPaths({static_cast<TZqStoredValues*>(Collection())->Path, name_});
  // OnSave gets a copy, so a handler can change what is stored while Value stays as it was.
  TZqValue value = Value;
  OnSave(this, value);
  // With a KeyString any kind is stored as encoded text, so the typed Write calls below are
  // skipped.
  if (!KeyString.empty()) return storage->WriteString(path, XorToHex(KeyString, value.Text()));
  switch (value.Kind()) {
    case TZqValue::vkInteger: return storage->WriteInteger(path, value.AsInteger());
    case TZqValue::vkFloat: return storage->WriteFloat(path, value.AsFloat());
    case TZqValue::vkDateTime: return storage->WriteDateTime(path, value.AsFloat());
    case TZqValue::vkBoolean: return storage->WriteBoolean(path, value.AsBoolean());
    default: return storage->WriteString(path, value.Text());
  }
}

// Value plays two parts: its kind selects the Read call, and its content is the fallback passed to
// it. With Value at Integer(5), ReadInteger is called with 5 as the fallback.
void TZqStoredValue::RestoreValue() {
  TZqFormStorage* storage = Storage();
  if (!storage) return;
  std::string path = storage->PlacementJoinPaths({static_cast<TZqStoredValues*>(Collection())->Path, name_});
  TZqValue value;
  if (!KeyString.empty()) {
    // The fallback is encoded too, because XorFromHex is applied to whatever ReadString returns.
    // The result is of kind vkString, whatever kind Value had.
    std::string text = storage->ReadString(path, XorToHex(KeyString, Value.Text()));
    value = TZqValue::String(XorFromHex(KeyString, text));
  } else {
    switch (Value.Kind()) {
      case TZqValue::vkInteger: value = TZqValue::Integer(storage->ReadInteger(path, Value.AsInteger())); break;
      case TZqValue::vkFloat:
        value = TZqValue::Float(static_cast<double>(storage->ReadFloat(path, Value.AsFloat())));
        break;
      case TZqValue::vkDateTime: value = TZqValue::DateTime(storage->ReadDateTime(path, Value.AsFloat())); break;
      case TZqValue::vkBoolean: value = TZqValue::Boolean(storage->ReadBoolean(path, Value.AsBoolean())); break;
      default: value = TZqValue::String(storage->ReadString(path, Value.Text())); break;
    }
  }
  // The handler runs before the assignment, so its changes to value do end up in Value, unlike
  // those made in OnSave.
  OnRestore(this, value);
  Value = value;
}

TZqStoredValues::TZqStoredValues(TZqFormStorage* storage)
    : TOwnedCollection(storage, TZqStoredValue::StaticClass()), storage_(storage) {}

// Ignores case, in step with the uniqueness check in SetName; returns -1 when no item has the
// name.
int TZqStoredValues::FindValueIndex(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), name)) return i;
  return -1;
}

void TZqStoredValues::SaveAllValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->SaveValue();
}

void TZqStoredValues::RestoreAllValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->RestoreValue();
}

// ==== The form storage ========================================================================
TZqFormStorage::TZqFormStorage(TComponent* owner)
    : TZqFormPlacement(owner),
      storedProps_(std::make_unique<TZqFormStorageStringList>(this)),
      storedValues_(std::make_unique<TZqStoredValues>(this)) {}

TZqFormStorage::~TZqFormStorage() {
  // Resetting leaves the pointer null, and Notification tests for that, so a removal reported
  // while storedValues_ is being destroyed is ignored.
  storedProps_.reset();
  storedValues_.reset();
}

void TZqFormStorage::Publish(TPublisher<TZqFormStorage>& p) {
  using S = TZqFormStorage;
  p.Property("StoredProps", &S::StoredProps, &S::SetStoredProps);
  p.Property("StoredValues", &S::StoredValues, &S::SetStoredValues);
  p.Property("StoredPropsPath", &S::StoredPropsPath);
  p.Property("StoredValuesPath", &S::StoredValuesPath, &S::SetStoredValuesPath);
}

void TZqFormStorage::SetStoredProps(TStrings* value) {
  storedProps_->Assign(value);
  // Asks each listed component to report its destruction, also when another form owns it.
  // Notification then removes its items before the pointer in Objects goes stale.
  for (int i = 0; i < storedProps_->Count(); ++i)
    if (auto* component = dynamic_cast<TComponent*>(storedProps_->Objects(i))) component->FreeNotification(this);
}

void TZqFormStorage::Loaded() {
  TZqFormPlacement::Loaded();
  if (!Owner()) return;
  // The base class has finished loading, so the names read from the form can now be matched to
  // components. ResolveAgainstForm held back from this during loading.
  SyncStoredList(Owner(), storedProps_.get(), true);
  for (int i = 0; i < storedProps_->Count(); ++i)
    static_cast<TComponent*>(storedProps_->Objects(i))->FreeNotification(this);
}

void TZqFormStorage::WriteState(TWriter* writer) {
  // The list is synchronised before the base class writes the state, since StoredProps is written
  // as part of it.
  if (Owner()) SyncStoredList(Owner(), storedProps_.get(), false);
  TZqFormPlacement::WriteState(writer);
}

void TZqFormStorage::Notification(TComponent* component, TOperation operation) {
  TZqFormPlacement::Notification(component, operation);
  if (operation != opRemove || ComponentState().Contains(csDestroying) || !storedProps_) return;
  // Runs from the end because Delete shifts later items down, and does not stop at a match: one
  // component may have several stored properties.
  for (int i = storedProps_->Count() - 1; i >= 0; --i)
    if (storedProps_->Objects(i) == component) storedProps_->Delete(i);
}

// Same order as ReadLayout: placement, the owner's own handler, stored properties, stored values.
// A handler that writes to the same paths is therefore overwritten by the later steps.
void TZqFormStorage::WriteLayout() {
  TZqFormPlacement::WriteLayout();
  if (auto* self = Supports<IZqAppStorageHandler>(Owner())) self->WriteToAppStorage(AppStorage(), AppStoragePath());
  WriteStoredProps();
  storedValues_->SaveAllValues();
}

void TZqFormStorage::ReadLayout() {
  TZqFormPlacement::ReadLayout();
  SetRestored();
  if (auto* self = Supports<IZqAppStorageHandler>(Owner())) self->ReadFromAppStorage(AppStorage(), AppStoragePath());
  ReadStoredProps();
  // Restored last, so OnRestore handlers run after the stored properties have been applied to the
  // form.
  storedValues_->RestoreAllValues();
}

void TZqFormStorage::WriteStoredProps() {
  TZqPropertyStorage storage;
  storage.AppStorage = AppStorage();
  // ReadStoredProps must join the same two parts, or the saved properties would not be found
  // again.
  storage.AppStoragePath = PlacementJoinPaths({AppStoragePath(), StoredPropsPath});
  storage.StoreComponentProps(Owner(), storedProps_.get());
}

void TZqFormStorage::ReadStoredProps() {
  TZqPropertyStorage storage;
  storage.AppStorage = AppStorage();
  storage.AppStoragePath = PlacementJoinPaths({AppStoragePath(), StoredPropsPath});
  // The catch also lets ReadLayout carry on to the stored values after a property fails.
  try {
    storage.LoadComponentProps(Owner(), storedProps_.get());
  } catch (const std::exception&) {
    // Stored properties that do not load leave the form as designed.
  }
}
