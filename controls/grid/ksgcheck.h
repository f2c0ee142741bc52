// The cell checker a grid may be linked to (its CellChecker property): switches for
// correcting and marking an edited cell's text, and the operations descendants fill in. This
// class checks nothing: both operations give the text back unchanged.
#pragma once

#include <string>

#include "Classes.h"

class TKsqStringGridCheck : public TComponent {
  CLASSLIB_CLASS(TKsqStringGridCheck, TComponent)
  explicit TKsqStringGridCheck(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher<TKsqStringGridCheck>& p);

  // The text with its errors marked, and the text corrected.
  virtual std::string MarkError(int col, int row, const std::string& value);
  virtual std::string Correct(int col, int row, const std::string& value);
  // Hooks around a check of the whole grid.
  virtual void StartCheck() {}
  virtual void StopCheck() {}

  bool AutoCorrect = false, AutoMarkError = false, GotoCell = false, UseCorrect = false, UseMarkError = false;
};
