// The platform's masked edit. An edit mask is three fields separated by ";": the mask
// itself, whether the text keeps the mask's literals ("0": no; anything else, and a missing
// field: yes) and the character that shows an empty position ("_" when missing). In the mask,
// each of these characters is a position the user fills:
//   L letter (required)   l letter          A letter or digit (required)   a letter or digit
//   C any (required)      c any             0 digit (required)              9 digit
//   # digit, "+" or "-"
// ">" turns the letters after it to upper case, "<" to lower case, "<>" back to as typed;
// "\" takes the next character literally, "_" stands for a blank, ":" and "/" are the
// locale's time and date separators, "!" (trailing blanks are dropped) is accepted and
// ignored; every other character is a literal. Without a mask the edit is the plain edit.
#pragma once

#include <string>
#include <vector>

#include "StdCtrls.h"

// A parsed edit mask and the text operations it gives.
class TEditMaskSpec {
 public:
  explicit TEditMaskSpec(const std::string& editMask = {});
  bool Empty() const { return positions_.empty(); }
  int Length() const { return static_cast<int>(positions_.size()); }
  bool SavesLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  bool IsLiteral(int index) const;
  // The character that may stand at index, turned to the position's case; false when it may not.
  bool Accepts(int index, char& c) const;
  // The text the edit shows for a value: literals in place, the value's characters in the
  // positions (a value without the literals fills the positions one after another), blanks
  // elsewhere.
  std::string EditTextOf(const std::string& value) const;
  // The value of a shown text: blanks become spaces, literals go unless the mask saves them;
  // trailing spaces are cut.
  std::string ValueOf(const std::string& editText) const;
  // Every required position holds a character.
  bool Complete(const std::string& editText) const;
  // The first position at or after index the user fills (Length() when none), and the
  // last one before index (-1 when none).
  int NextInput(int index) const;
  int PreviousInput(int index) const;

 private:
  enum TCase : char { kAsTyped, kUpper, kLower };
  struct TPosition {
    char Kind;  // 0: a literal
    char Literal;
    TCase Case;
  };
  std::vector<TPosition> positions_;
  bool saveLiterals_ = true;
  char blank_ = '_';
};

class TCustomMaskEdit : public TCustomEdit {
  CLASSLIB_CLASS(TCustomMaskEdit, TCustomEdit)
  explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
  const std::string& EditMask() const { return editMask_; }
  // Shows the current value through the new mask.
  void SetEditMask(const std::string& v);
  bool IsMasked() const { return !mask_.Empty(); }
  // With a mask, Text is the value as ValueOf gives it and EditText what the window shows
  // (without a window: the value kept and what a window would show).
  std::string GetText() const override;
  void SetText(const std::string& s) override;
  std::string EditText() const;
  // Every required position is filled (always true without a mask).
  bool MaskComplete() const;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateWnd() override;

 private:
  void WMChar(TMessage& message);
  void WMKeyDown(TMessage& message);
  void WMPaste(TMessage& message);
  // The positions of the selection blanked, the caret at its start.
  void ClearSelection(int& caret);
  void TypeAt(int& caret, char c);
  void ShowEditText(const std::string& editText, int caret);
  std::string editMask_;
  TEditMaskSpec mask_;
};

class TMaskEdit : public TCustomMaskEdit {
  CLASSLIB_CLASS(TMaskEdit, TCustomMaskEdit)
  explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
  static void Publish(TPublisher<TMaskEdit>& p);
};
