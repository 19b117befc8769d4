/*
 * Runs all Platform Firebase tests with the running-tests flag set and the library's registration
 * done first.
 */
#include <gtest/gtest.h>

#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerPlatformFirebase();
  return RUN_ALL_TESTS();
}
