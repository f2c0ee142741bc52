// The blocks the parser takes from the system: its stack, once a deep expression outgrows
// the one it starts with, and the text of a long syntax message.
#pragma once
#include <cstddef>
#include <vector>

// The run holds them: the scanner (a line too long) or a lack of memory ends a run inside
// the parser by an exception, which leaves the parser without its own release of them.
class ParserMemory {
 public:
  ParserMemory() = default;
  ParserMemory(const ParserMemory&) = delete;
  ParserMemory& operator=(const ParserMemory&) = delete;
  ~ParserMemory();

  // A block of `size` bytes, or none when memory ran out (the parser then gives up).
  void* take(std::size_t size);
  void give_back(void* block);

 private:
  std::vector<void*> held_;
};
