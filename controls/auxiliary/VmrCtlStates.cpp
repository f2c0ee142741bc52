/*
 * Builds the table of named control states on the heap from a constant one. BuildStateNameList
 * drops an existing list, makes an empty one and appends the rows in order, so a state's index is
 * its row.
 */
#include "VmrCtlStates.h"

std::vector<TVmrStateEntry>* StateNameList = nullptr;

namespace {
constexpr const char* kConditionNames[kVmrConditionCount] = {"Focused",  "MouseAbove", "Down",    "Modified",
                                                             "ReadOnly", "WrongData",  "Disabled"};

// clang-format off
const TVmrStateEntry kStates[] = {
    //  Focused MouseAbove Down Modified ReadOnly WrongData Disabled
    {{{0, 0, 0, 0, 0, 0, 1}}, "Disabled"},
    {{{0, 0, 0, 0, 0, 1, 2}}, "Error"},
    {{{1, 0, 0, 0, 0, 2, 2}}, "Focused"},
    {{{2, 0, 0, 0, 1, 2, 2}}, "ReadOnly"},
    {{{2, 1, 0, 0, 2, 2, 2}}, "Hot"},
    {{{2, 2, 1, 0, 2, 2, 2}}, "Pressed"},
    {{{2, 2, 2, 1, 2, 2, 2}}, "Modified"},
    {{{2, 2, 2, 2, 2, 2, 2}}, "Normal"},
};
// clang-format on
}  // namespace

const char* ConditionName(TVmrStateCondition condition) { return kConditionNames[condition]; }

// StateNameList must exist, although StateCount also answers, with 0, when it is null.
int AddStateEntry(const std::array<uint8_t, kVmrConditionCount>& conditions, const std::string& name) {
  StateNameList->push_back({conditions, name});
  return StateCount() - 1;
}

int StateCount() { return StateNameList ? static_cast<int>(StateNameList->size()) : 0; }

// Resetting the pointer lets this run again, or before any build, without harm.
void FreeStateEntries() {
  delete StateNameList;
  StateNameList = nullptr;
}

void BuildStateNameList() {
  FreeStateEntries();
  StateNameList = new std::vector<TVmrStateEntry>();
  for (const TVmrStateEntry& state : kStates) AddStateEntry(state.Conditions, state.Name);
}
