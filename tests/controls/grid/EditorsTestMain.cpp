// The editor controls' tests start the rendering library (the theme binding) and the unit
// of the Unicode controls as the programs do.
#include <gtest/gtest.h>

#include "KsgUni.h"
#include "RenderLibrary.h"
#include "test_process.h"

int main(int argc, char** argv) {
  test_support::PrepareTestProcess();
  testing::InitGoogleTest(&argc, argv);
  StartRenderLibrary();
  StartUnicodeControls();
  const int result = RUN_ALL_TESTS();
  EndUnicodeControls();
  StopRenderLibrary();
  return result;
}
