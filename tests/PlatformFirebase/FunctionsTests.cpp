// Callable functions on the embedded backend: executables in the project's
// functions folder (their answers, their limits, their process groups), the
// built-ins, and the client classes through the runtime.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionKeeper.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Firebase/Functions/ProcessChildren.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace FunctionsTests {

namespace fs = std::filesystem;

namespace {

// The project of the fixture's app and of every request; echoing functions report it as
// "projectId".
constexpr const char* Project = "fn-project";

// Wraps a std::string in an NSString.
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// A dictionary object built from its entries.
id dictionary(std::vector<NSDictionary::Entry> entries) { return std::make_shared<NSDictionary>(std::move(entries)); }

std::string jsonOf(const id& object) {
  if (!object) return "<none>";
  return NSJSONSerialization::dataWithJSONObject(
             object, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("<not JSON>");
}

// kill with a negative pid and signal 0 probes the whole process group; failing with ESRCH means
// no process of the group is left.
bool groupIsGone(pid_t group) { return ::kill(-group, 0) == -1 && errno == ESRCH; }

/// The pid a function wrote to the file, once it is there (at most 20 s of
/// real time); 0 when it never is.
pid_t pidOnceWritten(const fs::path& file) {
  // A real-time limit from the steady clock, since the run loop's manual clock does not move on
  // its own.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (; std::chrono::steady_clock::now() < limit; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Read only once the trailing newline is there, so a half-written pid is never parsed.
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stol(text));
  }
  return 0;
}

/// What a call answered.
struct Answer {
  bool called = false;
  // Stays empty on an error, as status and message do on success.
  std::string data;  // the result's data as JSON; "<none>" for none
  std::string status;
  std::string message;
};

// Each test gets a fresh app, "functions-app", whose backend lives in the test's folder; the test
// drives the main loop itself through ManualMainLoop.
class FunctionsTest : public ::testing::Test {
 protected:
  FunctionsTest() {
    // Calls are reachable by default; the client test turns this off for one call.
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    // The backend directory is the test's folder, from which functionsFolder derives the project's
    // functions folder.
    FIRApp::setBackendDirectory(folder.path.string());
    // Created first, since writeFunction writes straight into it.
    fs::create_directories(functionsFolder());
    FIRApp::configureWithNameOptions(
        "functions-app",
        FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                                "<dict><key>PROJECT_ID</key><string>" +
                                                std::string(Project) + "</string></dict></plist>"));
  }
  ~FunctionsTest() override {
    // Kills any function still running before the apps are reset, so no process outlives the test.
    FunctionRunner::stopAll();
    FIRApp::waitForDatabases();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    // Restores reachability even when a test failed while it was turned off.
    NetworkReachability::setReachable(true);
  }

  // The same folder the runner looks in for this project's functions.
  fs::path functionsFolder() const { return FunctionRunner::functionsFolder(folder.path.string(), Project); }

  /// A shell script function.
  void writeFunction(const std::string& name, const std::string& body, fs::perms mode = fs::perms(0755)) const {
    // A shell script written into the functions folder, executable by default; passing 0644 makes
    // a file the runner must not run.
    const fs::path file = functionsFolder() / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, mode);
  }
  /// A function answering a fixed standard output, then exiting with `status`.
  void writeAnswering(const std::string& name, const std::string& output, int status = 0) const {
    // Reads and drops the request on standard input, then prints the output verbatim through a
    // quoted here-document, so characters such as $ stay literal, and exits with `status`; for
    // example output {"result": 7} with status 0 answers 7.
    writeFunction(name, "cat > /dev/null\ncat <<'ANSWER'\n" + output + "\nANSWER\nexit " + std::to_string(status));
  }

  /// Lets running functions, the databases and the main loop finish.
  static void settle() {
    // Four rounds, because an answer delivered on the main loop can start more work for the runner
    // or the databases; a final idle run delivers what the last round left.
    for (int round = 0; round < 4; ++round) {
      RunLoop::main().runUntilIdle();
      FunctionRunner::waitForRunning(20);
      FIRApp::waitForDatabases();
    }
    RunLoop::main().runUntilIdle();
  }

  // Captures the Answer by reference, so the caller's Answer must stay alive until the call has
  // answered or been dropped.
  static FunctionRunner::Reply recorder(Answer& answer) {
    return [&answer](FunctionRunner::Answer outcome) {
      answer.called = true;
      // The outcome holds either a FunctionError or the result; an error fills status and message,
      // a result fills data as JSON.
      if (auto* error = std::get_if<FunctionError>(&outcome)) {
        answer.status = error->status;
        answer.message = error->message;
      } else {
        answer.data = jsonOf(std::get<id>(outcome));
      }
    };
  }
  // The data is JSON text, "null" by default; no uid means no signed-in caller, which the
  // functions see as "auth": null.
  FunctionRunner::Request request(const std::string& name, const std::string& data = "null") const {
    return {folder.path.string(), Project, name, data, std::nullopt, nullptr};
  }
  /// Runs a call through the runner and waits for its answer.
  Answer run(const std::string& name, const std::string& data = "null") const {
    Answer answer;
    FunctionRunner::call(request(name, data), recorder(answer));
    // The runner answers later, never inside call(), so the answer must still be missing here.
    EXPECT_FALSE(answer.called) << "an answer inside the call";
    settle();
    EXPECT_TRUE(answer.called) << name;
    return answer;
  }

  /// Calls through the client classes and waits for the completion.
  static Answer callClient(const std::string& name, const id& data, Ref<NSError>* errorOut = nullptr) {
    Answer answer;
    Ref<FIRFunctions> functions = objc::send<Ref<FIRFunctions>>(FIRFunctions::staticClass()->self(),
                                                                "functionsForApp:", FIRApp::appNamed("functions-app"));
    auto callable = objc::send<Ref<FIRHTTPSCallable>>(functions, "HTTPSCallableWithName:", name);
    objc::send<void>(callable, "callWithObject:completion:", data,
                     NSBlock::make([&answer, errorOut](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
                       answer.called = true;
                       if (error) {
                         EXPECT_EQ(error->domain(), FIRFunctions::ErrorDomain);
                         answer.status =
                             FIRFunctions::statusOfCode(static_cast<FIRFunctions::ErrorCode>(error->code()));
                         answer.message = error->localizedDescription();
                         if (errorOut) *errorOut = error;
                       } else {
                         // The result's value, read through its "data" selector.
                         answer.data = jsonOf(objc::send<id>(result, "data"));
                       }
                     }));
    EXPECT_FALSE(answer.called) << "a completion inside the call";
    settle();
    EXPECT_TRUE(answer.called) << name;
    return answer;
  }

  // Named "functions"; the backend directory set in the constructor points at it.
  ScopedTestFolder folder{"functions"};
  // Its clock is the one the time-outs run on, advanced by hand in the time-out test.
  ManualMainLoop loop;
};

}  // namespace

