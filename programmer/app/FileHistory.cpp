#include "FileHistory.h"

#include <algorithm>

bool TFileHistory::Empty() const {
  return std::all_of(names_.begin(), names_.end(), [](const std::string& n) { return n.empty(); });
}

void TFileHistory::MoveToTop(const std::string& Name) {
  const auto found = std::find(names_.begin(), names_.end(), Name);
  // From the old place (or the last, which drops out) everything above moves down one.
  const auto end = found == names_.end() ? names_.end() - 1 : found;
  std::move_backward(names_.begin(), end, end + 1);
  names_.front() = Name;
}

void TFileHistory::SwapWithTop(int Position) { std::swap(names_.at(Position - 1), names_.front()); }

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
