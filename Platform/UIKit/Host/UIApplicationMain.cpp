#include "Platform/UIKit/Host/UIApplicationMain.h"

#include <iostream>
#include <string>
#include <vector>

#include "Platform/UIKit/Host/HeadlessHost.h"

int UIApplicationMain(int argc, char* argv[], std::string_view principalClassName, std::string_view delegateClassName) {
  const std::vector<std::string> arguments(argv, argv + argc);
  HeadlessHost host(std::cout, std::cerr);
  return host.main(arguments, principalClassName, delegateClassName, std::cin);
}
