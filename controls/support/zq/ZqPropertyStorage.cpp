/*
 * Moves chosen properties of a form's components to and from a value store. Storing and loading
 * both run through ForEachItem, which refreshes the item names from the objects attached to the
 * list, gathers a property list per component and hands component, property name and value path to
 * a lambda that does the transfer. The attached objects decide what is handled, so a list holding
 * only text must first go through SyncStoredList with fromForm true, or its entries are deleted.
 */
#include "ZqPropertyStorage.h"

#include <algorithm>

CLASSLIB_IMPLEMENT(TZqPropInfoList)
CLASSLIB_IMPLEMENT(TZqPropertyStorage)

std::string MakeStoredItem(const std::string& componentName, const std::string& propertyName) {
  if (componentName.empty() || propertyName.empty()) return {};
  return componentName + "." + propertyName;
}

bool SplitStoredItem(const std::string& item, std::string& componentName, std::string& propertyName) {
  // Only the first dot splits: "Panel1.Font.Size" gives "Panel1" and "Font.Size". Without a dot
  // the whole text becomes the component name and the property stays empty, so the result is
  // false, though both outputs have been written.
  size_t dot = item.find('.');
  componentName = Trim(item.substr(0, dot));
  propertyName = dot == std::string::npos ? std::string() : Trim(item.substr(dot + 1));
  return !componentName.empty() && !propertyName.empty();
}

std::string RenameStoredItem(const std::string& item, const std::string& newComponentName) {
  std::string componentName, propertyName;
  if (!SplitStoredItem(item, componentName, propertyName)) return {};
  return MakeStoredItem(newComponentName, propertyName);
}

void SyncStoredList(TComponent* form, TStrings* list, bool fromForm) {
  // Runs backwards because Delete moves later entries down by one; those still to be visited keep
  // their indexes.
  for (int i = list->Count() - 1; i >= 0; --i) {
    std::string componentName, propertyName;
    TComponent* component = nullptr;
    // An item that does not split leaves component null, as does an attached object that is not a
    // TComponent. With fromForm false, a component renamed from Edit1 to NameEdit turns
    // "Edit1.Text" into "NameEdit.Text".
    if (SplitStoredItem(list->Get(i), componentName, propertyName))
      component = fromForm ? form->FindComponent(componentName) : dynamic_cast<TComponent*>(list->Objects(i));
    if (!component) list->Delete(i);
    else if (fromForm) list->SetObject(i, component);
    else list->Put(i, MakeStoredItem(component->Name(), propertyName));
  }
}

// ==== Property lists ==========================================================================
TZqPropInfoList::TZqPropInfoList(TObject* object) {
  for (PPropInfo prop : GetPropList(object->ClassType()))
    if (prop->Kind() != tkMethod) props_.push_back(prop);
  // Names that compare equal keep their GetPropList order, and FindProp returns the first of them.
  std::stable_sort(props_.begin(), props_.end(),
                   [](PPropInfo a, PPropInfo b) { return CompareText(a->Name, b->Name) < 0; });
}

PPropInfo TZqPropInfoList::FindProp(const std::string& name) const {
  for (PPropInfo prop : props_)
    if (SameText(prop->Name, name)) return prop;
  return nullptr;
}

// ==== The worker ==============================================================================
std::string TZqPropertyStorage::ReadItemText(const std::string& path, const std::string& item, const std::string& def) {
  if (!AppStorage) return def;
  return AppStorage->LoadString(TZqCustomAppStorage::JoinPaths(path, AppStorage->StorageNameOf(nullptr, item, true)),
                                def);
}

void TZqPropertyStorage::WriteItemText(const std::string& path, const std::string& item, const std::string& value) {
  if (!AppStorage) return;
  AppStorage->StoreString(TZqCustomAppStorage::JoinPaths(path, AppStorage->StorageNameOf(nullptr, item, false)), value);
}

void TZqPropertyStorage::EraseFolder(const std::string& path) {
  if (AppStorage) AppStorage->RemoveSubTree(path);
}

std::string TZqPropertyStorage::ItemName(const std::string& propertyName) { return prefix_ + propertyName; }

std::unique_ptr<TZqPropertyStorage> TZqPropertyStorage::CloneStorage() {
  auto clone = std::make_unique<TZqPropertyStorage>();
  // Both objects then use the same store; the clone's AppStoragePath starts out empty.
  clone->AppStorage = AppStorage;
  return clone;
}

template <class Handle>
void TZqPropertyStorage::ForEachItem(TComponent* form, TStrings* list, bool reading, Handle handle) {
  if (!AppStorage) return;
  // One property list per component, found by its name.
  TStringList infos;
  // Find needs the sorted order. The list holds bare pointers, while owned keeps the property
  // lists alive until the function returns.
  infos.SetSorted(true);
  std::vector<std::unique_ptr<TZqPropInfoList>> owned;
  try {
    // Must come before the lookups by name. It also removes entries without a component, which the
    // static_casts below rely on.
    SyncStoredList(form, list, false);
    for (int i = 0; i < list->Count(); ++i) {
      auto* component = static_cast<TComponent*>(list->Objects(i));
      int at;
      if (infos.Find(component->Name(), at)) continue;
      owned.push_back(std::make_unique<TZqPropInfoList>(component));
      infos.AddObject(component->Name(), owned.back().get());
    }
  } catch (const Exception&) {
    // No property has been transferred yet, but renames and deletions already made in the list
    // stay.
    return;
  }
  owner_ = form;
  // A destructor does the clearing so that it also happens when an error from handle leaves the
  // loop.
  struct Reset {
    TZqPropertyStorage* Storage;
    ~Reset() {
      Storage->owner_ = nullptr;
      Storage->currentObject_ = nullptr;
      Storage->prefix_.clear();
    }
  } reset{this};
  for (int i = 0; i < list->Count(); ++i) {
    std::string componentName, propertyName;
    // A component without a name had its item turned into an empty string by the sync; it is
    // passed over here.
    if (!SplitStoredItem(list->Get(i), componentName, propertyName)) continue;
    auto* component = static_cast<TComponent*>(list->Objects(i));
    currentObject_ = component;
    prefix_ = component->Name();
    int at;
    if (!infos.Find(prefix_, at)) continue;
    // The bare name was needed for the lookup; ItemName needs the underscore. "Edit1.Text" thus
    // gives prefix "Edit1_" and value name "Edit1_Text".
    prefix_ += "_";
    if (!static_cast<TZqPropInfoList*>(infos.Objects(at))->FindProp(propertyName)) continue;
    std::string stored = AppStorage->StorageNameOf(component, ItemName(propertyName), reading);
    handle(component, propertyName, TZqCustomAppStorage::JoinPaths(AppStoragePath, stored));
  }
}

void TZqPropertyStorage::StoreComponentProps(TComponent* form, TStrings* list) {
  ForEachItem(form, list, false, [this](TComponent* component, const std::string& name, const std::string& path) {
    AppStorage->StoreProperty(path, component, true, name);
  });
}

void TZqPropertyStorage::LoadComponentProps(TComponent* form, TStrings* list) {
  ForEachItem(form, list, true, [this](TComponent* component, const std::string& name, const std::string& path) {
    // A property may be stored as a value or as a folder; with neither, the component keeps its
    // present setting.
    if (!AppStorage->HasValue(path) && !AppStorage->IsFolderPath(path, false)) return;
    try {
      AppStorage->LoadProperty(path, component, true, true, name);
    } catch (const Exception&) {
      // One property that does not load leaves the others to load.
    }
  });
}
