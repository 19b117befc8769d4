// A permission answer the data folder cannot take (its file's place is
// held by a folder): the person's answer still holds for the rest of the
// run, the prompt does not come back, and standard error says once that
// the folder holds no answer and once that the answer could not be
// stored. One case per permission: the contacts
// (fixture "contacts", which counts them as its screen loads and exports
// them on "Export"), the notifications (fixture "services": "Allow" asks,
// "Schedule" schedules one in 10 seconds) and the camera (fixture
// "devices": "Scan" shows the QR code reader, which asks for it).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnstorablePermissionEndToEndTests {

namespace fs = std::filesystem;

namespace {

const fs::path SampleAddressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";
constexpr const char* ScannedText = "https://example.com/menu?table=7";

size_t listed(const NSDictionary& dump, const char* key) {
  auto list = cast<NSArray>(dump.objectForKey(key));
  return list ? list->count() : 0;
}

/// The identifiers of the dump's delivered notifications.
std::vector<std::string> delivered(const NSDictionary& dump) {
  std::vector<std::string> identifiers;
  auto all = cast<NSDictionary>(dump.objectForKey("notifications"));
  if (auto entries = all ? cast<NSArray>(all->objectForKey("delivered")) : nullptr)
    for (const auto& entry : *entries)
      identifiers.push_back(cast<NSString>(cast<NSDictionary>(entry)->objectForKey("identifier"))->UTF8String());
  return identifiers;
}

size_t sampleContacts() {
  std::ifstream file(SampleAddressBook);
  std::stringstream text;
  text << file.rdbuf();
  return occurrences(text.str(), "BEGIN:VCARD");
}

struct Case {
  const char* fixture;
  const char* service;  // the answer's file under Library/Privacy
  /// The script: the prompt answered yes, then a use of the permission
  /// and a second request, each followed by a dump. `%CODE%` is a QR code.
  std::string script;
  /// What the dumps show when the permission holds as granted.
  std::function<void(const std::vector<Ref<NSDictionary>>& dumps)> granted;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.service; }

class UnstorablePermission : public ::testing::TestWithParam<Case> {};

TEST_P(UnstorablePermission, TheAnswerHoldsForTheRunAndItsLossIsToldOnce) {
  const Case& c = GetParam();
  ScopedTestFolder folder("zendry-unstorable-permission");
  const fs::path data = folder.path / "data";
  const fs::path answer = data / "Library" / "Privacy" / c.service;
  fs::create_directories(answer / "in the way");
  std::string script = c.script;
  if (const size_t at = script.find("%CODE%"); at != std::string::npos) {
    const fs::path code = folder.path / "code.png";
    const std::string command =
        "/usr/bin/python3 -c 'import qrcode, sys; qrcode.make(sys.argv[1]).save(sys.argv[2])' '" +
        std::string(ScannedText) + "' '" + code.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    script.replace(at, 6, code.string());
  }
  AppRun app = AppRun::run(folder.path / "run", AppRun::fixture(c.fixture), script,
                           {.dataDirectory = data, .arguments = {"--contacts", SampleAddressBook.string()}});
  EXPECT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out << app.err;
  // No prompt comes back.
  for (const auto& dump : dumps) EXPECT_EQ(listed(*dump, "alerts"), 0u) << dump->description();
  c.granted(dumps);
  EXPECT_EQ(occurrences(app.err, "files: the answer to the " + std::string(c.service) +
                                     " permission (authorized) could not be stored: Writing \"" + answer.string() +
                                     "\" failed: Is a directory; it holds until the app ends\n"),
            1u)
      << app.err;
  EXPECT_EQ(occurrences(app.err, "permissions: cannot read the answer to the " + std::string(c.service) +
                                     " permission in " + answer.string() + ": it is a folder, not a regular file;"),
            1u)
      << app.err;
  EXPECT_EQ(occurrences(app.err, answer.string()), 2u) << app.err;
  EXPECT_TRUE(fs::is_directory(answer));
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, UnstorablePermission,
    ::testing::Values(
        // The count shows once the prompt is answered; the export reads
        // the contacts without asking again.
        Case{"contacts", "Contacts", "alert OK\ndump --json\ntap Export\ndump --json\n",
             [](const std::vector<Ref<NSDictionary>>& dumps) {
               EXPECT_EQ(Dump::textOf(*dumps[0], "Count"), std::to_string(sampleContacts()));
               EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Exported");
               EXPECT_EQ(listed(*dumps[1], "shareSheets"), 1u);
             }},
        // The notification is delivered when due; asking again answers at
        // once.
        Case{"services", "Notifications",
             "tap Allow\nalert Allow\ntap Schedule\nwait 10\ndump --json\ntap Allow\ndump --json\n",
             [](const std::vector<Ref<NSDictionary>>& dumps) {
               EXPECT_EQ(delivered(*dumps[0]), std::vector<std::string>{"reminder"});
               EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Granted");
             }},
        // The reader sees the code; shown again, it does not ask.
        Case{"devices", "Camera", "tap Scan\nalert OK\nscan %CODE%\ndump --json\ntap Scan\ndump --json\n",
             [](const std::vector<Ref<NSDictionary>>& dumps) {
               EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), ScannedText);
               EXPECT_EQ(listed(*dumps[1], "qrScanners"), 1u);
             }}));

}  // namespace

}  // namespace UnstorablePermissionEndToEndTests
