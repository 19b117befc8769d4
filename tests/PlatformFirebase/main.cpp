#include <gtest/gtest.h>

#include "Firebase/PlatformFirebaseRegistration.h"
#include "Runtime/VXFRunningTestsHelper.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerPlatformFirebase();
  return RUN_ALL_TESTS();
}
