// A permission's answer file in the data folder that holds no answer: a
// named pipe (whose opening would wait for a writer for ever), a link to
// a device that streams for ever, a file longer than any answer, a folder.
// The launch goes on, standard error says once why, and the app asks for
// the permission as if no answer were kept; the new answer takes the
// file's place where the folder lets it. The contacts (fixture "contacts")
// ask as the screen loads, the notifications (fixture "services") at
// "Allow", the camera (fixture "devices") at "Scan".
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnreadablePermissionEndToEndTests {

namespace fs = std::filesystem;

namespace {

const fs::path SampleAddressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";

/// What is put in the answer's place.
struct Kind {
  const char* name;
  std::function<void(const fs::path& answer)> place;
  const char* reason;  // as standard error gives it
  bool replaced;       // the new answer's file can take its place
};

const Kind NamedPipe{"a named pipe", [](const fs::path& answer) { ASSERT_EQ(::mkfifo(answer.c_str(), 0600), 0); },
                     "it is a named pipe, not a regular file", true};
const Kind LinkToZero{"a link to /dev/zero", [](const fs::path& answer) { fs::create_symlink("/dev/zero", answer); },
                      "it is a device, not a regular file", true};
// A valid word first, then far more than any answer.
const Kind OverLong{"an over-long file",
                    [](const fs::path& answer) {
                      std::ofstream file(answer);
                      for (int i = 0; i < 400; ++i) file << "authorized\n";
                    },
                    "it is larger than 64 bytes", true};
const Kind Folder{"a folder", [](const fs::path& answer) { fs::create_directory(answer); },
                  "it is a folder, not a regular file", false};

struct Case {
  const char* fixture;
  const char* service;  // the answer's file under Library/Privacy
  const char* ask;      // the commands after which the alert is up
  const char* allow;    // the alert's button that grants
  Kind kind;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.service << " answer: " << c.kind.name; }

std::string contentsOf(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t alerts(const NSDictionary& dump) {
  auto list = cast<NSArray>(dump.objectForKey("alerts"));
  return list ? list->count() : 0;
}

/// Ends a run that hangs, without sleeping: AppRun calls it at most four
/// times while the app runs, then kills the app. Each call returns once the
/// app has exited, or after ten seconds.
struct TimeLimit {
  pid_t app = 0;

  void operator()(const std::function<bool()>& exited) const {
    const int exit = static_cast<int>(::syscall(SYS_pidfd_open, app, 0));
    if (exit < 0) {
      ADD_FAILURE() << "cannot wait for the app: " << std::strerror(errno);
      return;
    }
    pollfd ended{.fd = exit, .events = POLLIN, .revents = 0};
    if (!exited()) ::poll(&ended, 1, 10'000);
    ::close(exit);
  }
};

class UnreadablePermission : public ::testing::TestWithParam<Case> {};

TEST_P(UnreadablePermission, TheLaunchGoesOnTheReasonIsToldOnceAndTheAppAsksAgain) {
  const Case& c = GetParam();
  ScopedTestFolder folder("zendry-unreadable-permission");
  const fs::path data = folder.path / "data";
  const fs::path answer = data / "Library" / "Privacy" / c.service;
  fs::create_directories(answer.parent_path());
  c.kind.place(answer);
  TimeLimit limit;
  AppRun app = AppRun::run(folder.path / "run", AppRun::fixture(c.fixture),
                           std::string(c.ask) + "dump --json\nalert " + c.allow + "\ndump --json\n",
                           {.dataDirectory = data,
                            .arguments = {"--contacts", SampleAddressBook.string()},
                            .pump = std::ref(limit),
                            .started = [&limit](pid_t pid) { limit.app = pid; }});
  ASSERT_EQ(app.signal, 0) << "the app hung on the answer's file; it printed:\n" << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out << app.err;
  EXPECT_EQ(alerts(*dumps[0]), 1u) << dumps[0]->description();
  EXPECT_EQ(alerts(*dumps[1]), 0u) << dumps[1]->description();
  EXPECT_EQ(occurrences(app.err, "permissions: cannot read the answer to the " + std::string(c.service) +
                                     " permission in " + answer.string() + ": " + c.kind.reason +
                                     "; it counts as no answer, and the app asks again\n"),
            1u)
      << app.err;
  if (c.kind.replaced) {
    EXPECT_EQ(occurrences(app.err, answer.string()), 1u) << app.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(answer)));
    EXPECT_EQ(contentsOf(answer), "authorized\n");
  } else {
    // The answer holds for the run, and its loss is told as well.
    EXPECT_EQ(occurrences(app.err, answer.string()), 2u) << app.err;
    EXPECT_EQ(occurrences(app.err, "files: the answer to the " + std::string(c.service) +
                                       " permission (authorized) could not be stored"),
              1u)
        << app.err;
  }
}

INSTANTIATE_TEST_SUITE_P(AnswerFiles, UnreadablePermission,
                         ::testing::Values(Case{"contacts", "Contacts", "", "OK", NamedPipe},
                                           Case{"contacts", "Contacts", "", "OK", LinkToZero},
                                           Case{"contacts", "Contacts", "", "OK", OverLong},
                                           Case{"contacts", "Contacts", "", "OK", Folder},
                                           Case{"services", "Notifications", "tap Allow\n", "Allow", NamedPipe},
                                           Case{"devices", "Camera", "tap Scan\n", "OK", LinkToZero}));

}  // namespace

}  // namespace UnreadablePermissionEndToEndTests
