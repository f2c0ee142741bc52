#include "FileHistory.h"

#include <algorithm>

#include "SysUtils.h"

void TFileHistory::SetAt(int Position, const std::string& Name) { SetTextAt(Position, AnsiToWide(Name)); }

void TFileHistory::SetTextAt(int Position, std::wstring Text) {
  texts_.at(Position - 1) = std::move(Text);
  Spell();
}

bool TFileHistory::Empty() const {
  return std::all_of(texts_.begin(), texts_.end(), [](const std::wstring& n) { return n.empty(); });
}

std::array<std::wstring, TFileHistory::Size>::iterator TFileHistory::Find(const std::wstring& Text) {
  return std::find(texts_.begin(), texts_.end(), Text);
}

// A name the program loaded is spelt in its code page, and so every letter of it is one the
// code page has: as kept, it reads back as itself.
void TFileHistory::MoveToTop(const std::string& Name) { PutOnTop(AnsiToWide(Name)); }

void TFileHistory::PutOnTop(std::wstring Text) {
  const auto found = Find(Text);
  // From the old place (or the last, which drops out) everything above moves down one.
  const auto end = found == texts_.end() ? texts_.end() - 1 : found;
  std::move_backward(texts_.begin(), end, end + 1);
  texts_.front() = std::move(Text);
  Spell();
}

void TFileHistory::SwapWithTop(const std::wstring& Text) {
  const auto found = Find(Text);
  if (found == texts_.end()) return PutOnTop(Text);
  std::swap(*found, texts_.front());
  Spell();
}

void TFileHistory::Clear() {
  texts_.fill({});
  Spell();
}

void TFileHistory::Spell() {
  std::transform(texts_.begin(), texts_.end(), names_.begin(), [](const std::wstring& t) { return WideToAnsi(t); });
}

std::string HistoryCaption(int Position, const std::string& Name) {
  const std::string number = std::to_string(Position);
  if (Name.empty()) return number + " -";
  std::string shown;
  for (char c : Name) {
    if (c == '&') shown += '&';
    shown += c;
  }
  // The access key is the number's last digit: "&3", "1&0".
  return number.substr(0, number.size() - 1) + "&" + number.back() + " - " + shown;
}
