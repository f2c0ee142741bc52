// The named control states of the library's controls: each a name and, per condition, 0,
// 1 or 2. The start-up builds the list of eight states; nothing in this system reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The conditions, in array order.
enum TVmrStateCondition { scFocused, scMouseAbove, scDown, scModified, scReadOnly, scWrongData, scDisabled };
inline constexpr int kVmrConditionCount = scDisabled + 1;
// "Focused", "MouseAbove", ...
const char* ConditionName(TVmrStateCondition condition);

struct TVmrStateEntry {
  std::array<uint8_t, kVmrConditionCount> Conditions;
  std::string Name;
};

// Made and freed by the library's start-up and shutdown (VmrUnits.h); null outside them.
extern std::vector<TVmrStateEntry>* StateNameList;

// Appends an entry to StateNameList and returns its index.
int AddStateEntry(const std::array<uint8_t, kVmrConditionCount>& conditions, const std::string& name);
int StateCount();
void FreeStateEntries();
// The eight states, in the order Disabled, Error, Focused, ReadOnly, Hot, Pressed, Modified,
// Normal: each holds its own condition, allows those of the states before it and excludes
// those after it.
void BuildStateNameList();
