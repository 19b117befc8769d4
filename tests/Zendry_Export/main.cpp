#include <gtest/gtest.h>

#include "AppDelegatePlayer.h"
#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFCoreRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFCore();
  AppDelegate::registerRuntimeInterface();
  return RUN_ALL_TESTS();
}
