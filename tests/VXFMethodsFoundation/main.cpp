#include <gtest/gtest.h>

#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFMethodsFoundationRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFMethodsFoundation();
  return RUN_ALL_TESTS();
}
