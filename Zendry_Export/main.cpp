// The app: registers the libraries, then hands the process to the headless
// host with the app's delegate class. With the one option
// --print-runtime-faces it prints the catalogue of runtime faces instead.
#include <cstring>
#include <iostream>

#include "AppDelegatePlayer.h"
#include "RuntimeFaces.h"
#include "Runtime/ClassDeclaration.h"
#include "UIKit/UIApplicationMain.h"
#include "VXFBackendRegistration.h"
#include "VXFClassTypeDisplayableNameHelperRegistration.h"
#include "VXFCoreRegistration.h"
#include "VXFMethodsFoundationRegistration.h"
#include "VXFPluginsRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

int main(int argc, char* argv[]) {
  registerVXFCore();
  registerVXFBackend();
  registerVXFMethodsFoundation();
  registerVXFPlugins();
  registerVXFClassTypeDisplayableNameHelper();
  registerVXFVXViewUpdateFromVXVariableProtocol();
  objc::declareClasses<AppDelegate>();
  if (argc == 2 && std::strcmp(argv[1], RuntimeFaces::kOption) == 0) {
    RuntimeFaces::print(std::cout);
    return std::cout.flush() ? 0 : 1;
  }
  return UIApplicationMain(argc, argv, "", "Zendry_Export.AppDelegate");
}
