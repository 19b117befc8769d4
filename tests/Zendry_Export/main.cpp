/*
 * Prepares the test binary by parsing Google Test arguments, setting the running-tests flag, and
 * registering the core and the app delegate class before running all tests.
 */
#include <gtest/gtest.h>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "Zendry_Export/AppDelegatePlayer.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFCore();
  objc::declareClasses<AppDelegate>();
  return RUN_ALL_TESTS();
}
