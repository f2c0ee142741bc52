// How long a test waits for something a sound build does at once (a thread's or a timer's work,
// a window showing, another program starting or ending). A machine busy on every core, with
// Wine under it, stretches milliseconds into seconds, so a wait's bound is one that only a
// hang reaches: the test then fails, naming what it waited for, instead of holding its run
// until CTest's limit. Waits in which something must NOT happen are windows of their own size.
#pragma once

namespace test_support {

constexpr unsigned long kHangMs = 60000;

}  // namespace test_support
