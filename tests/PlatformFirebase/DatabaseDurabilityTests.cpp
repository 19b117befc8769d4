// Every acknowledged write survives the process being killed, and no write
// is ever found in part.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseDurabilityTests {

namespace {

constexpr int FieldsPerRecord = 10;

DatabaseValue record(int n) {
  std::vector<DatabaseValue::Child> fields;
  for (int f = 0; f < FieldsPerRecord; ++f)
    fields.emplace_back("field" + std::to_string(f),
                        DatabaseValue::string("r" + std::to_string(n) + "f" + std::to_string(f)));
  return DatabaseValue::object(std::move(fields));
}

/// In a child process: writes records from `first` on, a few at a time,
/// and tells the parent each one acknowledged through `fd` as soon as its
/// completion runs on the main loop. Never returns.
[[noreturn]] void writeRecords(const std::string& backendDir, int first, int fd) {
  RunLoop::main().reset();
  auto database = Database::open(backendDir, "durable");
  if (!database) _exit(2);
  constexpr int Batch = 4;
  auto next = std::make_shared<int>(first);
  auto left = std::make_shared<int>(0);
  std::function<void()> writeBatch;
  writeBatch = [&] {
    for (int i = *next; i < *next + Batch; ++i) {
      ++*left;
      database->set(*DatabasePath::parse("records/r" + std::to_string(i)), record(i),
                    [fd, i, left, &writeBatch](DatabaseResult error) {
                      if (error) _exit(3);
                      std::string line = std::to_string(i) + "\n";
                      if (write(fd, line.data(), line.size()) < 0) _exit(4);
                      if (--*left == 0) writeBatch();
                    });
    }
    *next += Batch;
  };
  RunLoop::main().post(writeBatch);
  RunLoop::main().run();
  _exit(5);
}

}  // namespace

TEST(DatabaseDurability, AcknowledgedWritesSurviveAKill) {
  ScopedTestFolder folder("durable");
  std::mt19937 random(12345);
  std::set<int> acknowledged;
  int next = 0;
  for (int run = 0; run < 30; ++run) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      writeRecords(folder.path.string(), next, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // Kill after a random number of acknowledgements, while it writes on.
    const int killAfter = 1 + static_cast<int>(random() % 40);
    FILE* acks = fdopen(pipeEnds[0], "r");
    int seen = 0, number = 0;
    while (seen < killAfter && fscanf(acks, "%d", &number) == 1) {
      acknowledged.insert(number);
      next = std::max(next, number + 1);
      ++seen;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Acknowledgements already on their way count too.
    while (fscanf(acks, "%d", &number) == 1) {
      acknowledged.insert(number);
      next = std::max(next, number + 1);
    }
    fclose(acks);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ASSERT_EQ(seen, killAfter) << "run " << run;
  }

  DatabaseStore store((folder.path / "durable" / "backend.sqlite").string());
  EXPECT_EQ(store.integrityCheck(), "ok");
  DatabaseValue records = store.read(*DatabasePath::parse("records"));
  for (int n : acknowledged) EXPECT_EQ(records.valueAt({"r" + std::to_string(n)}), record(n)) << "r" << n;
  // Writes never acknowledged are whole or absent.
  for (const auto& [key, value] : records.children()) {
    int n = std::stoi(key.substr(1));
    EXPECT_EQ(value, record(n)) << key;
  }
  EXPECT_GE(records.children().size(), acknowledged.size());
}

}  // namespace DatabaseDurabilityTests