// A function's standard output decides the answer: "result" gives data, "error" with a known
// status gives that status, and anything else, or a non-zero exit, gives INTERNAL.
TEST_F(FunctionsTest, StandardOutputIsTheAnswer) {
  struct Case {
    const char* output;
    int exitStatus;
    const char* data;     // expected data, or "" for an error
    const char* status;   // expected status of an error
    const char* message;  // a part of the error's message
  };
  // A "result" of null answers no data; an error with a known status holds even with exit status
  // 1, while a result with exit status 2 fails; an unknown status, a plain-text error, non-JSON
  // output, an object with neither key and an array all become INTERNAL.
  const Case cases[] = {
      {R"({"result": {"a": [1, 2], "b": "x"}})", 0, R"({"a":[1,2],"b":"x"})", "", ""},
      {R"({"result": {}})", 0, "{}", "", ""},
      {R"({"result": null})", 0, "<none>", "", ""},
      {R"({"result": 7})", 0, "7", "", ""},
      {R"({"error": {"status": "PERMISSION_DENIED", "message": "not yours"}})", 0, "", "PERMISSION_DENIED",
       "not yours"},
      {R"({"error": {"status": "FAILED_PRECONDITION", "message": "later"}})", 1, "", "FAILED_PRECONDITION", "later"},
      {R"({"error": {"status": "NO_SUCH_STATUS", "message": "x"}})", 0, "", "INTERNAL", "without a known status"},
      {R"({"error": "plain text"})", 0, "", "INTERNAL", "without a known status"},
      {"not json at all", 0, "", "INTERNAL", "answered neither"},
      {R"({"other": 1})", 0, "", "INTERNAL", "answered neither"},
      {R"([1, 2])", 0, "", "INTERNAL", "answered neither"},
      {"", 3, "", "INTERNAL", "exited with status 3"},
      {R"({"result": 1})", 2, "", "INTERNAL", "exited with status 2"},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case gets its own script, answer0 to answer12.
    const std::string name = "answer" + std::to_string(index++);
    writeAnswering(name, c.output, c.exitStatus);
    const Answer answer = run(name);
    // An empty expected data string marks an error case, whose message is matched by a part only.
    if (*c.data) {
      EXPECT_EQ(answer.data, c.data) << c.output;
      EXPECT_EQ(answer.status, "") << c.output;
    } else {
      EXPECT_EQ(answer.status, c.status) << c.output;
      EXPECT_NE(answer.message.find(c.message), std::string::npos) << c.output << ": " << answer.message;
    }
  }
  // Every call has ended, so no function process is counted as running.
  EXPECT_EQ(FunctionRunner::runningCount(), 0U);
}

