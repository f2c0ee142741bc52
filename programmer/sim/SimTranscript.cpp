/*
 * Filters the transcript by kind and renders it as text, one line per event, reading the recorded
 * list and changing nothing.
 */
#include "SimTranscript.h"

#include <array>
#include <cstdio>

namespace {

// Indexed by SimEventKind's value, so the names must follow the enum's order; a new kind needs its
// name at the same place.
constexpr std::array<const char*, 11> KindNames{"open",    "close", "control", "packet", "reply", "bulk-out",
                                                "bulk-in", "frame", "execute", "unplug", "fault"};

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // A blank, two hex digits and the terminator fill it exactly.
  char digits[4];
  for (auto b : bytes) {
    std::snprintf(digits, sizeof digits, " %02X", b);
    text += digits;
  }
  return text;
}

}  // namespace

std::vector<SimEvent> SimTranscript::Of(SimEventKind kind) const {
  std::vector<SimEvent> matching;
  for (const auto& e : events_)
    if (e.Kind == kind) matching.push_back(e);
  return matching;
}

std::string SimTranscript::Dump() const {
  std::string text;
  char head[48];
  for (const auto& e : events_) {
    std::snprintf(head, sizeof head, "%-8s %03X st=%d", KindNames[static_cast<std::size_t>(e.Kind)],
                  static_cast<unsigned>(e.Code), e.Status);
    text += head + HexBytes(e.Bytes);
    if (!e.Answer.empty()) text += " ->" + HexBytes(e.Answer);
    if (!e.Text.empty()) text += " " + e.Text;
    text += '\n';
  }
  return text;
}
