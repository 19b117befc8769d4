#include <gtest/gtest.h>

#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFClassTypeDisplayableNameHelper();
  return RUN_ALL_TESTS();
}
