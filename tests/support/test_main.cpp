// The main of the test programs that need none of their own.
#include <gtest/gtest.h>

#include "test_process.h"

int main(int argc, char** argv) {
  test_support::PrepareTestProcess();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
