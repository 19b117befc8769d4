// The contacts export as a user drives it: the fixture app "contacts"
// shows the number of contacts when its screen loads, and its "Export"
// button writes every contact into contacts.csv and shares the file; the
// outcome lands in its labels "Status" and "Count". The address book is a
// vCard file given with --contacts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ContactsExportEndToEndTests {

namespace fs = std::filesystem;

namespace {

const fs::path SampleAddressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string labelText(const NSDictionary& dump, const std::string& name) {
  auto view = Dump::view(dump, name);
  auto text = view ? cast<NSString>(view->objectForKey("text")) : nullptr;
  return text ? text->UTF8String() : "";
}

size_t countOf(const NSDictionary& dump, const char* key) {
  auto list = cast<NSArray>(dump.objectForKey(key));
  return list ? list->count() : 0;
}

/// The lines of a CSV file without its byte-order mark.
std::vector<std::string> csvLines(const fs::path& path) {
  std::string text = readFile(path);
  EXPECT_TRUE(text.starts_with(ByteOrderMark)) << path;
  std::vector<std::string> lines;
  std::istringstream in(text.substr(std::min(text.size(), ByteOrderMark.size())));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ContactsExportEndToEnd : public ::testing::Test {
 protected:
  fs::path folder = testFolder("zendry-contacts");
  fs::path data = folder.string() + "-data";  // kept across the runs of one test

  void SetUp() override { fs::remove_all(data); }
  void TearDown() override {
    fs::remove_all(folder);
    fs::remove_all(data);
  }

  AppRun run(const std::string& script, const fs::path& addressBook = SampleAddressBook) {
    return AppRun::run(folder, AppRun::fixture("contacts"), script,
                       {.dataDirectory = data, .arguments = {"--contacts", addressBook.string()}});
  }
  fs::path exported() const { return data / "tmp" / "contacts.csv"; }
  fs::path addressBook(const std::string& text) {
    fs::create_directories(data);
    fs::path path = data.string() + "-book.vcf";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(ContactsExportEndToEnd, ExportsAndSharesEverySampleContactInItsColumns) {
  const fs::path saved = folder.string() + "-saved.csv";
  AppRun app = run("alert OK\ntap Export\ndump --json\nshare save " + saved.string() + "\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  auto sheets = cast<NSArray>(dumps[0]->objectForKey("shareSheets"));
  ASSERT_TRUE(sheets && sheets->count() == 1) << dumps[0]->description();
  auto items = cast<NSArray>(cast<NSDictionary>(sheets->objectAtIndex(0))->objectForKey("items"));
  EXPECT_EQ(cast<NSString>(items->objectAtIndex(0))->UTF8String(), "file://" + exported().string());
  EXPECT_EQ(labelText(*dumps[0], "Count"), "50");
  EXPECT_EQ(labelText(*dumps[1], "Status"), "Shared");
  EXPECT_EQ(countOf(*dumps[1], "shareSheets"), 0u);
  EXPECT_EQ(readFile(saved), readFile(exported()));

  // Python's csv module reads every field back in its column, as the
  // address book read by vobject has it.
  EXPECT_EQ(contactsCsvProblems(saved, SampleAddressBook, folder.string() + "-check.txt"), "");
  fs::remove(saved);
}

TEST_F(ContactsExportEndToEnd, PermissionIsAskedOnceAndKept) {
  // Not determined: the screen's count asks; nothing is read yet.
  AppRun first = run("dump --json\nalert OK\ndump --json\n");
  ASSERT_EQ(first.status, 0) << first.err;
  auto dumps = first.dumps();
  auto alerts = cast<NSArray>(dumps[0]->objectForKey("alerts"));
  ASSERT_EQ(alerts->count(), 1u);
  EXPECT_EQ(labelText(*dumps[0], "Count"), "-");
  EXPECT_EQ(labelText(*dumps[1], "Count"), "50");

  // Granted: a later run reads at once, without asking.
  AppRun again = run("dump --json\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(countOf(*again.dumps()[0], "alerts"), 0u);
  EXPECT_EQ(labelText(*again.dumps()[0], "Count"), "50");
}

TEST_F(ContactsExportEndToEnd, RefusedAccessCallsOnlyTheNoAuthorizationBlock) {
  AppRun app = run("alert \"Don't Allow\"\ntap Export\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dump = app.dumps().at(0);
  EXPECT_EQ(labelText(*dump, "Status"), "No access to contacts");
  EXPECT_EQ(labelText(*dump, "Count"), "-");  // the count calls nothing
  EXPECT_EQ(countOf(*dump, "shareSheets"), 0u);
  EXPECT_EQ(csvLines(exported()).size(), 1u);  // the header only

  // Kept: no alert the next time, still refused.
  AppRun again = run("tap Export\ndump --json\n");
  EXPECT_EQ(countOf(*again.dumps().at(0), "alerts"), 0u);
  EXPECT_EQ(labelText(*again.dumps().at(0), "Status"), "No access to contacts");
}

TEST_F(ContactsExportEndToEnd, AnEmptyAddressBookExportsTheHeaderAndCountZero) {
  AppRun app = run("alert OK\ntap Export\ndump --json\n", addressBook(""));
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(labelText(*app.dumps().at(0), "Count"), "0");
  const auto lines = csvLines(exported());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("identifier,Name Prefix,Given Name,")) << lines[0];
}

TEST_F(ContactsExportEndToEnd, MalformedCardsAreSkippedAndToldTheOthersExported) {
  const std::string good1 = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;Ada;;;\r\nEND:VCARD\r\n";
  const std::string broken = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Two;Bo;;;\r\nthis line is no property\r\nEND:VCARD\r\n";
  const std::string good2 = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Three;Cy;;;\r\nEND:VCARD\r\n";
  const std::string unended = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Four;Di;;;\r\n";
  AppRun app = run("alert OK\ntap Export\ndump --json\n", addressBook(good1 + broken + good2 + unended));
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(labelText(*app.dumps().at(0), "Count"), "2");
  EXPECT_NE(app.err.find(":5: card skipped: a line that is no property"), std::string::npos) << app.err;
  EXPECT_NE(app.err.find(":14: card skipped: the file ends before END:VCARD"), std::string::npos) << app.err;
  const auto lines = csvLines(exported());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Ada"), std::string::npos);
  EXPECT_NE(lines[2].find("Cy"), std::string::npos);
}

TEST_F(ContactsExportEndToEnd, AnAddressBookThatCannotBeReadEndsInTheErrorBlock) {
  // The data folder's own address book is read only when the app asks for
  // the contacts; a named pipe cannot be read.
  fs::create_directories(data);
  ASSERT_EQ(::mkfifo((data / "contacts.vcf").c_str(), 0600), 0);
  AppRun app = AppRun::run(folder, AppRun::fixture("contacts"), "alert OK\ntap Export\ndump --json\n",
                           {.dataDirectory = data, .arguments = {}});
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(labelText(*app.dumps().at(0), "Status"), "Export failed");
  EXPECT_NE(app.err.find("cannot read the contacts file"), std::string::npos) << app.err;
}

TEST_F(ContactsExportEndToEnd, AnExportOnAFullDiskFailsAndLeavesNoFile) {
  ASSERT_EQ(run("alert OK\n").status, 0);
  // Room for the app's own small files and its output, not for the export.
  AppRunOptions full{.dataDirectory = data, .arguments = {"--contacts", SampleAddressBook.string()}};
  full.fileSizeLimit = 8192;
  AppRun app = AppRun::run(folder, AppRun::fixture("contacts"), "tap Export\ndump --json\n", full);
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(labelText(*app.dumps().at(0), "Status"), "Export failed");
  // The user is told why, with the system's reason.
  EXPECT_NE(app.err.find("files: cannot write to " + (data / "tmp" / "contacts.csv").string() + ": File too large"),
            std::string::npos)
      << app.err;
  EXPECT_TRUE(fs::is_empty(data / "tmp"));  // neither contacts.csv nor a part of it
}

TEST_F(ContactsExportEndToEnd, WhatAnExportKilledMidWriteLeftIsGoneAtTheNextStart) {
  ASSERT_EQ(run("alert OK\n").status, 0);
  AppRunOptions killing{.dataDirectory = data, .arguments = {"--contacts", SampleAddressBook.string()}};
  killing.fileSizeLimit = 8192;
  killing.killedPastFileSizeLimit = true;
  AppRun killed = AppRun::run(folder, AppRun::fixture("contacts"), "tap Export\n", killing);
  ASSERT_EQ(killed.signal, SIGXFSZ) << killed.err;
  // The torn bytes are in the temporary file, never at the export's path.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(data / "tmp")) left.push_back(entry.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].filename().string().starts_with(".contacts.csv.")) << left[0];
  EXPECT_GT(fs::file_size(left[0]), 0u);

  AppRun next = run("dump --json\n");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(fs::is_empty(data / "tmp"));
}

TEST_F(ContactsExportEndToEnd, CancellingTheShareSheetTellsTheBlockNotCompleted) {
  AppRun app = run("alert OK\ntap Export\nshare cancel\ndump --json\nshare cancel\n");
  EXPECT_EQ(app.status, 1);  // nothing left to cancel
  EXPECT_NE(app.err.find("line 5: share cancel: no share sheet is shown"), std::string::npos) << app.err;
  EXPECT_EQ(labelText(*app.dumps().at(0), "Status"), "Not shared");
}

}  // namespace

}  // namespace ContactsExportEndToEndTests
