// The toolbar tests start the libraries they use as the programs do: rendering, then the
// toolbar unit.
#include <gtest/gtest.h>

#include "KsqToolBarUnit.h"
#include "RenderLibrary.h"
#include "test_process.h"

int main(int argc, char** argv) {
  test_support::PrepareTestProcess();
  testing::InitGoogleTest(&argc, argv);
  StartRenderLibrary();
  StartKsqToolBarUnit();
  int result = RUN_ALL_TESTS();
  StopRenderLibrary();
  return result;
}
