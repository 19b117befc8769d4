// The app: registers the libraries, then hands the process to the headless
// host with the app's delegate class.
#include "AppDelegatePlayer.h"
#include "Runtime/ClassDeclaration.h"
#include "UIKit/Host/UIApplicationMain.h"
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
  return UIApplicationMain(argc, argv, "", "Zendry_Export.AppDelegate");
}
