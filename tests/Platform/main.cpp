/*
 * Runs the linked Google Test tests after setting the running-tests flag and registering the
 * platform.
 */
#include <gtest/gtest.h>

#include "Platform/PlatformRegistration.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerPlatform();
  return RUN_ALL_TESTS();
}
