// The contacts operations over an address book file of the test's own:
// the export's columns and file names, its refusals and failures, which
// blocks run (later, once), and the contact list methods.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "tests/FileSizeLimit.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace ContactsExportTests {

namespace fs = std::filesystem;

namespace {

using Group = CNContact::Group;

// Reads the whole file in binary mode, so CRLF line ends and the leading bytes of the export come
// back exactly as written; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Counts newline characters only, so a header and one row, each ending in a newline, give 2, and a
// last line without a newline is not counted.
size_t lineCount(const fs::path& path) {
  const std::string text = readFile(path);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// What the blocks of one call received.
struct Outcome {
  // One counter per block; exportAs expects their sum to be 0 inside the call and exactly 1 once
  // the main loop drains.
  int success = 0, error = 0, noAuthorization = 0;
  std::string path;
  // Stays -1 unless the success block ran, which tells a block that never ran apart from a count
  // of zero.
  long long count = -1;
};

// Every test gets a fresh folder used as the data root and an address book file inside it; blocks
// queued on the main run loop run only when a test calls runUntilIdle, so tests can check the
// state both before and after they run.
class ContactsExport : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"plugins-contacts"};
  // Members initialise in declaration order, so folder.path is already set when root and book are
  // built from it.
  ScopedDataRoot root{folder.path.string()};
  ManualMainLoop loop;
  fs::path book = folder.path / "book.vcf";

  // The book starts empty and access starts granted; tests that need cards or a refusal change
  // them after this and before they export.
  void SetUp() override {
    fs::create_directories(folder.path);
    writeBook("");
    CNContactStore::setSourcePath(book.string());
    CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  }
  // Clears the store's source, so it no longer points at this test's book file once the test ends.
  void TearDown() override { CNContactStore::setSourcePath(std::nullopt); }

  // The temporary stream is flushed and closed at the end of the statement, so the next export
  // reads the full text; an empty text leaves an empty book.
  void writeBook(const std::string& text) { std::ofstream(book, std::ios::binary) << text; }

