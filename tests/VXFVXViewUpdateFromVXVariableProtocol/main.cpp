#include <gtest/gtest.h>

#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFVXViewUpdateFromVXVariableProtocol();
  return RUN_ALL_TESTS();
}
