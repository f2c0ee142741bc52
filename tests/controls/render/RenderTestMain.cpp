// The rendering tests start and stop the library as the programs do.
#include <gtest/gtest.h>

#include "RenderLibrary.h"
#include "test_process.h"

int main(int argc, char** argv) {
  test_support::PrepareTestProcess();
  testing::InitGoogleTest(&argc, argv);
  StartRenderLibrary();
  int result = RUN_ALL_TESTS();
  StopRenderLibrary();
  return result;
}
