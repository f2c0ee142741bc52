// A ten-entry file history, newest first, as the FLASH and EEPROM Reload submenus show it
// and the registry keeps it ("LastFile F1" ... "LastFile F10"). Positions count from 1; an
// empty name marks a free position.
#pragma once

#include <array>
#include <string>
#include <utility>

class TFileHistory {
 public:
  static constexpr int Size = 10;

  // ValuePrefix names the registry values: "LastFile F" gives "LastFile F1" ...
  explicit TFileHistory(std::string ValuePrefix) : prefix_(std::move(ValuePrefix)) {}

  const std::string& At(int Position) const { return names_.at(Position - 1); }
  void SetAt(int Position, const std::string& Name) { names_.at(Position - 1) = Name; }
  std::string ValueName(int Position) const { return prefix_ + std::to_string(Position); }
  bool Empty() const;

  // A loaded file goes to position 1: from where it stood (the names above it move down one),
  // or, when it is not in the history (compared exactly, case included), pushing every name
  // down one and the tenth out.
  void MoveToTop(const std::string& Name);
  // A history choice: the chosen position and position 1 swap places.
  void SwapWithTop(int Position);
  void Clear() { names_.fill({}); }

 private:
  std::string prefix_;
  std::array<std::string, Size> names_;
};

// The caption of history item n: "&3 - NAME", "1&0 - NAME" for the tenth, "3 -" for a free
// position. An "&" in the name is doubled so it shows as itself, not as an access key.
std::string HistoryCaption(int Position, const std::string& Name);
