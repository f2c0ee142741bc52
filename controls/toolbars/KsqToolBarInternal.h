// What the toolbar library's source files share and nobody else needs: publishing a row's
// values and the assignment rule of the settings objects.
#pragma once

#include "KsqToolBar.h"

namespace ksq_toolbar_detail {

// Publishes a value of the row with its initial value as the stream default.
template <auto F, class T>
void PublishValue(TPublisher<T>& p, const char* name) {
  static const typename T::V initial{};
  p.Property(name, &T::template Get<F>, &T::template Set<F>).Default(initial.*F);
}
// The same without a stream default: always stored.
template <auto F, class T>
void PublishAlways(TPublisher<T>& p, const char* name) {
  p.Property(name, &T::template Get<F>, &T::template Set<F>);
}

// The source as a T; anything else goes to the platform's Assign, which raises.
template <class T>
T* SourceOrError(TPersistent* self, TPersistent* source) {
  auto* other = dynamic_cast<T*>(source);
  if (!other) self->TPersistent::Assign(source);
  return other;
}

// A layout saved while its owner goes: a store that refuses the write (a read-only file, a
// key without access) loses the layout, never the program.
// The component or an owner of it is being freed.
inline bool GoingAway(const TComponent* c) {
  for (; c; c = c->Owner())
    if (c->ComponentState().Contains(csDestroying)) return true;
  return false;
}

template <class F>
void SaveWhileGoing(F save) {
  try {
    save();
  } catch (const Exception&) {
  }
}

}  // namespace ksq_toolbar_detail

using ksq_toolbar_detail::GoingAway;
using ksq_toolbar_detail::PublishAlways;
using ksq_toolbar_detail::PublishValue;
using ksq_toolbar_detail::SaveWhileGoing;
using ksq_toolbar_detail::SourceOrError;
