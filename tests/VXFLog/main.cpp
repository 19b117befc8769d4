/*
 * Starts Google Test, registers the platform, then runs every test.
 */
#include <gtest/gtest.h>

#include "Platform/PlatformRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  registerPlatform();
  return RUN_ALL_TESTS();
}
