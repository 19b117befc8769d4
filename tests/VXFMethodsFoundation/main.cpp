/*
 * Starts the test binary: marks the process as under test, registers the foundation methods, then
 * runs every test.
 */
#include <gtest/gtest.h>

#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFMethodsFoundation();
  return RUN_ALL_TESTS();
}
