/*
 * Exercises the file layer that apps use: a shared file manager whose data root each test points
 * into a scratch folder of its own, whole-file reads, atomic writes and atomic output streams, the
 * lock that gives a data root to one manager, folder operations, bundle resource lookup and capped
 * reads of outside files. Atomic writes put their bytes in a hidden temporary file beside the
 * target and replace the target only once everything is stored. Claiming a data root removes such
 * temporary files left by killed writes. Because every test changes the one default manager, the
 * fixture resets its data root after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSOutputStream.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/OutsideFile.h"
#include "tests/FileSizeLimit.h"

namespace FilesTests {

namespace fs = std::filesystem;

namespace {

// Reads a file directly, not through the manager under test; a file that cannot be opened reads as
// an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A null array gives an empty list, so a failed listing compares equal to no names.
std::vector<std::string> names(const Ref<NSArray>& array) {
  std::vector<std::string> out;
  if (array) {
    for (const auto& item : *array) out.push_back(cast<NSString>(item)->UTF8String());
  }
  return out;
}

// A scratch folder of its own for each test; the data root points into it.
class FilesTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so parallel runs and separate tests
  // never share one; anything left from an earlier run is removed first. The data root's own
  // folder is not made here.
  void SetUp() override {
    const char* tmp = std::getenv("VX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder =
        (tmp ? fs::path(tmp) : fs::temp_directory_path()) / ("files-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    files->setDataRoot((folder / "data").string());
  }
  void TearDown() override {
    // Resetting the shared manager's root keeps a later test from writing into a folder this one
    // removes.
    files->setDataRoot("");
    fs::remove_all(folder);
  }
  std::string path(const std::string& relative) const { return (folder / relative).string(); }
  // Makes the parent folders, so a test can write a nested path in one step.
  void write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((folder / relative).parent_path());
    std::ofstream(folder / relative, std::ios::binary) << bytes;
  }

  // The shared default manager, so every test changes the same object the app would use.
  Ref<NSFileManager> files = NSFileManager::defaultManager();
  fs::path folder;
};

// The folders exist after the getters are called, though SetUp made none of them.
TEST_F(FilesTest, DataRootFoldersAreMadeOnDemand) {
  const fs::path root = folder / "data";
  EXPECT_EQ(files->documentsDirectory(), (root / "Documents").string());
  EXPECT_EQ(files->temporaryDirectory(), (root / "tmp").string());
  EXPECT_EQ(files->preferencesDirectory(), (root / "Library" / "Preferences").string());
  for (const char* sub : {"Documents", "tmp", "Library/Preferences"}) EXPECT_TRUE(fs::is_directory(root / sub)) << sub;
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  // The first value saved for a name is the one the process had; setting the same name again saves
  // the value set before. Example: XDG_DATA_HOME set twice here is restored first to "/xdg/data"
  // and then to its original value.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value, 1);
  }
  // Restores in reverse order, so a name set several times ends with its value from before the
  // first set.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first, it->second->c_str(), 1);
      else ::unsetenv(it->first);
    }
  }

 private:
  // Each saved name with its old value, or none when it was unset, which the destructor turns into
  // unsetenv.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// An empty root makes the manager choose its default again: XDG_DATA_HOME when it is absolute,
// otherwise HOME's .local/share, each followed by the app's folder name.
TEST_F(FilesTest, DefaultDataRootFollowsXdgThenHome) {
  ScopedEnvironment environment;
  environment.set("HOME", "/home/someone");
  environment.set("XDG_DATA_HOME", "/xdg/data");
  files->setDataRoot("");
  EXPECT_EQ(files->dataRoot(), "/xdg/data/zendry");
  environment.set("XDG_DATA_HOME", "relative/is/ignored");
  files->setDataRoot("");
  EXPECT_EQ(files->dataRoot(), "/home/someone/.local/share/zendry");
}

TEST_F(FilesTest, AFileIsReadToItsEndWhateverItsSizeSaid) {
  // Sizes around the block that tells a file's end from its growth, and a
  // file whose size the system reports as 0 (read past it to its end).
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{100000}}) {
    // A pattern that changes with the offset, so bytes read from the wrong place would not compare
    // equal.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const std::string file = path("sized");
    ASSERT_TRUE(files->createFileAtPath(file, NSData::dataWithBytes(bytes)));
    Ref<NSData> read = files->contentsAtPath(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes(), bytes) << size;
    // One buffer of the file's size: telling its end does not grow it.
    EXPECT_LT(read->bytes().capacity(), size + 64) << size;
  }
  // This file reports a size of 0 but is not empty, so the manager must read past the reported
  // size to the end.
  std::ifstream environ("/proc/self/environ", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  Ref<NSData> read = files->contentsAtPath("/proc/self/environ");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes(), expected);
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
  const std::string file = path("notes.txt");
  ASSERT_TRUE(files->createFileAtPath(file, NSData::dataWithBytes("first")));
  // A replacing write keeps bytes after an embedded NUL: the six-byte string is stored whole.
  ASSERT_TRUE(files->createFileAtPath(file, NSData::dataWithBytes(std::string("sec\0nd", 6))));
  EXPECT_EQ(files->contentsAtPath(file)->bytes(), std::string("sec\0nd", 6));
  // Null data creates an empty file rather than failing.
  ASSERT_TRUE(files->createFileAtPath(path("empty"), nullptr));
  EXPECT_EQ(files->contentsAtPath(path("empty"))->length(), 0u);

  // A failed write reports why and leaves no temporary file behind.
  Ref<NSError> error;
  // A missing parent folder fails with FileNoSuchFileError in the error out-parameter.
  EXPECT_FALSE(files->createFileAtPath(path("missing/notes.txt"), NSData::dataWithBytes("x"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), NSFileManager::FileNoSuchFileError);
  fs::create_directory(folder / "taken");
  // A folder in the way makes the write fail without an error being asked for.
  EXPECT_FALSE(files->createFileAtPath(path("taken"), NSData::dataWithBytes("x")));
  // The sorted listing shows no temporary file left by either failed write.
  EXPECT_EQ(names(files->contentsOfDirectoryAtPath(folder.string())),
            (std::vector<std::string>{"empty", "notes.txt", "taken"}));
}

TEST_F(FilesTest, AnAtomicStreamReplacesItsFileOnlyWhenClosedWithEverythingStored) {
  write("out.csv", "old");
  auto stream = NSOutputStream::outputStreamToFileAtPathAtomically(path("out.csv"));
  stream->open();
  ASSERT_EQ(stream->streamStatus(), NSStreamStatusOpen);
  // 70000 bytes are accepted in one call even though they exceed the stream's buffer, so part of
  // them already reaches the temporary file.
  EXPECT_EQ(stream->write(std::string(70'000, 'n')), 70'000);  // more than the buffer holds
  // Until then the file is as it was; the bytes wait in a temporary file
  // beside it, one that the claim of the data root at a start removes.
  EXPECT_EQ(readFile(folder / "out.csv"), "old");
  const auto during = names(files->contentsOfDirectoryAtPath(folder.string()));
  // The temporary file's name starts with a dot, so in the sorted listing it comes before
  // "out.csv".
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(NSFileManager::isTemporaryFileOfAtomicWrite(during[0])) << during[0];
  stream->close();
  EXPECT_EQ(stream->streamStatus(), NSStreamStatusClosed);
  EXPECT_EQ(readFile(folder / "out.csv"), std::string(70'000, 'n'));
  EXPECT_EQ(names(files->contentsOfDirectoryAtPath(folder.string())), std::vector<std::string>{"out.csv"});

  // Discarded: nothing of it remains; released unclosed: closed, as any stream.
  auto discarded = NSOutputStream::outputStreamToFileAtPathAtomically(path("out.csv"));
  discarded->open();
  discarded->write("dropped");
  // Discarding drops the temporary file and leaves "out.csv" as it was.
  discarded->discard();
  {
    // This stream is never closed; leaving the scope closes it, and its file is written as by a
    // close.
    auto released = NSOutputStream::outputStreamToFileAtPathAtomically(path("new.csv"));
    released->open();
    released->write("kept");
  }
  EXPECT_EQ(readFile(folder / "out.csv"), std::string(70'000, 'n'));
  EXPECT_EQ(readFile(folder / "new.csv"), "kept");
  EXPECT_EQ(names(files->contentsOfDirectoryAtPath(folder.string())), (std::vector<std::string>{"new.csv", "out.csv"}));
}

TEST_F(FilesTest, AFullDiskLeavesAtomicallyWrittenFilesAsTheyWereAndSaysWhy) {
  // Each failed file is reported once, with the error its caller gets.
  std::vector<std::string> reports;
  // Records each report; reports must match the errors callers get, one per failed file.
  FileWriteReports::setListener([&reports](const std::string& message) { reports.push_back(message); });
  // Clears the listener when the test ends, even if an ASSERT returns early, so no later write
  // calls into this test's vector.
  struct StopReports {
    ~StopReports() { FileWriteReports::setListener(nullptr); }
  } stopReports;
  // The bytes fail when the stream writes out its buffer: at a write that
  // fills it, or at the close.
  for (const size_t size : {size_t(100), size_t(100'000)}) {
    SCOPED_TRACE(size);
    write("out.csv", "old");
    auto stream = NSOutputStream::outputStreamToFileAtPathAtomically(path("out.csv"));
    stream->open();
    NSInteger taken = 0;
    {
      // While the limit is in force, writes past 64 bytes fail with "File too large"; the limit
      // ends with this block.
      ScopedFileSizeLimit full(64);
      taken = stream->write(std::string(size, 'x'));
      stream->close();
    }
    // A write fails (returns a negative count) only when its size passes the 65536-byte buffer:
    // 100 bytes fit, so that failure comes at the close, while 100000 fail at the write itself.
    EXPECT_EQ(taken<0, size> 65'536);
    EXPECT_EQ(stream->streamStatus(), NSStreamStatusError);
    ASSERT_TRUE(stream->streamError());
    EXPECT_NE(stream->streamError()->localizedDescription().find(path("out.csv") + ": File too large"),
              std::string::npos)
        << stream->streamError()->localizedDescription();
    // Either way the old contents stay and no temporary file remains.
    EXPECT_EQ(readFile(folder / "out.csv"), "old");
    EXPECT_EQ(names(files->contentsOfDirectoryAtPath(folder.string())), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(reports, std::vector<std::string>{stream->streamError()->localizedDescription()});
    reports.clear();
  }

  Ref<NSError> error;
  {
    ScopedFileSizeLimit full(64);
    // The whole-file write fails under the same limit with the same kind of error and the same
    // single report.
    EXPECT_FALSE(files->createFileAtPath(path("out.csv"), NSData::dataWithBytes(std::string(100, 'x')), &error));
  }
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("File too large"), std::string::npos);
  EXPECT_EQ(reports, std::vector<std::string>{error->localizedDescription()});
  EXPECT_EQ(readFile(folder / "out.csv"), "old");
  EXPECT_EQ(names(files->contentsOfDirectoryAtPath(folder.string())), std::vector<std::string>{"out.csv"});
}

// The removed names are a dot, the file's name, six letters or digits and ".partial"; each kept
// name lacks one of these parts (no leading dot, no suffix, three or five characters, a character
// that is not a letter or digit, an empty name), and ".partial" alone is not taken for one either.
TEST_F(FilesTest, ClaimingTheDataRootRemovesTheTemporaryFilesOfKilledWrites) {
  const std::vector<std::string> left = {"data/Library/Preferences/.suite.json.Ab12Cd.partial",
                                         "data/Documents/app/.VXTagsManagerData.json.zz99ZZ.partial"};
  const std::vector<std::string> kept = {"data/Library/Preferences/suite.json", "data/Documents/.notes.Ab12Cd",
                                         "data/Documents/notes.Ab12Cd.partial", "data/Documents/.n.Ab1.partial",
                                         "data/Documents/.n.Ab12C-.partial",    "data/Documents/..Ab12Cd.partial"};
  for (const auto& relative : left) write(relative, "torn");
  for (const auto& relative : kept) write(relative, "mine");
  ASSERT_TRUE(files->claimDataRoot());
  for (const auto& relative : left) EXPECT_FALSE(fs::exists(folder / relative)) << relative;
  for (const auto& relative : kept) EXPECT_EQ(readFile(folder / relative), "mine") << relative;
  EXPECT_FALSE(NSFileManager::isTemporaryFileOfAtomicWrite(".partial"));
}

// Writes under the data root's tmp and Library/Caches are not synced. The rows show the test is by
// folder: "tmp/../Documents" is synced, "tmpfiles" is not taken for "tmp", and a tmp outside the
// root is synced.
TEST_F(FilesTest, FilesTheSystemMayDropAreWrittenWithoutSyncs) {
  ASSERT_TRUE(files->claimDataRoot());
  const std::pair<const char*, bool> cases[] = {
      {"data/tmp/contacts.csv", false},         {"data/Library/Caches/FontFaces.cache", false},
      {"data/Library/Caches/a/b", false},       {"data/Documents/contacts.csv", true},
      {"data/tmp/../Documents/notes", true},    {"data/tmpfiles/notes", true},
      {"data/Library/Preferences/suite", true}, {"elsewhere/tmp/notes", true},
  };
  // path() joins under the test folder, so "data/..." here is inside the data root.
  for (const auto& [relative, synced] : cases) EXPECT_EQ(AtomicFileWriter::syncs(path(relative)), synced) << relative;
  // Another data root: the folders of the one let go are synced again.
  files->setDataRoot(path("other"));
  EXPECT_TRUE(AtomicFileWriter::syncs(path("data/tmp/contacts.csv")));
}

TEST_F(FilesTest, ADataRootBelongsToOneManagerAtATime) {
  ASSERT_TRUE(files->claimDataRoot());
  // Claiming a root this manager already holds succeeds again.
  EXPECT_TRUE(files->claimDataRoot());  // claimed already
  // The lock file holds the claiming process id and a newline.
  EXPECT_EQ(readFile(folder / "data" / ".lock"), std::to_string(getpid()) + "\n");

  // Another manager (as another process would) is refused, and removes
  // nothing, until the first lets the root go.
  auto other = std::make_shared<NSFileManager>();
  // A second manager stands in the place of another process with the same data root.
  other->setDataRoot(files->dataRoot());
  write("data/.suite.json.Ab12Cd.partial", "being written");
  Ref<NSError> error;
  // The refusal names the folder and the holder's process id, and the sweep of temporary files
  // does not run.
  EXPECT_FALSE(other->claimDataRoot(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription(), "The data folder \"" + files->dataRoot() +
                                               "\" is in use by another process (pid " + std::to_string(getpid()) +
                                               ")");
  EXPECT_TRUE(fs::exists(folder / "data" / ".suite.json.Ab12Cd.partial"));
  // Setting another root lets the first one go, after which the other manager claims it and
  // removes the leftover temporary file.
  files->setDataRoot(path("elsewhere"));
  EXPECT_TRUE(other->claimDataRoot(&error)) << error->localizedDescription();
  EXPECT_FALSE(fs::exists(folder / "data" / ".suite.json.Ab12Cd.partial"));
}

TEST_F(FilesTest, ExistenceAndReading) {
  write("a/file", "bytes");
  bool isDirectory = true;
  // isDirectory is written on success: false for the file, true for the folder.
  EXPECT_TRUE(files->fileExistsAtPath(path("a/file"), &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(files->fileExistsAtPath(path("a"), &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(files->fileExistsAtPath(path("nothing")));
  // An empty path does not exist.
  EXPECT_FALSE(files->fileExistsAtPath(""));
  EXPECT_EQ(files->contentsAtPath(path("a/file"))->bytes(), "bytes");
  // A folder has no contents to read, and a missing file gives null too.
  EXPECT_FALSE(files->contentsAtPath(path("a")));
  EXPECT_FALSE(files->contentsAtPath(path("nothing")));
}

TEST_F(FilesTest, CreatingFolders) {
  Ref<NSError> error;
  // Without intermediate folders a missing parent is FileNoSuchFileError, and the error's
  // NSFilePath entry holds the path asked for.
  EXPECT_FALSE(files->createDirectoryAtPath(path("x/y/z"), false, &error));
  EXPECT_EQ(error->code(), NSFileManager::FileNoSuchFileError);
  EXPECT_EQ(cast<NSString>(error->userInfo()->objectForKey("NSFilePath"))->UTF8String(), path("x/y/z"));
  EXPECT_TRUE(files->createDirectoryAtPath(path("x/y/z"), true));
  // With intermediates, a folder that already exists counts as success; without them it is
  // FileWriteFileExistsError.
  EXPECT_TRUE(files->createDirectoryAtPath(path("x/y/z"), true));  // already there: fine
  error = nullptr;
  EXPECT_FALSE(files->createDirectoryAtPath(path("x/y/z"), false, &error));
  EXPECT_EQ(error->code(), NSFileManager::FileWriteFileExistsError);
  write("plain", "");
  // A plain file at the path fails even with intermediates allowed.
  EXPECT_FALSE(files->createDirectoryAtPath(path("plain"), true));
}

TEST_F(FilesTest, ListingCopyingMovingRemoving) {
  write("tree/b.txt", "b");
  write("tree/a.txt", "a");
  write("tree/sub/c.txt", "c");
  // The listing is sorted by name, whatever the order the files were written.
  EXPECT_EQ(names(files->contentsOfDirectoryAtPath(path("tree"))), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  Ref<NSError> error;
  EXPECT_FALSE(files->contentsOfDirectoryAtPath(path("nothing"), &error));
  // Listing a missing folder uses FileReadNoSuchFileError, a code apart from the one remove gives
  // below.
  EXPECT_EQ(error->code(), NSFileManager::FileReadNoSuchFileError);

  // Copying a folder copies its subfolders and leaves the source as it was.
  ASSERT_TRUE(files->copyItemAtPath(path("tree"), path("copy")));
  EXPECT_EQ(readFile(folder / "copy/sub/c.txt"), "c");
  EXPECT_EQ(readFile(folder / "tree/sub/c.txt"), "c");

  // Something at the destination is an error and stays as it was.
  write("other", "keep");
  // Copy and move give the same error when the destination exists, and neither changes what is
  // there.
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    error = nullptr;
    EXPECT_FALSE(move ? files->moveItemAtPath(path("tree/a.txt"), path("other"), &error)
                      : files->copyItemAtPath(path("tree/a.txt"), path("other"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSFileManager::FileWriteFileExistsError);
    EXPECT_EQ(readFile(folder / "other"), "keep");
  }

  ASSERT_TRUE(files->moveItemAtPath(path("tree"), path("moved")));
  EXPECT_FALSE(fs::exists(folder / "tree"));
  EXPECT_EQ(readFile(folder / "moved/a.txt"), "a");
  // The source moved away above, so moving it again fails.
  EXPECT_FALSE(files->moveItemAtPath(path("tree"), path("again")));

  ASSERT_TRUE(files->removeItemAtPath(path("moved")));
  EXPECT_FALSE(fs::exists(folder / "moved"));
  error = nullptr;
  // Removing something already gone is FileNoSuchFileError.
  EXPECT_FALSE(files->removeItemAtPath(path("moved"), &error));
  EXPECT_EQ(error->code(), NSFileManager::FileNoSuchFileError);
}

TEST_F(FilesTest, BundleFindsResourcesInsideItOnly) {
  write("App/logo.png", "png");
  write("App/images/icon.png", "icon");
  write("App/VXApplication.bundle/app.json", "{}");
  write("secret.txt", "no");
  // Restores the main bundle's path when the test ends, even on an early return.
  struct RestoreMainBundle {
    std::string path = NSBundle::mainBundle()->bundlePath();
    ~RestoreMainBundle() { NSBundle::setMainBundlePath(path); }
  } restore;
  NSBundle::setMainBundlePath(path("App"));
  auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->bundlePath(), path("App"));
  EXPECT_EQ(bundle->resourcePath(), path("App"));

  // An extension with or without its dot, a name that already has one, and a subfolder all
  // resolve; a wrong extension, an empty name, ".." climbing out of the bundle or an absolute path
  // outside it give nothing.
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
      {"logo", "png", path("App/logo.png")},  {"logo", ".png", path("App/logo.png")},
      {"logo.png", "", path("App/logo.png")}, {"images/icon", "png", path("App/images/icon.png")},
      {"logo", "jpg", std::nullopt},          {"", "png", std::nullopt},
      {"../secret", "txt", std::nullopt},     {"images/../../secret.txt", "", std::nullopt},
      {path("secret.txt"), "", std::nullopt},
  };
  for (const auto& [name, type, expected] : cases) {
    SCOPED_TRACE(name + " / " + type);
    EXPECT_EQ(bundle->pathForResource(name, type), expected);
  }
  auto url = bundle->URLForResource("logo", "png");
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->path()->UTF8String(), path("App/logo.png"));
  EXPECT_FALSE(bundle->URLForResource("nothing", "png"));

  // A folder inside the bundle can itself be opened as a bundle; a missing path or a plain file
  // cannot.
  auto inner = NSBundle::bundleWithPath(*bundle->pathForResource("VXApplication", "bundle"));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->pathForResource("app", "json"), path("App/VXApplication.bundle/app.json"));
  EXPECT_FALSE(NSBundle::bundleWithPath(path("App/nothing.bundle")));
  EXPECT_FALSE(NSBundle::bundleWithPath(path("App/logo.png")));
  // No info file was written, so the dictionary exists but is empty.
  ASSERT_TRUE(bundle->infoDictionary());
  EXPECT_EQ(bundle->infoDictionary()->count(), 0u);
}

}  // namespace

// Files from outside the app ----------------------------------------------------

TEST_F(FilesTest, AnOutsideFileIsARegularFileWithinItsCap) {
  write("five", "hello");
  // A FIFO with no writer, which the checks below must reject before opening it to read.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // no writer: opening it to read would wait
  // Each row gives a path, a byte cap, the expected contents and the expected error, which is
  // empty on success.
  const struct {
    std::string path;
    uint64_t cap;
    std::optional<std::string> contents;
    std::string error;
  } cases[] = {
      {path("five"), 5, "hello", ""},
      {path("five"), 4, std::nullopt, "it is larger than 4 bytes"},
      {path("."), 1 << 20, std::nullopt, "it is a folder, not a regular file"},
      {path("pipe"), 1 << 20, std::nullopt, "it is a named pipe, not a regular file"},
      {"/dev/zero", 1 << 20, std::nullopt, "it is a device, not a regular file"},
      {path("none"), 1 << 20, std::nullopt, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(OutsideFile::contents(c.path, c.cap, error), c.contents);
    EXPECT_EQ(error, c.error);
  }

  // A file that grows past the cap while it is read fails the read.
  std::string error;
  // Opening succeeds because the file has 5 bytes, within the cap of 8.
  std::optional<OutsideFile> file = OutsideFile::open(path("five"), 8, error);
  ASSERT_TRUE(file) << error;
  // Appends 7 bytes, taking the file to 12, past the cap, after the size was checked at open.
  std::ofstream(folder / "five", std::ios::binary | std::ios::app) << ", world";
  char buffer[64];
  size_t total = 0;
  while (const size_t count = file->read(buffer, sizeof buffer)) total += count;
  EXPECT_LE(total, 8u);
  EXPECT_TRUE(file->failed());
  EXPECT_EQ(file->error(), "it is larger than 8 bytes");
  // The size text uses binary units: the animation cap shows as "20 MiB".
  EXPECT_EQ(OutsideFile::sizeText(OutsideFile::MaxAnimationBytes), "20 MiB");
}

}  // namespace FilesTests
