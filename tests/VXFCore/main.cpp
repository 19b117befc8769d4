#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"
#include "tests/VXFCore/TestSupport.h"

namespace {
std::vector<ObjCClass*> libraryClasses;
}

const std::vector<ObjCClass*>& classesOfTheLibraries() { return libraryClasses; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VXFRunningTestsHelper::setRunningTests(true);
  registerVXFCore();
  // Bound views are updated through their conformances, as in the app.
  registerVXFVXViewUpdateFromVXVariableProtocol();
  libraryClasses = objc::registeredClasses();
  // The main bundle is a folder of the test run's own (it need not exist), so
  // an app bundle that happens to sit beside the test binary changes nothing.
  const char* tmp = std::getenv("VX_TEST_TMP");
  auto root = tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
  NSBundle::setMainBundlePath((root / ("main-bundle-" + std::to_string(::getpid()))).string());
  return RUN_ALL_TESTS();
}
