#include <gtest/gtest.h>

#include "VXFCoreRegistration.h"
#include "Runtime/VXFRunningTestsHelper.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFCore();
  return RUN_ALL_TESTS();
}
