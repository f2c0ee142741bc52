// The width the grid editors' sample gives its date-and-time pickers, shared with the test
// that holds such a picker to showing its whole date beside its time.
#pragma once

inline constexpr int kSampleDateTimePickerWidth = 200;
