// The simulator's record of everything that crossed the driver: control calls,
// packets, replies, bulk data and the frames clocked into the chip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SimEventKind {
  Open,  // Text: the path opened
  Close,
  Control,  // Code: the driver function; Bytes: the input
  Packet,   // Code: the channel's send function; Bytes: the packet
  Reply,    // Code: the channel's reply function; Bytes: the bytes delivered
  BulkOut,  // Bytes: what reached the firmware from the OUT pipe
  BulkIn,   // Bytes: what the program read from the IN pipe
  Frame,    // Bytes: one command frame clocked into the chip; Answer: its answer; Code: the wait value
  Execute,  // Status: the status the firmware answered an execute packet with
  Unplug,
  Fault,  // Text: a refused call and why
};

struct SimEvent {
  SimEvent(SimEventKind kind, std::uint32_t code = 0, std::vector<std::uint8_t> bytes = {},
           std::vector<std::uint8_t> answer = {}, int status = 0, std::string text = {})
      : Kind(kind),
        Code(code),
        Bytes(std::move(bytes)),
        Answer(std::move(answer)),
        Status(status),
        Text(std::move(text)) {}

  SimEventKind Kind;
  std::uint32_t Code;
  std::vector<std::uint8_t> Bytes;
  std::vector<std::uint8_t> Answer;
  int Status;
  std::string Text;
};

class SimTranscript {
 public:
  void Add(SimEvent event) { events_.push_back(std::move(event)); }
  const std::vector<SimEvent>& Events() const { return events_; }
  std::vector<SimEvent> Of(SimEventKind kind) const;
  void Clear() { events_.clear(); }
  // One line per event, for failure messages.
  std::string Dump() const;

 private:
  std::vector<SimEvent> events_;
};
