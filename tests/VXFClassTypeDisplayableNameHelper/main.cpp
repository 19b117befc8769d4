/*
 * Runs the registered Google Test cases after marking the process as running tests and registering
 * the backend and the displayable-name helper.
 */
#include <gtest/gtest.h>

#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFBackend();
  registerVXFClassTypeDisplayableNameHelper();
  return RUN_ALL_TESTS();
}
