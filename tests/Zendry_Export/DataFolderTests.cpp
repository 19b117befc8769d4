// The app's data folder at start: one run at a time, writable, and rid of
// what atomic writes of a killed run left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace DataFolderTests {

namespace fs = std::filesystem;

namespace {

/// Keeps files from being made in a folder while it lives: its mode loses
/// the write bits and, for root (whom modes do not stop), it is made
/// immutable. `holds` tells whether either took effect.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() == 0) setImmutable(true);
    std::ofstream(folder_ / "probe") << "x";
    holds = !fs::exists(folder_ / "probe");
    fs::remove(folder_ / "probe");
  }
  ~ReadOnlyFolder() {
    if (::geteuid() == 0) setImmutable(false);
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool holds = false;

 private:
  void setImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  fs::path folder_;
};

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder_.path);
    fs::create_directories(data_);
  }
  AppRun run() {
    return AppRun::run(folder_.path / "run", AppRun::fixture("launch"), "dump\n",
                       {.scriptOnStandardInput = false, .dataDirectory = data_, .arguments = {}});
  }

  ScopedTestFolder folder_{"zendry-data"};
  const fs::path data_ = folder_.path / "data";
};

TEST_F(DataFolderTest, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
  const fs::path left = data_ / "Library" / "Preferences" / ".VXApplication_LAUNCH.json.q1W2e3.partial";
  fs::create_directories(left.parent_path());
  std::ofstream(left) << "{\"torn";
  AppRun app = run();
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_FALSE(fs::exists(left));
}

TEST_F(DataFolderTest, ASecondRunOnTheFolderIsRefused) {
  // This process holds the folder as a running app would.
  const int lock = ::open((data_ / ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  AppRun refused = run();
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("error: The data folder \"" + data_.string() + "\" is in use by another process"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(refused.out.empty()) << refused.out;  // it never launched
  ::close(lock);
  AppRun app = run();
  EXPECT_EQ(app.status, 0) << app.err;
}

TEST_F(DataFolderTest, AFolderThatCannotBeWrittenStopsTheStart) {
  ReadOnlyFolder readOnly(data_);
  if (!readOnly.holds) GTEST_SKIP() << "no way to make a read-only folder here";
  AppRun app = run();
  EXPECT_EQ(app.status, 1);
  EXPECT_NE(app.err.find("error: The data folder \"" + data_.string() + "\" cannot be written: "), std::string::npos)
      << app.err;
  EXPECT_TRUE(app.out.empty()) << app.out;
}

}  // namespace

}  // namespace DataFolderTests
