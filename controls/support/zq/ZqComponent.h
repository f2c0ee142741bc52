// The base component of the component library: a component with the library's
// about-information property, which the designer shows and no description stores.
#pragma once

#include <string>

#include "Classes.h"

using TZQXKAboutInfo = std::string;

class TZqComponent : public TComponent {
  CLASSLIB_CLASS(TZqComponent, TComponent)
  explicit TZqComponent(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher<TZqComponent>& p);
  // Empty; a value read from an old description is ignored.
  TZQXKAboutInfo AboutZQXK() const { return {}; }
  void SetAboutZQXK(const TZQXKAboutInfo&) {}
};
