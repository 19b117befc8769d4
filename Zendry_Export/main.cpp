// The app: registers the libraries, then hands the process to the headless
// host with the app's delegate class. The backend is loaded only for an
// application that has a backend project (BackendLoader). Once the host is
// done (the app told it terminates, its work finished and its data saved),
// the process ends without tearing the app down: the system takes the
// memory back. With the one option --print-runtime-faces it prints the
// catalogue of runtime faces instead (the backend's classes included).
// Before anything opens a file, a standard descriptor left closed gets a
// stand-in (StandardDescriptors), so that no file or pipe of the app takes
// its number.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ProcessExit.h"
#include "Platform/Runtime/StandardDescriptors.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "Platform/UIKit/Host/HostOutput.h"
#include "Platform/UIKit/Host/UIApplicationMain.h"
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"
#include "VXFPlugins/VXFPluginsRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"
#include "Zendry_Export/AppDelegatePlayer.h"
#include "Zendry_Export/BackendLoader.h"
#include "Zendry_Export/RuntimeFaces.h"

int main(int argc, char* argv[]) {
  StandardDescriptors::fillClosed();
  registerVXFCore();
  BackendLoader::install();
  registerVXFMethodsFoundation();
  registerVXFPlugins();
  registerVXFClassTypeDisplayableNameHelper();
  registerVXFVXViewUpdateFromVXVariableProtocol();
  objc::declareClasses<AppDelegate>();
  // --help lists it; given with other options it is refused there.
  HeadlessHostExtensions::addSwitch(
      RuntimeFaces::kOption,
      [] {
        throw std::invalid_argument(std::string(RuntimeFaces::kOption) +
                                    " is given alone: it prints the catalogue and runs no app");
      },
      "  --print-runtime-faces     print the catalogue of what every class shows the\n"
      "                            runtime (Markdown, docs/runtime-faces.md) and\n"
      "                            exit; given alone");
  if (argc == 2 && std::strcmp(argv[1], RuntimeFaces::kOption) == 0) {
    BackendLoader::load();
    // Printed whole or told, as the host's output is (HostOutput).
    HostOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    RuntimeFaces::print(out);
    if (output.finish()) return 0;
    std::cerr << "error: " << HostOutput::failureOf(out) << "\n";
    return 1;
  }
  exitWithoutTeardown(UIApplicationMain(argc, argv, "", "Zendry_Export.AppDelegate"));
}
