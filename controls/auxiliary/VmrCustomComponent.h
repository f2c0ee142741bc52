// The component base of the auxiliary library: the change protocol of the settings objects
// (VmrNotifier.h) on a component, reported through OnChange.
#pragma once

#include <string>

#include "Classes.h"
#include "VmrNotifier.h"

// A design-time note that some components publish as "About"; it does nothing.
using TVmrAboutVar = std::string;

class TVmrCustomComponent : public TComponent, public TVmrNotifier {
  CLASSLIB_CLASS(TVmrCustomComponent, TComponent)
  explicit TVmrCustomComponent(TComponent* owner) : TComponent(owner) {}

  // Calls OnChange(this) unless changes are held.
  void NotifyChanged() override;

  TNotifyEvent OnChange;
  TVmrAboutVar About;
};
