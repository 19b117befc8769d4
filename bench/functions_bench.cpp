// Awaited calls of an executable callable function through the client,
// from callWithObject: to its completion on the main loop (the process
// started by its keeper, its input written, its answer read and parsed, the
// process group reaped), printed as "name seconds" lines for
// functions_bench.py, which
// times Python's subprocess.run of the same executable beside it.
//
//   functions_bench N DIR
//
// Writes the echo function to DIR/bench/functions/echo and makes N calls
// one after another with the data {"amount": 5, "note": "bench"}; prints
// "calls" (the N calls) and "input" (the exact standard input a call
// writes, for the Python side to send the same).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

using Steady = std::chrono::steady_clock;

id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: functions_bench N DIR\n");
    return 2;
  }
  try {
    const int count = std::atoi(argv[1]);
    const std::filesystem::path folder = argv[2];
    registerPlatformFirebase();
    const std::filesystem::path functions = folder / "bench" / "functions";
    std::filesystem::create_directories(functions);
    std::ofstream(functions / "echo") << "#!/bin/sh\nprintf '{\"result\": '\ncat\nprintf '}'\n";
    std::filesystem::permissions(functions / "echo", std::filesystem::perms(0755));
    FIRApp::setBackendDirectory(folder.string());
    FIRApp::configureWithNameOptions(
        "bench", FIROptions::optionsWithPropertyListData(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>PROJECT_ID</key>"
                     "<string>bench</string></dict></plist>"));
    auto callable = FIRFunctions::functionsForApp(FIRApp::appNamed("bench"))->HTTPSCallableWithName("echo");
    id data = std::make_shared<NSDictionary>(
        std::vector<NSDictionary::Entry>{{text("amount"), NSNumber::numberWithInt(5)}, {text("note"), text("bench")}});
    int answered = 0;
    auto callOnce = [&] {
      bool done = false;
      callable->callWithObject(data, [&](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        if (error || !result || !result->data()) {
          std::fprintf(stderr, "the call failed: %s\n", error ? error->localizedDescription().c_str() : "no data");
          std::exit(1);
        }
        ++answered;
        done = true;
      });
      while (!done) {
        FunctionRunner::waitForRunning(10);
        RunLoop::main().runUntilIdle();
      }
    };
    callOnce();  // the first call opens what later calls reuse (the keeper among them)
    answered = 0;
    const auto start = Steady::now();
    for (int i = 0; i < count; ++i) callOnce();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    if (answered != count) return 1;
    std::printf("calls %.6f\n", seconds);
    std::printf("input %s\n",
                "{\"data\":{\"amount\":5,\"note\":\"bench\"},\"context\":{\"auth\":null,\"projectId\":"
                "\"bench\"}}");
    std::fflush(stdout);
    FunctionRunner::stopAll();
    std::_Exit(0);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "functions_bench: %s\n", error.what());
    return 1;
  }
}
