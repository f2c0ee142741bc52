// Chosen published properties of a form's components, kept in a value store. A stored item
// is a component name, "." and a property name ("Edit1.Text"); each item becomes the value
// Component_Property ("Edit1_Text") under the storage path.
//
//   TZqPropertyStorage storage;
//   storage.AppStorage = store;
//   storage.AppStoragePath = "Form1";
//   storage.StoreComponentProps(form, items);   // items: "Edit1.Text", "CheckBox1.Checked"
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZqAppStorage.h"

// Component name + "." + property name; empty when either is empty.
std::string MakeStoredItem(const std::string& componentName, const std::string& propertyName);
// The text before the first "." and the rest, both trimmed; true when neither is empty.
bool SplitStoredItem(const std::string& item, std::string& componentName, std::string& propertyName);
// The item with its component part replaced; empty for an item that does not split.
std::string RenameStoredItem(const std::string& item, const std::string& newComponentName);
// From the last entry to the first: fromForm resolves each item's component among the form's
// components into the entry's object; otherwise each entry's object gives its current name to
// the item. Entries that do not split or resolve, or have no object, are deleted.
void SyncStoredList(TComponent* form, TStrings* list, bool fromForm);

// The published properties of an object's class, events left out, sorted by name.
class TZqPropInfoList : public TObject {
  CLASSLIB_CLASS(TZqPropInfoList, TObject)
  explicit TZqPropInfoList(TObject* object);
  int Count() const { return static_cast<int>(props_.size()); }
  PPropInfo Items(int index) const { return props_.at(static_cast<size_t>(index)); }
  // The property of that name without regard to case, or null.
  PPropInfo FindProp(const std::string& name) const;

 private:
  std::vector<PPropInfo> props_;
};

class TZqPropertyStorage : public TObject {
  CLASSLIB_CLASS(TZqPropertyStorage, TObject)
  TZqPropertyStorage() = default;

  // The store's text at path joined with the item's stored name; def without a store.
  virtual std::string ReadItemText(const std::string& path, const std::string& item, const std::string& def);
  virtual void WriteItemText(const std::string& path, const std::string& item, const std::string& value);
  virtual void EraseFolder(const std::string& path);
  // The value name of a property of the current component: its prefix and the property name.
  virtual std::string ItemName(const std::string& propertyName);
  virtual std::unique_ptr<TZqPropertyStorage> CloneStorage();

  // Every item's property under AppStoragePath. The list is first brought up to date with
  // the components' names; when that or gathering their properties fails, nothing is stored.
  // A property the component does not publish is skipped; store errors reach the caller.
  void StoreComponentProps(TComponent* form, TStrings* list);
  // The same for loading; only stored values are loaded, and a property that fails to load
  // does not stop the others.
  void LoadComponentProps(TComponent* form, TStrings* list);

  TZqCustomAppStorage* AppStorage = nullptr;  // not owned
  std::string AppStoragePath;
  // While a store or load runs: the component handled, the form and the value-name prefix.
  TObject* CurrentObject() const { return currentObject_; }
  TComponent* OwnerComponent() const { return owner_; }
  const std::string& Prefix() const { return prefix_; }

 private:
  // Runs handle(component, property name, value path) for each item whose component
  // publishes the property, with the current object, prefix and owner set meanwhile.
  template <class Handle>
  void ForEachItem(TComponent* form, TStrings* list, bool reading, Handle handle);

  TObject* currentObject_ = nullptr;
  TComponent* owner_ = nullptr;
  std::string prefix_;
};
