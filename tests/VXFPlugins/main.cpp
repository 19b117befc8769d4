#include <gtest/gtest.h>

#include "Platform/Foundation/Worker.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"
#include "VXFPlugins/VXFPluginsRegistration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFPlugins();
  registerVXFMethodsFoundation();  // as the app does, for the provider faces
  // The fetch's work runs at once; its blocks still wait for the main queue.
  Worker::setRunsInline(true);
  return RUN_ALL_TESTS();
}
