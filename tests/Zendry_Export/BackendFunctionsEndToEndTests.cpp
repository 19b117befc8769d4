// Callable functions as a user meets them: a screen whose button calls a
// function of the backend folder and shows its result or its refusal, the
// host's `backend call`, and a time-out brought by the script's clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendFunctionsEndToEndTests {

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFunction(const fs::path& folder, const std::string& name, const std::string& body) {
  fs::create_directories(folder);
  std::ofstream(folder / name) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(folder / name, fs::perms(0755));
}

}  // namespace

TEST(BackendFunctionsEndToEnd, AButtonCallsAFunctionAndTheScreenShowsItsAnswer) {
  const fs::path folder = testFolder("zendry-backend-functions");
  const fs::path backend = testFolder("zendry-backend-functions-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  // Each call's input is kept, one line each.
  writeFunction(
      functions, "sum",
      "cat >> calls.log\necho >> calls.log\necho '{\"result\": {\"success\": true, \"data\": {\"total\": 12}}}'");
  writeFunction(functions, "refuse", "echo '{\"result\": {\"success\": false, \"error\": \"Not allowed\"}}'");
  writeFunction(functions, "slow", "echo $$ > slow.pid\nsleep 100 &\nwait");
  std::ofstream(functions / "slow.json") << R"({"timeoutSeconds": 2})";

  const AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
  AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"),
                           "dump --json\ntap Calculate\ndump --json\ntap Refuse\ndump --json\n"
                           "backend call sum {\"amount\": 1, \"tags\": [\"a\"]}\nbackend call nothing\n"
                           "backend call refuse\nbackend call slow\nwait 3\n",
                           options);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = run.dumps();  // the three dumps, then the dictionaries `backend call` printed
  ASSERT_EQ(dumps.size(), 5U) << run.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Total"), "-");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Total"), "12");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Error"), "");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Total"), "12");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Error"), "Not allowed");

  // The screen's variables with a value, and nothing else, are the data.
  EXPECT_EQ(
      fileText(functions / "calls.log"),
      "{\"data\":{\"amount\":5},\"context\":{\"auth\":null,\"projectId\":\"functions-demo\"}}\n"
      "{\"data\":{\"amount\":1,\"tags\":[\"a\"]},\"context\":{\"auth\":null,\"projectId\":\"functions-demo\"}}\n");
  const std::string printed = run.out.substr(run.out.rfind("}\n", run.out.find("{\"success\":true")) + 2);
  EXPECT_EQ(printed,
            "{\"success\":true,\"data\":{\"total\":12}}\n"
            "error NOT_FOUND: The function nothing does not exist\n"
            "{\"success\":false,\"error\":\"Not allowed\"}\n"
            "error DEADLINE_EXCEEDED: The function slow did not finish within 2 seconds\n");
  const pid_t slow = std::stoi(fileText(functions / "slow.pid"));
  EXPECT_EQ(::kill(-slow, 0), -1) << "the function's group is gone";

  AppRun failed = AppRun::run(folder, AppRun::fixture("backend-functions"), "backend call sum {not json\n", options);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("the call's data is not JSON"), std::string::npos) << failed.err;
  fs::remove_all(folder);
  fs::remove_all(backend);
}

}  // namespace BackendFunctionsEndToEndTests