  // Starts the export, checks that no block ran inside the call, drains the main loop, checks that
  // exactly one of the three blocks ran, then returns what that block recorded.
  Outcome exportAs(std::optional<std::string> name) {
    Outcome outcome;
    VPLContacts::getAllContactsInCSV(
        std::move(name),
        [&](std::string path, Ref<NSNumber> count) {
          ++outcome.success;
          outcome.path = path;
          outcome.count = count->longLongValue();
        },
        [&] { ++outcome.error; }, [&] { ++outcome.noAuthorization; });
    EXPECT_EQ(outcome.success + outcome.error + outcome.noAuthorization, 0);  // never within the call
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.success + outcome.error + outcome.noAuthorization, 1);  // exactly one, once
    return outcome;
  }
  // Exports land in the tmp folder under the data root; an empty name gives the folder itself with
  // a trailing separator, which tests use to create it.
  fs::path temporary(const std::string& name) const { return folder.path / "tmp" / name; }
  /// The names in the temporary folder, sorted.
  std::vector<std::string> temporaryNames() const {
    std::vector<std::string> names;
    // directory_iterator yields names in no fixed order, hence the sort; the folder must already
    // exist.
    for (const auto& entry : fs::directory_iterator(folder.path / "tmp")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Phone numbers take cells 15 to 26 as type and number pairs, and 15 + 2 × 6 − 1 = 26, so only six
// of the seven numbers fit.
TEST_F(ContactsExport, ARowHolds117CellsWithGroupsCutToTheirEntries) {
  CNContactBuilder builder;
  builder.field(CNContact::Field::identifier) = "ID";
  builder.field(CNContact::Field::note) = "a note";
  for (int i = 1; i <= 7; ++i) {
    std::string* phone = builder.addEntry(Group::phoneNumbers);
    // Only the first number gets a label, so the type cell of the second number, cell 17, is
    // empty.
    phone[0] = i == 1 ? CNLabelPhoneNumberMobile : "";
    phone[1] = "+1 555 000" + std::to_string(i);
  }
  std::string* address = builder.addEntry(Group::postalAddresses);
  address[0] = CNLabelHome;
  // Fills entry slots 1 to 8 after the label in slot 0; the row below shows that only parts 1 to 5
  // are written.
  for (int part = 1; part < 9; ++part) address[part] = "part" + std::to_string(part);
  auto contact = builder.build();

  std::vector<std::string_view> cells;
  VPLContacts::csvCells(*contact, cells);
  const auto& header = VPLContacts::csvHeader();
  // ASSERT stops the test here on a wrong size, so the index reads below never go past the
  // vectors' end.
  ASSERT_EQ(cells.size(), 117u);
  ASSERT_EQ(header.size(), 117u);
  EXPECT_EQ(cells[0], "ID");
  EXPECT_EQ(header[14], "Notes");
  EXPECT_EQ(cells[14], "a note");
  EXPECT_EQ(header[15], "Phone Type - 1");
  EXPECT_EQ(cells[15], "mobile");
  EXPECT_EQ(cells[16], "+1 555 0001");
  EXPECT_EQ(cells[17], "");  // a number without label
  EXPECT_EQ(header[26], "Phone - 6");
  EXPECT_EQ(cells[26], "+1 555 0006");  // the seventh is not written
  EXPECT_EQ(header[39], "Address Type - 1");
  // Cells 39 to 44 hold the label and the first five parts; part6 to part8 appear nowhere in the
  // row.
  const std::vector<std::string_view> addressCells(cells.begin() + 39, cells.begin() + 45);
  EXPECT_EQ(addressCells, (std::vector<std::string_view>{"home", "part1", "part2", "part3", "part4", "part5"}));
  // These positions must exist in the row and be blank.
  for (size_t i : {45u, 56u, 67u, 116u}) EXPECT_EQ(cells[i], "") << i;
  EXPECT_EQ(header[116], "Social Profile Service - 10");
  EXPECT_EQ(header[57], "Url Type - 1");
}

// A custom name always gets ".csv" appended, even when it already ends in it, and a missing name
// gets a generated one.
TEST_F(ContactsExport, FileNamesFollowTheCustomNameOrTheDayAndAUUID) {
  writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nEND:VCARD\r\n");
  Outcome named = exportAs("contacts");
  EXPECT_EQ(named.path, temporary("contacts.csv").string());
  EXPECT_EQ(named.count, 1);
  // One card gives the header line and one row.
  EXPECT_EQ(lineCount(named.path), 2u);
  EXPECT_EQ(exportAs("contacts.csv").path, temporary("contacts.csv.csv").string());

  writeBook("");
  Outcome again = exportAs("contacts");  // overwrites the first file
  EXPECT_EQ(again.count, 0);
  // An empty book gives the header line alone, which starts with a fixed three-byte prefix and
  // then the first column name.
  EXPECT_EQ(lineCount(again.path), 1u);
  EXPECT_TRUE(readFile(again.path).starts_with("\xEF\xBB\xBFidentifier,"));

  const std::string generated = fs::path(exportAs(std::nullopt).path).filename().string();
  // A generated name: eight digits, "_", an upper-case UUID, ".csv".
  const std::string form = "DDDDDDDD_XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.csv";
  bool fits = generated.size() == form.size();
  // Walks the pattern one character at a time: D takes a digit, X an upper-case hex digit, and
  // anything else must match exactly; the loop stops at the first mismatch because fits is part of
  // its condition.
  for (size_t i = 0; fits && i < form.size(); ++i) {
    const char c = generated[i];
    if (form[i] == 'D') fits = c >= '0' && c <= '9';
    else if (form[i] == 'X') fits = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    else fits = c == form[i];
  }
  EXPECT_TRUE(fits) << generated;
}

// Each name would put the file outside tmp or form an invalid name, and each must end in the error
// block alone.
TEST_F(ContactsExport, NamesThatWouldLeaveTheTemporaryFolderAreRefused) {
  for (const std::string& name : {std::string("../escaped"), std::string("a/b"), std::string("."), std::string(".."),
                                  std::string("nul\0name", 8)}) {
    SCOPED_TRACE(name);
    Outcome outcome = exportAs(name);
    EXPECT_EQ(outcome.error, 1);
  }
  // Nothing was written beside tmp or into a new subfolder of it.
  EXPECT_FALSE(fs::exists(folder.path / "escaped.csv"));
  EXPECT_FALSE(fs::exists(temporary("a")));
}

TEST_F(ContactsExport, AFileThatCannotBeWrittenEndsInTheErrorBlock) {
  // create_directories makes tmp and a folder named blocked.csv, so the export's file cannot be
  // created at that path.
  fs::create_directories(temporary("blocked.csv"));  // a folder where the file would go
  EXPECT_EQ(exportAs("blocked").error, 1);
}

TEST_F(ContactsExport, TheFileTakesItsPathOnlyWhenComplete) {
  writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nEND:VCARD\r\n");
  fs::create_directories(temporary(""));
  // Existing content that must survive until the new file is complete.
  std::ofstream(temporary("kept.csv")) << "old";
  int succeeded = 0;
  // Only the success block is given; the other two are null, which the call accepts when the
  // export succeeds.
  VPLContacts::getAllContactsInCSV(
      "kept", [&](std::string, Ref<NSNumber>) { ++succeeded; }, nullptr, nullptr);
  // Until the rows are written the path keeps what it held; the export
  // writes a temporary file beside it, which a start removes if the
  // process dies meanwhile.
  EXPECT_EQ(readFile(temporary("kept.csv")), "old");
  const auto during = temporaryNames();
  // Before the loop drains, tmp holds the old kept.csv plus the write's temporary file, which
  // sorts first.
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(NSFileManager::isTemporaryFileOfAtomicWrite(during[0])) << during[0];
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(lineCount(temporary("kept.csv")), 2u);
  // After completion the temporary file is gone and only the final file remains.
  EXPECT_EQ(temporaryNames(), std::vector<std::string>{"kept.csv"});
}

TEST_F(ContactsExport, AFullDiskEndsInTheErrorBlockAndLeavesNoPartOfAFile) {
  std::string cards;
  // Twenty cards make the rows larger than the 1024-byte limit set below.
  for (int i = 0; i < 20; ++i)
    cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + std::to_string(i) + ";Given;;;\r\nEND:VCARD\r\n";
  writeBook(cards);
  fs::create_directories(temporary(""));
  std::ofstream(temporary("full.csv")) << "old";
  // Granted, the rows do not fit; refused, the header alone does not.
  for (const auto status : {CNAuthorizationStatusAuthorized, CNAuthorizationStatusDenied}) {
    SCOPED_TRACE(status);
    CNContactStore::setAuthorizationStatus(status);
    Outcome outcome;
    {
      // The limit lives only for this block, and exportAs drains the loop inside it, so the write
      // itself runs under the limit; the limit is lifted before the file is read back.
      ScopedFileSizeLimit full(1024);
      outcome = exportAs("full");
    }
    EXPECT_EQ(outcome.error, 1);
    // A failed write leaves the old content and no temporary file behind, under both statuses.
    EXPECT_EQ(readFile(temporary("full.csv")), "old");
    EXPECT_EQ(temporaryNames(), std::vector<std::string>{"full.csv"});
  }
}

TEST_F(ContactsExport, RefusedAccessRunsOnlyTheNoAuthorizationBlockAndTheCountNothing) {
  writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nEND:VCARD\r\n");
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusDenied);
  Outcome outcome = exportAs("refused");
  EXPECT_EQ(outcome.noAuthorization, 1);
  // Even with access refused, the header is written and stored.
  EXPECT_EQ(lineCount(temporary("refused.csv")), 1u);  // the header, stored

  int counted = 0, fetched = 0, refused = 0;
  VPLContacts::getAllContactsCount([&](Ref<NSNumber>) { ++counted; });
  // Both the success and the error block bump fetched, so zero after the drain proves neither of
  // them ran.
  VPLContacts::fetchContacts([&](std::vector<Ref<CNContact>>) { ++fetched; }, [&] { ++fetched; }, [&] { ++refused; });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(fetched, 0);
  EXPECT_EQ(refused, 1);
  // Denied counts as asked but not granted.
  EXPECT_TRUE(VPLContacts::hasRequestedAccess());
  EXPECT_FALSE(VPLContacts::isAccessGranted());
}

TEST_F(ContactsExport, StatusTestsAnswerFromTheStatusOfTheMoment) {
  // Only NotDetermined counts as not yet asked, and only Authorized counts as granted; Restricted
  // and Denied are both asked and refused.
  const struct {
    CNAuthorizationStatus status;
    bool granted, requested;
  } cases[] = {{CNAuthorizationStatusNotDetermined, false, false},
               {CNAuthorizationStatusRestricted, false, true},
               {CNAuthorizationStatusDenied, false, true},
               {CNAuthorizationStatusAuthorized, true, true}};
  for (const auto& c : cases) {
    CNContactStore::setAuthorizationStatus(c.status);
    EXPECT_EQ(VPLContacts::isAccessGranted(), c.granted) << c.status;
    EXPECT_EQ(VPLContacts::hasRequestedAccess(), c.requested) << c.status;
  }
}

TEST_F(ContactsExport, TheFetchAndTheCountSeeEveryContactInOrder) {
  writeBook(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nTEL:1\r\nTEL:2\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:B;;;;\r\nEND:VCARD\r\n");
  std::vector<Ref<CNContact>> contacts;
  long long count = -1;
  // Both calls only queue work: nothing reaches the blocks until the drain, and then the contacts
  // arrive in the book's order.
  VPLContacts::fetchContacts([&](std::vector<Ref<CNContact>> all) { contacts = std::move(all); }, nullptr, nullptr);
  VPLContacts::getAllContactsCount([&](Ref<NSNumber> number) { count = number->longLongValue(); });
  EXPECT_TRUE(contacts.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(contacts[0]->field(CNContact::Field::familyName), "A");

  // The list methods keep the contact's order and drop the labels.
  auto numbers = objc::send<Ref<NSArray>>(contacts[0], "getPhoneNumbers");
  ASSERT_EQ(numbers->count(), 2u);
  EXPECT_EQ(cast<NSString>(numbers->objectAtIndex(1))->UTF8String(), "2");
  // A contact with no numbers gives an empty array, not null.
  auto none = objc::send<Ref<NSArray>>(contacts[1], "getPhoneNumbers");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->count(), 0u);
}

TEST_F(ContactsExport, TheRuntimeFormHandsTheBlocksArraysAndNumbers) {
  writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nADR:;;1 Main St;Town;;;\r\nEND:VCARD\r\n");
  Ref<NSArray> fetched;
  // Stays null until the answer block runs, so the check after the drain proves that the block
  // ran.
  id granted;
  auto contacts = NSBlock::make([&](id list) { fetched = cast<NSArray>(list); });
  auto nothing = NSBlock::make([] { ADD_FAILURE() << "only the success block runs"; });
  auto answer = NSBlock::make([&](id number) { granted = number; });
  // The class object receives the class methods by selector, the same way the interpreter sends
  // them.
  id cls = VPLContacts::staticClass()->self();
  objc::send<void>(cls, "fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:", contacts, nothing, nothing);
  objc::send<void>(cls, "requestAccess:", answer);
  EXPECT_FALSE(fetched);
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(fetched);
  ASSERT_EQ(fetched->count(), 1u);
  // Access was granted in SetUp, so the answer is an NSNumber holding true.
  ASSERT_TRUE(cast<NSNumber>(granted));
  EXPECT_TRUE(cast<NSNumber>(granted)->boolValue());
  // The contact's described methods, as the interpreter calls them.
  auto addresses = objc::send<Ref<NSArray>>(fetched->objectAtIndex(0), "getPostalAddresses");
  ASSERT_EQ(addresses->count(), 1u);
  // "Town" sits in the ADR line's locality field and comes back as city.
  EXPECT_EQ(objc::send<std::string>(addresses->objectAtIndex(0), "city"), "Town");
  EXPECT_EQ(objc::send<std::string>(fetched->objectAtIndex(0), "familyName"), "A");
}

}  // namespace

}  // namespace ContactsExportTests
