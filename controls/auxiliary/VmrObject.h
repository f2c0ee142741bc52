// The persistent base of the library's settings objects: change notification through the
// owner's OnChanged (see VmrNotifier.h) and a one-line summary of the setting.
#pragma once

#include <string>

#include "Classes.h"
#include "VmrNotifier.h"

class TVmrObject : public TPersistent, public TVmrNotifier {
  CLASSLIB_CLASS(TVmrObject, TPersistent)
  TVmrObject() = default;

  // Calls OnChanged(this) unless changes are held.
  void NotifyChanged() override;
  // One line that describes the current setting; empty in the base.
  virtual std::string SummaryText() { return {}; }

  // Set by the owner, or by a parent settings object for its sub-objects.
  TNotifyEvent OnChanged;

 protected:
  // The setters' common rule: a different value is stored and notified.
  template <class T, class V>
  void Store(T& field, V value) {
    if (field == static_cast<T>(value)) return;
    field = static_cast<T>(value);
    NotifyChanged();
  }
};
