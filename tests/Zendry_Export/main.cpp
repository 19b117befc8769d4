#include <gtest/gtest.h>

#include "AppDelegatePlayer.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFCoreRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFCore();
  objc::declareClasses<AppDelegate>();
  return RUN_ALL_TESTS();
}
