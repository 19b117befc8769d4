// Push delivery to a second process beside a plain database write seen by
// that process's listener, alternating in the same run.
//
// The receiving process runs the fixture app "backend-push" as the app
// does: its device token watches the inbox, and each message reaches the
// app delegate, which hands it to the push handler, whose foreground
// function sets the screen's labels. It also listens to "/bench". The
// sending process, on the same backend folder, either sets "/bench" (the
// anchor) or calls the send function for the topic the receiver is on (the
// push). Each latency runs from the sender's completion (the write durable,
// or the send's answer) to the receiver's handler having run (or its
// listener having been called), both read on CLOCK_MONOTONIC.
//
//   push_delivery_bench [ROUNDS [DIR]]
//
// prints both medians and 90th percentiles and the ratio of the medians.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFBackend/Helpers/BackendPushNotificationHandlerHelper.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"
#include "bench/FixtureApps.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProject = "push-demo";  // the fixture's project
constexpr const char* kTopic = "VXApplication_PUSH_news";

int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

/// One report of the receiver: a kind ('R' ready, 'S' the listener, 'P'
/// the handler) and when.
struct Report {
  char kind;
  int64_t at;
};

int reportFd = -1;

void report(char kind) {
  const Report r{kind, monotonicNanoseconds()};
  if (write(reportFd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(3);
}

/// As the app shell: a remote notification goes to the push handler.
class PushBenchDelegate : public NSObject {
  VX_OBJECT(PushBenchDelegate, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<PushBenchDelegate>& d) {
    d.method(
        "application:didReceiveRemoteNotification:fetchCompletionHandler:",
        +[](PushBenchDelegate*, Ref<UIApplication>, Ref<NSDictionary> userInfo, std::function<void(NSUInteger)> done) {
          BackendPushNotificationHandlerHelper::shared()->handlePushNotificationWhileAppIsForeground(userInfo);
          report('P');
          if (done) done(1);
        });
  }
};

void settle() {
  for (int round = 0; round < 4; ++round) {
    FIRApp::waitForDatabases();
    RunLoop::main().runUntilIdle();
  }
}

[[noreturn]] void runReceiver(const fs::path& dir) {
  registerVXFBackend();
  registerVXFVXViewUpdateFromVXVariableProtocol();
  objc::declareClasses<PushBenchDelegate>();
  NSFileManager::defaultManager()->setDataRoot((dir / "receiver").string());
  FIRApp::setBackendDirectory((dir / "Backend").string());
  auto delegate = std::make_shared<PushBenchDelegate>();
  UIApplication::sharedApplication()->setDelegate(delegate);

  auto application = ArchiveHelper().vxApplication(FixtureApps::text("backend-push"));
  VXApplication::setCurrent(application);
  auto window = std::make_shared<UIWindow>();
  window->initWithFrame(UIScreen::mainScreen()->bounds());
  application->loadApp(window);
  window->makeKeyAndVisible();

  // The device's token, on the topic the sender sends to.
  FIRMessaging::messaging()->setAPNSToken(NSData::dataWithBytes(std::string(32, '\x05')));
  FIRMessaging::messaging()->subscribeToTopic(kTopic);
  auto database = FIRApp::defaultApp()->database();
  bool first = true;
  database->observe(*DatabasePath::parse("/bench"), DatabaseQuery(), DatabaseEventType::Value,
                    [&first](const DatabaseEvent&) {
                      if (!first) report('S');
                      first = false;
                    });
  settle();
  report('R');
  RunLoop::main().run();
  _exit(0);
}

/// The receiver's next report, within 10 s.
Report nextReport(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  Report r{};
  if (poll(&waiting, 1, 10000) != 1 || read(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
    std::fprintf(stderr, "push_delivery_bench: the receiver did not report\n");
    std::exit(1);
  }
  return r;
}

/// Runs the sender's main loop until `done`.
template <class Done> void pump(Done done) {
  while (!done()) {
    FIRApp::waitForDatabases();
    RunLoop::main().runUntilIdle();
  }
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)))];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "push_delivery_bench";
  if (rounds < 1) {
    std::fprintf(stderr, "usage: %s [ROUNDS [DIR]]\n", argv[0]);
    return 2;
  }
  fs::remove_all(dir);
  fs::create_directories(dir);
  int reports[2];
  if (pipe(reports) != 0) return 1;
  // The receiver starts before this process makes any thread.
  const pid_t receiver = fork();
  if (receiver == 0) {
    close(reports[0]);
    reportFd = reports[1];
    runReceiver(dir);
  }
  close(reports[1]);
  registerPlatformFirebase();
  NSFileManager::defaultManager()->setDataRoot((dir / "sender").string());
  FIRApp::setBackendDirectory((dir / "Backend").string());
  FIRApp::configureWithNameOptions(FIRApp::DefaultAppName,
                                   FIROptions::optionsWithPropertyListData(
                                       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                                   "<dict><key>PROJECT_ID</key><string>") +
                                       kProject + "</string></dict></plist>"));
  auto database = FIRApp::defaultApp()->database();
  auto send = FIRFunctions::functions()->HTTPSCallableWithName("vxAppPush_requestSendPushNotification");
  const auto text = [](const char* t) -> id { return NSString::stringWithUTF8String(t); };
  const id request = NSDictionary::dictionaryWithObjectsForKeys(
      {text("T"), text("B"), text(kTopic), text("VXApplication_PUSH"), NSNumber::numberWithBool(true)},
      {text("title"), text("body"), text("topic_name"), text("appUniqueId"), text("liveServer")});
  if (nextReport(reports[0]).kind != 'R') return 1;

  std::vector<double> anchor, push;
  const auto measureSet = [&](int round) {
    bool done = false;
    int64_t completed = 0;
    database->set(*DatabasePath::parse("/bench"), DatabaseValue::number(round), [&](DatabaseResult result) {
      completed = monotonicNanoseconds();
      done = true;
      if (result) std::exit(1);
    });
    pump([&] { return done; });
    const Report seen = nextReport(reports[0]);
    if (seen.kind != 'S') std::exit(1);
    anchor.push_back(static_cast<double>(seen.at - completed) / 1e6);
  };
  const auto measurePush = [&] {
    bool done = false;
    int64_t completed = 0;
    send->callWithObject(request, [&](Ref<FIRHTTPSCallableResult>, Ref<NSError> error) {
      completed = monotonicNanoseconds();
      done = true;
      if (error) {
        std::fprintf(stderr, "push_delivery_bench: the send failed: %s\n", error->localizedDescription().c_str());
        std::exit(1);
      }
    });
    pump([&] { return done; });
    const Report handled = nextReport(reports[0]);
    if (handled.kind != 'P') std::exit(1);
    push.push_back(static_cast<double>(handled.at - completed) / 1e6);
  };
  for (int round = 0; round < rounds; ++round) {
    // Alternating which goes first; a pause lets the receiver's own
    // writes (the inbox marks) finish between the two.
    if (round % 2 == 0) measureSet(round);
    else measurePush();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (round % 2 == 0) measurePush();
    else measureSet(round);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(receiver, SIGTERM);
  int status = 0;
  waitpid(receiver, &status, 0);
  const double anchorMedian = percentile(anchor, 0.5), pushMedian = percentile(push, 0.5);
  std::printf("rounds %d\n", rounds);
  std::printf("listener sees a set:   p50 %.2f ms  p90 %.2f ms\n", anchorMedian, percentile(anchor, 0.9));
  std::printf("push reaches handler:  p50 %.2f ms  p90 %.2f ms\n", pushMedian, percentile(push, 0.9));
  std::printf("ratio of the medians:  %.2f\n", pushMedian / anchorMedian);
  fs::remove_all(dir);
  return 0;
}
