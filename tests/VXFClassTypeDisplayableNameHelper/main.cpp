#include <gtest/gtest.h>

#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFClassTypeDisplayableNameHelperRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFClassTypeDisplayableNameHelper();
  return RUN_ALL_TESTS();
}
