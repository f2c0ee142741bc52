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

// The work area of the monitor showing the point, else the primary one's.
RECT WorkAreaAt(POINT p);

// ---- Key tips
// The thread's view of the key (tests set it with SetKeyboardState).
inline bool KeyIsDown(int key) { return GetKeyState(key) < 0; }
// Only digits and capital letters type a key tip: the codes from 97 on are the numeric pad
// and function keys (F1 would type "p").
bool TypesKeyTip(WORD key);
std::string Upper(std::string s);
// One glow button against the typed text (upper case): pressed on a full match (true); a
// candidate while its tip starts with the text; else its tip goes.
bool MatchGlowButton(TKsqCustomGlowButton* b, const std::string& text, int& candidates);

}  // namespace ksq_toolbar_detail

using ksq_toolbar_detail::GoingAway;
using ksq_toolbar_detail::KeyIsDown;
using ksq_toolbar_detail::MatchGlowButton;
using ksq_toolbar_detail::PublishAlways;
using ksq_toolbar_detail::PublishValue;
using ksq_toolbar_detail::SaveWhileGoing;
using ksq_toolbar_detail::SourceOrError;
using ksq_toolbar_detail::TypesKeyTip;
using ksq_toolbar_detail::Upper;
using ksq_toolbar_detail::WorkAreaAt;
