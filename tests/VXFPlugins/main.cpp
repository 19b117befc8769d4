#include <gtest/gtest.h>

#include "Foundation/Worker.h"
#include "Runtime/VXFRunningTestsHelper.h"
#include "VXFPluginsRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFPlugins();
  // The fetch's work runs at once; its blocks still wait for the main queue.
  Worker::setRunsInline(true);
  return RUN_ALL_TESTS();
}
