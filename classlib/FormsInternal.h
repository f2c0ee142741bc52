// What the units of the forms (Forms*.cpp) share and no other unit sees.
#pragma once

#include <vector>

#include "Forms.h"

namespace forms_internal {

// Every application events object, in the order they were made.
extern std::vector<TApplicationEvents*> applicationEvents;

// Calls fire on every application events object, latest first, until one cancels.
template <class F>
void ForEachEvents(F fire) {
  std::vector<TApplicationEvents*> list(applicationEvents.rbegin(), applicationEvents.rend());
  for (TApplicationEvents* e : list) {
    e->Activate();
    fire(e);
    if (e->DispatchCancelled()) break;
  }
}

// The application window's timers: one to show a hint, one to hide it again.
inline constexpr UINT_PTR kHintTimer = 1;
inline constexpr UINT_PTR kHintHideTimer = 2;

}  // namespace forms_internal