TEST_F(FunctionsTest, TheFunctionReadsItsDataAndContextInItsOwnFolderWithAReducedEnvironment) {
  // Wraps its whole standard input as the result, so the answer shows exactly what the runner
  // sends: the context and the data.
  writeFunction("echo", "printf '{\"result\": '; cat; printf '}'");
  Answer answer;
  FunctionRunner::Request call = request("echo", R"({"amount":5,"tags":["a"]})");
  call.uid = "user-1";
  FunctionRunner::call(call, recorder(answer));
  settle();
  // The uid appears as the context's auth.uid, beside the project id and the data as given.
  EXPECT_EQ(answer.data,
            R"({"context":{"auth":{"uid":"user-1"},"projectId":"fn-project"},"data":{"amount":5,"tags":["a"]}})");
  // Without a uid the auth is null, and the default data is null.
  EXPECT_EQ(run("echo").data, R"({"context":{"auth":null,"projectId":"fn-project"},"data":null})");

  ::setenv("ZENDRY_FUNCTION_TEST", "kept", 1);
  ::setenv("SECRET_FUNCTION_TEST", "dropped", 1);
  // Prints the names of its environment, sorted and space-separated, and its working folder with
  // links resolved.
  writeFunction("environment", R"SH(cat > /dev/null
printf '{"result": {"names": "%s", "folder": "%s"}}' "$(env | cut -d= -f1 | sort | tr '\n' ' ')" "$(pwd -P)")SH");
  const Answer environment = run("environment");
  ::unsetenv("ZENDRY_FUNCTION_TEST");
  ::unsetenv("SECRET_FUNCTION_TEST");
  id parsed = NSJSONSerialization::JSONObjectWithData(environment.data);
  auto* fields = dynamic_cast<NSDictionary*>(parsed.get());
  ASSERT_TRUE(fields) << environment.data << environment.message;
  const std::string names = fields->objectForKey("names")->description();
  // The variable named with this prefix reaches the function, as does PATH; SECRET_FUNCTION_TEST
  // and HOME do not.
  EXPECT_NE(names.find("ZENDRY_FUNCTION_TEST "), std::string::npos) << names;
  EXPECT_NE(names.find("PATH "), std::string::npos) << names;
  EXPECT_EQ(names.find("SECRET_FUNCTION_TEST"), std::string::npos) << names;
  EXPECT_EQ(names.find("HOME "), std::string::npos) << names;
  // The function runs in the functions folder; comparing canonical paths matches the link-free
  // output of pwd -P.
  EXPECT_EQ(fields->objectForKey("folder")->description(), fs::canonical(functionsFolder()).string());
}

// Reads the SigIgn and SigBlk masks of its own shell from /proc; both all zero means no signal is
// ignored or blocked, whatever this test process has set.
TEST_F(FunctionsTest, AFunctionStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  // Its masks of ignored and blocked signals, as the system shows them.
  writeFunction("signals",
                "cat > /dev/null\nwhile read -r key value; do case $key in SigIgn:|SigBlk:) masks=\"$masks$key$value "
                "\";; esac; done < /proc/$$/status\necho \"{\\\"result\\\": \\\"$masks\\\"}\"");
  const Answer answer = run("signals");
  EXPECT_EQ(answer.status, "") << answer.message;
  // Both masks must be all zeros, with the trailing space the script adds.
  EXPECT_EQ(answer.data, "\"SigBlk:0000000000000000 SigIgn:0000000000000000 \"");
}

