// A ten-entry file history, newest first, as the FLASH and EEPROM Reload submenus show it
// and the registry keeps it ("LastFile F1" ... "LastFile F10"). Positions count from 1; an
// empty name marks a free position. Each entry is kept as the registry holds it, every letter
// of it (UTF-16), so one the program's code page lacks is written back as it was when the
// history moves it; the program reads it in its code page, that letter as "?", which names no
// file.
#pragma once

#include <array>
#include <string>
#include <utility>

class TFileHistory {
 public:
  static constexpr int Size = 10;

  // ValuePrefix names the registry values: "LastFile F" gives "LastFile F1" ...
  explicit TFileHistory(std::string ValuePrefix) : prefix_(std::move(ValuePrefix)) {}

  // The name in the program's code page.
  const std::string& At(int Position) const { return names_.at(Position - 1); }
  // The name as kept.
  const std::wstring& TextAt(int Position) const { return texts_.at(Position - 1); }
  void SetAt(int Position, const std::string& Name);
  void SetTextAt(int Position, std::wstring Text);
  std::string ValueName(int Position) const { return prefix_ + std::to_string(Position); }
  bool Empty() const;

  // A loaded file goes to position 1: from where it stood (the names above it move down one),
  // or, when it is not in the history (compared exactly, case included), pushing every name
  // down one and the tenth out.
  void MoveToTop(const std::string& Name);
  // A history choice: the chosen entry, as kept, and position 1 swap places, where the entry
  // stands now (another program may have moved the entries since it was chosen); one there no
  // more goes to the top as a load puts a name. As kept, not as the program reads it: a letter
  // the code page lacks would otherwise be lost, and the entry found nowhere.
  void SwapWithTop(const std::wstring& Text);
  void Clear();

 private:
  // Where the entry stands, or the end when it is not there.
  std::array<std::wstring, Size>::iterator Find(const std::wstring& Text);
  void PutOnTop(std::wstring Text);
  void Spell();  // names_ from texts_

  std::string prefix_;
  std::array<std::wstring, Size> texts_;
  std::array<std::string, Size> names_;  // texts_ in the code page
};

// The caption of history item n: "&3 - NAME", "1&0 - NAME" for the tenth, "3 -" for a free
// position. An "&" in the name is doubled so it shows as itself, not as an access key.
std::string HistoryCaption(int Position, const std::string& Name);
