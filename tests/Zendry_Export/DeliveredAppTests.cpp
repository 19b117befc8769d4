// The app as delivered, run with its own bundle (no --bundle) on the sample
// address book: the screen counts the contacts once access is granted,
// lists them (name, first phone, first e-mail per row), and its "Export"
// button writes every contact into contacts.csv and shares the file,
// reporting the outcome in the label "Status".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace DeliveredAppTests {

namespace fs = std::filesystem;

namespace {

const fs::path SampleAddressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string textOf(const NSDictionary& view) {
  auto text = cast<NSString>(view.objectForKey("text"));
  return text ? text->UTF8String() : "";
}

std::string labelText(const NSDictionary& dump, const std::string& name) {
  auto view = Dump::view(dump, name);
  return view ? textOf(*view) : "(no label " + name + ")";
}

size_t countOf(const NSDictionary& dump, const char* key) {
  auto list = cast<NSArray>(dump.objectForKey(key));
  return list ? list->count() : 0;
}

/// One visible row of the list: its index and the texts of its labels.
struct Row {
  NSInteger index;
  std::string name, phone, email;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.index << " {" << row.name << " | " << row.phone << " | " << row.email << "}";
}

void collectLabels(const NSDictionary& view, Row& row) {
  auto name = cast<NSString>(view.objectForKey("displayName"));
  const std::string displayName = name ? name->UTF8String() : "";
  if (displayName == "Name") row.name = textOf(view);
  if (displayName == "Phone") row.phone = textOf(view);
  if (displayName == "E-mail") row.email = textOf(view);
  if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
    for (const id& subview : *subviews) collectLabels(*cast<NSDictionary>(subview), row);
}

/// The visible rows of the list "Contacts", in row order.
std::vector<Row> rows(const NSDictionary& dump) {
  std::vector<Row> found;
  auto table = Dump::view(dump, "Contacts");
  auto subviews = table ? cast<NSArray>(table->objectForKey("subviews")) : nullptr;
  if (!subviews) return found;
  for (const id& entry : *subviews) {
    auto cell = cast<NSDictionary>(entry);
    auto indexPath = cast<NSArray>(cell->objectForKey("indexPath"));
    if (!indexPath) continue;
    Row row{cast<NSNumber>(indexPath->objectAtIndex(1))->integerValue(), "", "", ""};
    collectLabels(*cell, row);
    found.push_back(row);
  }
  std::ranges::sort(found, {}, &Row::index);
  return found;
}

std::optional<Row> row(const NSDictionary& dump, NSInteger index) {
  for (const Row& r : rows(dump))
    if (r.index == index) return r;
  return std::nullopt;
}

class DeliveredApp : public ::testing::Test {
 protected:
  fs::path folder = testFolder("zendry-delivered");
  fs::path data = folder.string() + "-data";

  void SetUp() override { fs::remove_all(data); }
  void TearDown() override {
    fs::remove_all(folder);
    fs::remove_all(data);
  }

  /// The built app with the bundle beside it.
  AppRun run(const std::string& script, const fs::path& addressBook = SampleAddressBook) {
    return AppRun::run(folder, std::nullopt, script,
                       {.dataDirectory = data, .arguments = {"--contacts", addressBook.string()}});
  }
  fs::path exported() const { return data / "tmp" / "contacts.csv"; }
};

TEST_F(DeliveredApp, CountsListsExportsAndSharesTheSampleContacts) {
  const fs::path saved = folder.string() + "-saved.csv";
  AppRun app = run("dump --json\nalert OK\ndump --json\ntap Export\nshare save " + saved.string() + "\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out;

  // Before access is answered: the permission alert, nothing read.
  EXPECT_EQ(countOf(*dumps[0], "alerts"), 1u);
  EXPECT_EQ(labelText(*dumps[0], "Count"), "-");
  EXPECT_TRUE(rows(*dumps[0]).empty());

  // Granted: the count and the first rows, each with the contact's first
  // phone and first e-mail (the second contact has two phones).
  EXPECT_EQ(labelText(*dumps[1], "Count"), "50 contacts");
  EXPECT_EQ(labelText(*dumps[1], "Status"), "Ready");
  const auto listed = rows(*dumps[1]);
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(listed[0], (Row{0, "Anna Müller", "+1 555 0101", ""}));
  EXPECT_EQ(listed[1], (Row{1, "Jörg Schäfer", "+1 555 0102", "jörg.2@example.com"}));
  EXPECT_EQ(listed[2], (Row{2, "Élodie Durand", "+1-555-0103", "élodie.3@example.com"}));

  // Exported and shared: the status counts the rows written.
  EXPECT_EQ(labelText(*dumps[2], "Status"), "Exported 50 contacts");
  EXPECT_EQ(countOf(*dumps[2], "shareSheets"), 0u);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(readFile(saved), readFile(exported()));

  // One row per contact, every field in its column.
  EXPECT_EQ(contactsCsvProblems(saved, SampleAddressBook, folder.string() + "-check.txt"), "");
  fs::remove(saved);
}

TEST_F(DeliveredApp, ScrolledRowsShowTheirOwnContactNotTheOneTheirCellShowedBefore) {
  AppRun app = run("alert OK\nscroll Contacts 5000\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dump = app.dumps().at(0);
  EXPECT_EQ(rows(*dump).back(), (Row{49, "Ella Harris", "+1 555 0150", "ella.50@example.com"}));
  // A reused cell: this contact has no e-mail.
  EXPECT_EQ(row(*dump, 40), (Row{40, "Henry Thomas", "+1 555 0141", ""}));
}

TEST_F(DeliveredApp, EachOutcomeLandsInTheStatusLabel) {
  struct Case {
    const char* name;
    std::string script;
    std::string addressBook;  // vCard text; empty: the sample
    const char* count;
    const char* status;
    size_t listed;  // visible rows
  };
  const Case cases[] = {
      {"refused", "alert \"Don't Allow\"\ntap Export\ndump --json\n", "", "-", "No access to contacts", 0},
      {"not shared", "alert OK\ntap Export\nshare cancel\ndump --json\n", "", "50 contacts", "Exported, not shared",
       11},
      {"empty book", "alert OK\ntap Export\nshare save " + (folder.string() + "-empty.csv") + "\ndump --json\n", "\n",
       "0 contacts", "Exported 0 contacts", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    fs::path book = SampleAddressBook;
    if (!c.addressBook.empty()) {
      book = folder.string() + "-book.vcf";
      std::ofstream(book, std::ios::binary) << c.addressBook;
    }
    AppRun app = run(c.script, book);
    ASSERT_EQ(app.status, 0) << app.err;
    auto dump = app.dumps().at(0);
    EXPECT_EQ(labelText(*dump, "Count"), c.count);
    EXPECT_EQ(labelText(*dump, "Status"), c.status);
    EXPECT_EQ(rows(*dump).size(), c.listed);
    EXPECT_EQ(countOf(*dump, "shareSheets"), 0u);
  }
  fs::remove(folder.string() + "-book.vcf");
  fs::remove(folder.string() + "-empty.csv");
}

}  // namespace

}  // namespace DeliveredAppTests
