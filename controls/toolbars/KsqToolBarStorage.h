// Stored layouts (KsqToolBarStorage.cpp): where a dock panel, toolbar or pager keeps its
// layout. The loading and saving themselves are members of those controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"

class TCustomIniFile;

enum TPersistenceLocation : uint8_t { plRegistry, plIniFile };
CLASSLIB_ENUM(TPersistenceLocation, "plRegistry", "plIniFile")

// Where a dock panel, toolbar or pager keeps its layout: an INI file named Key or the
// registry key Key under the current user, in Section.
class TPersistence : public TPersistent {
  CLASSLIB_CLASS(TPersistence, TPersistent)
  explicit TPersistence(TControl* owner) : owner_(owner) {}
  static void Publish(TPublisher<TPersistence>& p);
  // From another TPersistence the four settings, without OnChange; anything else is ignored.
  void Assign(TPersistent* source) override;
  TControl* Owner() const { return owner_; }
  TPersistenceLocation Location() const { return location_; }
  void SetLocation(TPersistenceLocation v) { Change(location_, v); }
  std::string Key() const { return key_; }
  void SetKey(const std::string& v) { Change(key_, v); }
  std::string Section() const { return section_; }
  void SetSection(const std::string& v) { Change(section_, v); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { Change(enabled_, v); }
  TNotifyEvent OnChange;
  // A store for one load or save; none unless enabled with a key and a section, outside
  // design.
  std::unique_ptr<TCustomIniFile> OpenStore() const;

 private:
  template <class T>
  void Change(T& field, const T& v) {
    if (field == v) return;
    field = v;
    OnChange(this);
  }
  TControl* owner_;
  std::string key_, section_;
  TPersistenceLocation location_ = plRegistry;
  bool enabled_ = false;
};
