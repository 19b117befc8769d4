/*
 * Marks the run as tests and registers this module's classes before running every Google Test case
 * in the binary.
 */
#include <gtest/gtest.h>

#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFVXViewUpdateFromVXVariableProtocol();
  return RUN_ALL_TESTS();
}