// Each line the function writes to standard error shows up on ours behind "function noisy: ", even
// the last one that had no line end.
TEST_F(FunctionsTest, StandardErrorGoesToOursUnderTheFunctionsName) {
  writeFunction("noisy", "cat > /dev/null\necho 'first line' >&2\nprintf 'second' >&2\necho '{\"result\": 1}'");
  ::testing::internal::CaptureStderr();
  const Answer answer = run("noisy");
  // Only the captured error output is checked; the answer still comes from standard output.
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer.data, "1");
  EXPECT_NE(errors.find("function noisy: first line\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("function noisy: second\n"), std::string::npos) << errors;
}

// The name is checked before any path is built from it; the script one level up would answer
// "escaped" if a name such as "../escape" reached it.
TEST_F(FunctionsTest, NamesOutsideTheAllowedSetAreNotFoundWithoutLookingAtFiles) {
  // An executable one level up that a path made of the name would reach.
  std::ofstream(functionsFolder().parent_path() / "escape") << "#!/bin/sh\necho '{\"result\": \"escaped\"}'\n";
  fs::permissions(functionsFolder().parent_path() / "escape", fs::perms(0755));
  // Empty, path-like, dotted, spaced and non-ASCII names, a name in the form of a settings file,
  // and a 64-character name are all NOT_FOUND, with no data.
  for (const std::string& name : std::vector<std::string>{"", "../escape", "a/b", "..", ".", "a b", "n\xc3\xa4me",
                                                          "x.json", std::string(64, 'a')}) {
    const Answer answer = run(name);
    EXPECT_EQ(answer.status, "NOT_FOUND") << name;
    EXPECT_EQ(answer.data, "") << name;
  }
  // 63 characters is still allowed, one fewer than the 64 refused above.
  writeAnswering(std::string(63, 'a'), R"({"result": "longest"})");
  EXPECT_EQ(run(std::string(63, 'a')).data, "\"longest\"");
  // Mixed case letters, an underscore, a dash and a digit are all allowed.
  writeAnswering("Mixed_Case-1", R"({"result": "ok"})");
  EXPECT_EQ(run("Mixed_Case-1").data, "\"ok\"");
}

TEST_F(FunctionsTest, OnlyAnExecutableRegularFileRunsElseABuiltInElseNotFound) {
  writeAnswering("plain", R"({"result": "ran"})");
  // Without execute permission the script does not run: NOT_FOUND, not its answer.
  fs::permissions(functionsFolder() / "plain", fs::perms(0644));
  EXPECT_EQ(run("plain").status, "NOT_FOUND");
  // A folder is not a regular file, so it cannot be a function either.
  fs::create_directories(functionsFolder() / "folder");
  EXPECT_EQ(run("folder").status, "NOT_FOUND");
  EXPECT_EQ(run("missing").status, "NOT_FOUND");
  // An executable the system cannot start.
  std::ofstream(functionsFolder() / "garbage") << "not a program";
  fs::permissions(functionsFolder() / "garbage", fs::perms(0755));
  const Answer garbage = run("garbage");
  EXPECT_EQ(garbage.status, "INTERNAL");
  EXPECT_NE(garbage.message.find("cannot be started"), std::string::npos) << garbage.message;

  // The built-in answers twice; only the first answer reaches the caller.
  FunctionBuiltins::registerBuiltin("builtinEcho", [](const FunctionCall& call, const FunctionReply& reply) {
    reply(DatabaseValue::object({{"got", call.data}, {"project", DatabaseValue::string(call.projectId)}}));
    reply(FunctionError{"INTERNAL", "a second answer is dropped"});
  });
  // The data text reaches the built-in parsed, and the project comes from the request.
  EXPECT_EQ(run("builtinEcho", R"({"n": 1})").data, R"({"got":{"n":1},"project":"fn-project"})");
  // An executable of the same name comes first.
  writeAnswering("builtinEcho", R"({"result": "executable"})");
  // An executable of the same name is run in place of the built-in.
  EXPECT_EQ(run("builtinEcho").data, "\"executable\"");
  // A non-executable file does not hide the built-in.
  fs::permissions(functionsFolder() / "builtinEcho", fs::perms(0644));
  // Once the file loses its execute permission the built-in runs again, with the default null
  // data.
  EXPECT_EQ(run("builtinEcho").data, R"({"got":null,"project":"fn-project"})");
}

TEST_F(FunctionsTest, OutputPastTenMegabytesFailsTheCallAndEndsTheProcess) {
  // 11,000,000 bytes is over 10 MB (10 × 1024 × 1024 = 10,485,760), and the sleep keeps the script
  // alive, so only the runner's limit can end it.
  writeFunction("flood", "cat > /dev/null\nhead -c 11000000 /dev/zero\nsleep 100");
  Answer answer;
  // The handle of the running call, from which its process group is read.
  auto process = FunctionRunner::call(request("flood"), recorder(answer));
  ASSERT_TRUE(process);
  settle();
  EXPECT_EQ(answer.status, "INTERNAL");
  EXPECT_NE(answer.message.find("more than 10 MB"), std::string::npos) << answer.message;
  // The whole group, the sleeping shell included, has been killed.
  EXPECT_TRUE(groupIsGone(process->processGroup()));

  // Exactly 10 MB is still an answer (it is not JSON here, so INTERNAL, but not the size's).
  writeFunction("full", "cat > /dev/null\nhead -c 10485760 /dev/zero");
  const Answer full = run("full");
  EXPECT_EQ(full.status, "INTERNAL");
  EXPECT_EQ(full.message.find("10 MB"), std::string::npos) << full.message;
}

TEST_F(FunctionsTest, TheTimeOutOnTheRunLoopsClockKillsTheWholeGroup) {
  // The shell waits on a child of its own: two processes in the group.
  writeFunction("slow", "cat > /dev/null\nsleep 100 &\nwait");
  // The settings file beside the script sets a 5-second time-out.
  std::ofstream(functionsFolder() / "slow.json") << R"({"timeoutSeconds": 5})";
  Answer answer;
  auto process = FunctionRunner::call(request("slow"), recorder(answer));
  ASSERT_TRUE(process);
  const pid_t group = process->processGroup();
  ASSERT_GT(group, 0);

  // 4.5 seconds on the manual clock is short of 5, so the call is still running with no answer.
  loop.clock->advance(4.5);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(FunctionRunner::runningCount(), 1U);
  EXPECT_FALSE(answer.called);
  // kill with signal 0 on the negative group succeeds while any process of the group remains.
  EXPECT_EQ(::kill(-group, 0), 0) << "the function runs until its time-out";

  // Now 5.5 seconds, past the time-out: the runner kills the group and answers DEADLINE_EXCEEDED.
  loop.clock->advance(1);
  settle();
  EXPECT_TRUE(answer.called);
  EXPECT_EQ(answer.status, "DEADLINE_EXCEEDED");
  EXPECT_NE(answer.message.find("within 5 seconds"), std::string::npos) << answer.message;
  EXPECT_TRUE(groupIsGone(group));
  EXPECT_EQ(FunctionRunner::runningCount(), 0U);
}

// The time-out comes from "<name>.json"; only a positive number is taken, so a missing or broken
// file, 0, a negative number and the string "9" all give 60.
TEST_F(FunctionsTest, TimeOutsComeFromTheSettingsFileElseSixtySeconds) {
  const struct {
    const char* settings;
    double seconds;
  } cases[] = {
      {nullptr, 60},
      {R"({"timeoutSeconds": 2.5})", 2.5},
      {R"({"timeoutSeconds": 0})", 60},
      {R"({"timeoutSeconds": "9"})", 60},
      {"broken", 60},
      {R"({"timeoutSeconds": -3})", 60},
  };
  ::testing::internal::CaptureStderr();
  // Whatever the reads print to standard error is captured and thrown away.
  for (const auto& c : cases) {
    // Removed first, so the case without settings finds no file left over from the one before.
    fs::remove(functionsFolder() / "f.json");
    if (c.settings) std::ofstream(functionsFolder() / "f.json") << c.settings;
    // Read straight from the settings file, with no function started.
    EXPECT_EQ(FunctionRunner::timeoutSeconds(functionsFolder(), "f"), c.seconds) << (c.settings ? c.settings : "none");
  }
  ::testing::internal::GetCapturedStderr();
}

TEST_F(FunctionsTest, WhatAFunctionLeavesRunningEndsWithItAndCancellingEndsTheGroup) {
  // The script answers while a background sleep of its group still runs; that sleep has to end
  // with the call.
  writeFunction("leaver", "cat > /dev/null\nsleep 100 &\necho '{\"result\": \"done\"}'");
  Answer answer;
  auto process = FunctionRunner::call(request("leaver"), recorder(answer));
  ASSERT_TRUE(process);
  settle();
  EXPECT_EQ(answer.data, "\"done\"");
  // After the answer nothing of the function's group is left.
  EXPECT_TRUE(groupIsGone(process->processGroup()));

  // This script does not read its standard input and never answers on its own.
  writeFunction("waiting", "sleep 100 &\nwait");
  Answer cancelled;
  auto waiting = FunctionRunner::call(request("waiting"), recorder(cancelled));
  ASSERT_TRUE(waiting);
  // Cancelling answers CANCELLED and kills the group.
  waiting->cancel();
  settle();
  EXPECT_EQ(cancelled.status, "CANCELLED");
  EXPECT_TRUE(groupIsGone(waiting->processGroup()));

  // The app's end: a running function is killed and its answer dropped.
  Answer dropped;
  auto stopped = FunctionRunner::call(request("waiting"), recorder(dropped));
  ASSERT_TRUE(stopped);
  // Ending the runner kills the running function and drops its answer, so the recorder is never
  // called, even after the main loop runs.
  FunctionRunner::stopAll();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(dropped.called);
  EXPECT_TRUE(groupIsGone(stopped->processGroup()));
}

TEST_F(FunctionsTest, WhatACallLeftRunningIsItsOwnAndEndsWithItNotWithAnotherCall) {
  // The child leaves the function's group and its parent exits at once:
  // an orphan of the call while the function runs on.
  writeFunction("parent",
                "cat > /dev/null\n(setsid sh -c 'echo $$ > orphan.pid; exec sleep 100' </dev/null >/dev/null 2>&1 &)\n"
                "sleep 100");
  writeAnswering("quick", R"({"result": 1})");
  Answer parent, quick;
  auto running = FunctionRunner::call(request("parent"), recorder(parent));
  ASSERT_TRUE(running);
  // Waits for the newline that ends the pid.
  const pid_t orphan = pidOnceWritten(functionsFolder() / "orphan.pid");
  ASSERT_GT(orphan, 0);

  // A second call that starts and finishes while the first runs; its end must not reach the first
  // call's orphan.
  FunctionRunner::call(request("quick"), recorder(quick));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Real-time limit, with short waits for running functions between runs of the main loop.
  while (!quick.called && std::chrono::steady_clock::now() < limit) {
    FunctionRunner::waitForRunning(0.01);
    RunLoop::main().runUntilIdle();
  }
  EXPECT_EQ(quick.data, "1");
  // A successful probe means the orphan is still running after the quick call's end.
  EXPECT_EQ(::kill(orphan, 0), 0) << "the other call's end ended it";

  // Cancelling the first call ends the orphan too, though it left the group, since it counts as
  // that call's own.
  running->cancel();
  settle();
  EXPECT_EQ(parent.status, "CANCELLED");
  EXPECT_TRUE(::kill(orphan, 0) == -1 && errno == ESRCH) << "it outlived its call";
}

TEST_F(FunctionsTest, AnIdleKeeperThatWasKilledOrStoppedIsReplacedAndTheCallRuns) {
  // The function answers its keeper's pid (its parent's).
  writeFunction("keeper", "cat > /dev/null\necho \"{\\\"result\\\": $PPID}\"");
  // Once with a keeper killed outright and once with one stopped, each while it sits idle.
  for (const int signal : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(::strsignal(signal));
    const Answer first = run("keeper");
    ASSERT_EQ(first.status, "") << first.message;
    // The first call's data is the keeper's pid as a bare number.
    const auto keeper = static_cast<pid_t>(std::stol(first.data));
    // Idle, and this process's child that it has not reaped: the pid is
    // the keeper's still.
    siginfo_t idle{};
    // WNOHANG and WNOWAIT only look: a zero si_pid means the keeper, a child of this process, has
    // not exited and has not been reaped, so the pid cannot yet belong to another process.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(keeper), &idle, WEXITED | WNOHANG | WNOWAIT), 0);
    ASSERT_EQ(idle.si_pid, 0) << "the keeper has ended";
    // The signal hits the idle keeper that the next call would be handed to.
    ASSERT_EQ(::kill(keeper, signal), 0);
    // The next call goes to it first; it is ended and another takes the call.
    const Answer next = run("keeper");
    EXPECT_EQ(next.status, "") << next.message;
    EXPECT_NE(next.data, first.data);
    // The old keeper has been reaped, so its pid no longer exists.
    EXPECT_TRUE(::kill(keeper, 0) == -1 && errno == ESRCH) << "the keeper " << keeper << " is not reaped";
  }
}

namespace {

// This process's children that are keepers (by their command's name).
size_t keeperChildren() {
  // At most 1024 children are listed; each is counted if its command name in /proc equals the
  // keeper program's name.
  pid_t children[1024];
  size_t keepers = 0;
  for (size_t i = 0, count = ProcessChildren::list(children, std::size(children)); i < count; ++i) {
    std::ifstream in("/proc/" + std::to_string(children[i]) + "/comm");
    std::string name;
    std::getline(in, name);
    keepers += name == FunctionKeeper::ProgramName ? 1 : 0;
  }
  return keepers;
}

}  // namespace

TEST_F(FunctionsTest, AfterABurstOfCallsFewKeepersIdleAndNoneOutlivesTheEnd) {
  // Each call holds its keeper until all of them run: it says so on
  // `ready`, then waits for the end of `go`, which this test holds open.
  const fs::path go = functionsFolder() / "go", ready = functionsFolder() / "ready";
  // Two named pipes in the functions folder, which is the functions' working folder, so the
  // scripts open them by bare name.
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
  // Opened for reading and writing so that open does not block; holding go's write side open keeps
  // every function's read waiting until the test closes it.
  const int goEnd = ::open(go.c_str(), O_RDWR | O_CLOEXEC);
  const int readyEnd = ::open(ready.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(goEnd, 0);
  ASSERT_GE(readyEnd, 0);
  // Opens go, writes one newline to ready, then blocks reading go until the test closes its end,
  // and answers 1.
  writeFunction("held", "cat > /dev/null\nexec 3< go\necho > ready\nread line <&3\necho '{\"result\": 1}'");
  // Four calls more than the keepers allowed to stay idle.
  constexpr size_t Burst = FunctionKeeper::MostIdle + 4;
  std::vector<Answer> answers(Burst);
  for (Answer& answer : answers) FunctionRunner::call(request("held"), recorder(answer));
  size_t running = 0;
  // Every running function writes one newline byte, so the bytes read count the functions that
  // have started; each poll waits up to 20 s.
  for (pollfd line{readyEnd, POLLIN, 0}; running < Burst && ::poll(&line, 1, 20'000) == 1;) {
    char lines[64];
    const ssize_t n = ::read(readyEnd, lines, sizeof lines);
    running += n > 0 ? static_cast<size_t>(n) : 0;
  }
  EXPECT_EQ(running, Burst) << "the calls running at once";
  // Every call running at once has a keeper of its own.
  EXPECT_EQ(keeperChildren(), Burst);
  ::close(goEnd);
  // Closing goEnd, just before, ends every function's read, so all of them answer 1.
  settle();
  for (const Answer& answer : answers) EXPECT_EQ(answer.data, "1") << answer.message;
  // Once the burst is over, MostIdle keepers stay; the others have ended.
  EXPECT_EQ(keeperChildren(), FunctionKeeper::MostIdle) << "the keepers idle after the burst";
  FunctionRunner::stopAll();
  // Ending the runner ends the idle keepers too.
  EXPECT_EQ(keeperChildren(), 0U) << "the keepers left at the end";
  ::close(readyEnd);
}

// AnswerWait with a 0.2 s allowance: millisecondsLeft falls to 0 once the watched process is late,
// with its running, sleeping and stopped time all counted.
TEST(FunctionKeeperAnswerWait, AProcessThatSpinsSleepsOrIsStoppedInsteadOfAnsweringIsLate) {
  // Its running, sleeping and stopped time counts; only its wait for a
  // processor does not.
  const struct {
    const char* name;
    const char* command;
  } cases[] = {{"spins", "while :; do :; done"}, {"sleeps", "exec sleep 600"}, {"stops itself", "kill -STOP $$"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // sh -c runs each case's command: a busy loop, a long sleep, or a stop signal to itself.
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(c.command), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    FunctionKeeper::AnswerWait wait(pid, 0.2);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls until the wait reports late or 20 s of real time have passed.
    while (wait.millisecondsLeft() > 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(wait.millisecondsLeft(), 0) << "not late after 20 s";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

namespace {

// What a stand-in keeper's child does once the keeper waits for it.
enum class ChildDoes { spin, sleep, stop, waitForAProcessor };

// The volatile counter keeps the endless loop from being optimised away.
[[noreturn]] void spin() {
  volatile unsigned spins = 0;
  for (;;) { spins = spins + 1; }
}

// A stand-in keeper, in a process group of its own: once `go` is readable
// it starts a child with vfork, as the keeper program does, and waits for
// it until it runs an executable, which it never does. A child that waits
// for a processor spins at the idle policy on `processor`, beside a
// process that spins there at the normal one.
pid_t keeperWaitingForItsChild(int go, ChildDoes does, int processor) {
  // The parent gets the keeper's pid back; the child goes on as the keeper and never returns.
  const pid_t keeper = ::fork();
  if (keeper != 0) return keeper;
  ::setpgid(0, 0);
  char byte = 0;
  // Blocks until the test writes a byte on `go`, retrying reads that a signal interrupts, so the
  // AnswerWait is in place before the child starts.
  while (::read(go, &byte, 1) < 0 && errno == EINTR) {}
  // vfork suspends the keeper until its child runs a program or exits, which it never does, so the
  // keeper keeps waiting for that child.
  if (::vfork() == 0) {
    if (does == ChildDoes::waitForAProcessor) {
      // Pinned to the one processor where the normal-policy spinner runs, and at the idle policy,
      // so the child spends most of its time waiting for that processor.
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(processor, &one);
      ::sched_setaffinity(0, sizeof one, &one);
      const sched_param none{};
      ::sched_setscheduler(0, SCHED_IDLE, &none);
    }
    // Each kind of child stops itself, spins, or else sleeps in pause forever.
    if (does == ChildDoes::stop) ::raise(SIGSTOP);
    if (does == ChildDoes::spin || does == ChildDoes::waitForAProcessor) spin();
    for (;;) ::pause();
  }
  ::_exit(0);
}

// How long the keeper's child waited for a processor, as its
// /proc/PID/schedstat tells (its second field); 0 when it cannot be read.
unsigned long long childWaitedNanoseconds(pid_t keeper) {
  // The keeper's main thread lists its children here; the first one is the vforked child.
  std::ifstream children("/proc/" + std::to_string(keeper) + "/task/" + std::to_string(keeper) + "/children");
  long child = 0;
  unsigned long long running = 0, waiting = 0;
  if (!(children >> child)) return 0;
  // schedstat gives the time spent on a processor and then the time spent waiting for one, both in
  // nanoseconds.
  std::ifstream("/proc/" + std::to_string(child) + "/schedstat") >> running >> waiting;
  return waiting;
}

// A process that spins on `processor` at the normal policy.
pid_t spinnerOn(int processor) {
  // The parent gets the pid; the child pins itself to `processor` and spins at the normal policy.
  const pid_t spinner = ::fork();
  if (spinner != 0) return spinner;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  ::sched_setaffinity(0, sizeof one, &one);
  spin();
}

}  // namespace

TEST(FunctionKeeperAnswerWait, AKeeperWaitingForItsStartingChildIsLateUnlessTheMachineHoldsThatChildBack) {
  // The keeper's child (the function's process, which sends the first
  // report) carries the start while the keeper waits for it: its wait for
  // a processor does not count, what it spends running, sleeping or
  // stopped does.
  cpu_set_t allowed;
  // The first processor this process may use, so both pinned processes can run there.
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int processor = 0;
  while (!CPU_ISSET(processor, &allowed)) ++processor;
  // Only the child held back waiting for a processor must not make the keeper late.
  const struct {
    const char* name;
    ChildDoes does;
    bool late;
  } cases[] = {{"the child spins", ChildDoes::spin, true},
               {"the child sleeps", ChildDoes::sleep, true},
               {"the child is stopped", ChildDoes::stop, true},
               {"the child waits for a processor", ChildDoes::waitForAProcessor, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // A spinner is needed only for the waiting case, to hold the processor the idle-policy child
    // wants.
    const pid_t spinner = c.does == ChildDoes::waitForAProcessor ? spinnerOn(processor) : 0;
    const pid_t keeper = keeperWaitingForItsChild(go[0], c.does, processor);
    ASSERT_GT(keeper, 0);
    // Started before `go` is written, so the watch covers the child from its start.
    FunctionKeeper::AnswerWait wait(keeper, 0.2);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    // Until it is late, or the child has waited for a processor five times
    // as long as the keeper may take; 20 s at most.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One second of waiting is five times the 0.2 s allowance.
    unsigned long long waited = 0;
    int left = 0;
    while ((left = wait.millisecondsLeft()) > 0 && waited < 1'000'000'000ULL &&
           std::chrono::steady_clock::now() < limit) {
      waited = childWaitedNanoseconds(keeper);
      // Sleeps 10 ms at most, or less when less is left before the deadline.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
    }
    if (c.late) {
      EXPECT_EQ(left, 0) << "not late after 20 s";
    } else {
      // The hold-back must really have happened for the case to show anything.
      EXPECT_GE(waited, 1'000'000'000ULL) << "the child was not held back for 1 s within 20 s";
      // Still not late after a full second of the child waiting for a processor.
      EXPECT_GT(left, 0) << "late once its child waited " << waited / 1'000'000 << " ms for a processor";
    }
    ::kill(-keeper, SIGKILL);
    ::waitpid(keeper, nullptr, 0);
    if (spinner > 0) {
      ::kill(spinner, SIGKILL);
      ::waitpid(spinner, nullptr, 0);
    }
    ::close(go[0]);
    ::close(go[1]);
  }
}

TEST_F(FunctionsTest, TheClientCallsThroughTheRuntimeAndAnswersInTheFunctionsDomain) {
  writeFunction("echo", "printf '{\"result\": '; cat; printf '}'");
  // The dictionary reaches the function as its data, beside a context with no caller.
  EXPECT_EQ(callClient("echo", dictionary({{text("amount"), NSNumber::numberWithInt(5)}})).data,
            R"({"context":{"auth":null,"projectId":"fn-project"},"data":{"amount":5}})");
  EXPECT_EQ(callClient("echo", nullptr).data, R"({"context":{"auth":null,"projectId":"fn-project"},"data":null})");

  writeAnswering("refuses", R"({"error": {"status": "UNAUTHENTICATED", "message": "sign in first"}})");
  Ref<NSError> error;
  const Answer refused = callClient("refuses", nullptr, &error);
  ASSERT_TRUE(error);
  // The client's code for UNAUTHENTICATED, 16, while the message is the function's own.
  EXPECT_EQ(error->code(), 16);
  EXPECT_EQ(refused.message, "sign in first");
  // A name with no function answers NOT_FOUND through the client as well.
  EXPECT_EQ(callClient("nothing-here", nullptr).status, "NOT_FOUND");

  // Data JSON cannot hold runs nothing.
  writeFunction("marker", "touch ran\necho '{\"result\": 1}'");
  // A date cannot be sent as JSON, so the call is refused as INVALID_ARGUMENT and the function
  // never starts: no "ran" file appears.
  const Answer dated = callClient("marker", dictionary({{text("when"), NSDate::date()}}));
  EXPECT_EQ(dated.status, "INVALID_ARGUMENT");
  EXPECT_FALSE(fs::exists(functionsFolder() / "ran"));

  // While the network is unreachable the client answers UNAVAILABLE and again runs nothing.
  NetworkReachability::setReachable(false);
  EXPECT_EQ(callClient("marker", nullptr).status, "UNAVAILABLE");
  EXPECT_FALSE(fs::exists(functionsFolder() / "ran"));
  NetworkReachability::setReachable(true);
  // Reachable again, the same call runs the script, which creates "ran" in its folder.
  EXPECT_EQ(callClient("marker", nullptr).data, "1");
  EXPECT_TRUE(fs::exists(functionsFolder() / "ran"));

  // The default app's client is the first app's when none is named the default.
  Ref<FIRFunctions> defaultClient = objc::send<Ref<FIRFunctions>>(FIRFunctions::staticClass()->self(), "functions");
  // The default client belongs to the only app configured, "functions-app".
  EXPECT_EQ(defaultClient->app(), FIRApp::appNamed("functions-app"));
}

TEST_F(FunctionsTest, TheHostsSettleWaitsForTheClientsRunningFunctions) {
  // The host's one settle asks every client's engine: a function still
  // running when a command ends is waited for, and its answer is then on
  // the main loop.
  writeFunction("slow", "cat > /dev/null\nsleep 0.2\necho '{\"result\": 7}'");
  // Set by the completion to the result as JSON, or to the error's description.
  std::string answered;
  FIRFunctions::functionsForApp(FIRApp::appNamed("functions-app"))
      ->backend()
      .call("slow", nullptr,
            [&](id result, Ref<NSError> error) { answered = error ? error->localizedDescription() : jsonOf(result); });
  // Waiting for the databases also waits for functions still running, so the 0.2 s script has
  // finished once it returns.
  EXPECT_TRUE(FIRApp::waitForDatabases());
  // The answer is then on the main loop, delivered by this one run.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ("7", answered);
}

TEST_F(FunctionsTest, TheUserModelIdBuiltInRecordsTheIdAndAnswersSuccess) {
  // Both ids given as strings: the built-in answers success and stores the model id in the app's
  // database.
  const Answer answer = callClient(
      FunctionBuiltins::SubmitUserBackendModelUniqueIdName,
      dictionary({{text("vxAppUniqueId"), text("app-1")}, {text("userBackendModelUniqueId"), text("model-9")}}));
  EXPECT_EQ(answer.data, R"({"success":true})");
  std::string stored = "pending";
  FIRApp::appNamed("functions-app")
      ->database()
      ->getValue(pathOf("/info/userBackendModelUniqueId"), DatabaseQuery(),
                 [&](const DatabaseSnapshot& snapshot) { stored = snapshot.value.toJSON(); });
  settle();
  EXPECT_EQ(stored, "\"model-9\"");

  // No data, a missing model id and a numeric model id are each refused as INVALID_ARGUMENT.
  for (const id& data : {id(), dictionary({{text("vxAppUniqueId"), text("app-1")}}),
                         dictionary({{text("vxAppUniqueId"), text("app-1")},
                                     {text("userBackendModelUniqueId"), NSNumber::numberWithInt(3)}})}) {
    EXPECT_EQ(callClient(FunctionBuiltins::SubmitUserBackendModelUniqueIdName, data).status, "INVALID_ARGUMENT")
        << jsonOf(data);
  }
}

}  // namespace FunctionsTests
