#include "Platform/UIKit/Host/UIApplicationMain.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "Platform/Runtime/EndingSignals.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/StandardDescriptors.h"
#include "Platform/UIKit/Host/HeadlessHost.h"
#include "Platform/UIKit/Host/HostOutput.h"

int UIApplicationMain(int argc, char* argv[], std::string_view principalClassName, std::string_view delegateClassName) {
  // A standard descriptor left closed gets its stand-in before the pipe
  // below could take its number (done first in main; a later call changes
  // nothing).
  StandardDescriptors::fillClosed();
  // The process's end by TERM, INT or HUP ends what must not outlive it
  // first (EndingSignals.h). It is also the reaper of its descendants'
  // orphans: the processes it starts (function keepers) leave it what they
  // cannot end themselves, which it ends (docs/platform.md, "Signals").
  EndingSignals::handle();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  FailureInjection::configureFromEnvironment();
  const std::vector<std::string> arguments(argv, argv + argc);
  // Standard output is written through a buffer of the host's own, every
  // write checked (HostOutput).
  HostOutput output(STDOUT_FILENO);
  std::streambuf* const former = std::cout.rdbuf(&output);
  int status = 0;
  {
    HeadlessHost host(std::cout, std::cerr);
    status = host.main(arguments, principalClassName, delegateClassName, std::cin);
  }
  // The host told a failed write when it met it; one that only the close
  // reports is told here.
  const bool failedBefore = !output.error().empty();
  if (!output.finish()) {
    if (!failedBefore) std::cerr << "error: " << HostOutput::failureOf(std::cout) << "\n";
    if (status == HeadlessHost::ExitSuccess) status = HeadlessHost::ExitFailure;
  }
  std::cout.rdbuf(former);
  return status;
}
