#include "Platform/UIKit/Host/UIApplicationMain.h"

#include <sys/prctl.h>

#include <iostream>
#include <string>
#include <vector>

#include "Platform/Runtime/EndingSignals.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/Host/HeadlessHost.h"

int UIApplicationMain(int argc, char* argv[], std::string_view principalClassName, std::string_view delegateClassName) {
  // The process's end by TERM, INT or HUP ends what must not outlive it
  // first (EndingSignals.h). It is also the reaper of its descendants'
  // orphans: the processes it starts (function keepers) leave it what they
  // cannot end themselves, which it ends (docs/platform.md, "Signals").
  EndingSignals::handle();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  FailureInjection::configureFromEnvironment();
  const std::vector<std::string> arguments(argv, argv + argc);
  HeadlessHost host(std::cout, std::cerr);
  return host.main(arguments, principalClassName, delegateClassName, std::cin);
}
