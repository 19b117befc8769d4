// The app: registers the libraries, then hands the process to the headless
// host with the app's delegate class. The backend is loaded only for an
// application that has a backend project (BackendLoader).
#include "AppDelegatePlayer.h"
#include "BackendLoader.h"
#include "Runtime/ClassDeclaration.h"
#include "UIKit/UIApplicationMain.h"
#include "VXFClassTypeDisplayableNameHelperRegistration.h"
#include "VXFCoreRegistration.h"
#include "VXFMethodsFoundationRegistration.h"
#include "VXFPluginsRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

int main(int argc, char* argv[]) {
  registerVXFCore();
  BackendLoader::install();
  registerVXFMethodsFoundation();
  registerVXFPlugins();
  registerVXFClassTypeDisplayableNameHelper();
  registerVXFVXViewUpdateFromVXVariableProtocol();
  objc::declareClasses<AppDelegate>();
  return UIApplicationMain(argc, argv, "", "Zendry_Export.AppDelegate");
}
