// The link tools' shell seam for the tests: it keeps every target it is asked to open and
// answers Result (above 32: opened) without starting anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZqLinkLabelTools.h"

class TSeenShell : public TShellOpen {
 public:
  intptr_t Open(const std::string& target) override {
    Targets.push_back(target);
    return Result;
  }
  std::vector<std::string> Targets;
  intptr_t Result = 42;
};
