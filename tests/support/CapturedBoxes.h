// Message boxes kept instead of shown: while one of these lives, every box of the
// program lands in Shown and gets Answer. They nest: the one made last keeps the
// boxes, and each puts back the one before when it goes.
#pragma once

#include "MessageBoxes.h"

#include <string>
#include <vector>

namespace test_support {

class TCapturedBoxes final : public TMessageBoxes {
 public:
  struct TBox {
    TBoxOwner Owner;
    std::string Text, Caption;
    unsigned Flags;
  };

  TCapturedBoxes() : previous_(SetMessageBoxes(this)) {}
  ~TCapturedBoxes() override { SetMessageBoxes(previous_); }
  TCapturedBoxes(const TCapturedBoxes&) = delete;
  TCapturedBoxes& operator=(const TCapturedBoxes&) = delete;

  int Show(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) override {
    Shown.push_back({Owner, Text, Caption, Flags});
    return Answer;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TBox& box : Shown) texts.push_back(box.Text);
    return texts;
  }

  std::vector<TBox> Shown;
  int Answer = 1;  // IDOK

 private:
  TMessageBoxes* previous_;
};

}  // namespace test_support
