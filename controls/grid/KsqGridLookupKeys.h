// When the grid's editors complete typed text from their lookup items: at the key-up of a key
// that changed the text. The inplace editor, the edit with a button and both combos share it.
#pragma once

#include <windows.h>

#include <utility>

// Backspace and Delete switch completion off, any other key on; a key that left the text as
// it was (Home, End, the arrows, Shift) completes nothing, so moving the caret never replaces
// what the user typed. S is the editor's text type.
template <class S>
class TLookupKeys {
 public:
  explicit TLookupKeys(bool on = true) : on_(on) {}
  void KeyDown(WORD key, S text) {
    on_ = key != VK_BACK && key != VK_DELETE;
    downKey_ = key;
    before_ = std::move(text);
  }
  // Whether completion may run now. A key-up whose key-down came to another window (the
  // character that opened the editor) may complete.
  bool KeyUp(WORD key, const S& text) {
    const bool unchanged = key == downKey_ && text == before_;
    downKey_ = 0;
    return on_ && !unchanged;
  }
  void SetOn(bool on) { on_ = on; }

 private:
  bool on_;
  WORD downKey_ = 0;
  S before_;
};
