/*
 * Reads the device's contacts for the app's user functions and exports them as CSV. The fetching
 * calls first ask the contact store for access, and every block reaches the app through
 * runOnMainQueue. fetchContacts checks the access answer and reads the contacts as
 * Worker::shared() work. The export builds on that fetch. createCSVAt opens the file and writes
 * the byte-order mark, then the header row goes in. fetchContacts' success block then writes one
 * row per contact through csvCells, whose columns follow the same FixedColumns and columnGroups
 * tables that csvHeader names.
 */
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"

#include <algorithm>

#include "Platform/CSV/CSVStreamWriter.h"
#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/ICUDateFormat.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Runtime/FailureInjection.h"
#include "logging/Log.h"

namespace {

using Field = CNContact::Field;
using Group = CNContact::Group;

// Written as the first bytes of each file createCSVAt makes, ahead of the header row.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Entries per group in the export, and the column prefixes of one entry.
struct ColumnGroup {
  Group group;
  // How many entries of the group get columns; any further entries of a contact are left out of
  // the export.
  size_t entries;
  // One column name per part: prefixes and parts must be the same length, since csvHeader names
  // one column per prefix and csvCells fills one cell per part.
  std::vector<const char*> prefixes;
  std::vector<size_t> parts;  // the contact's parts, in column order (0: the label)
};

// Group order here is column order. csvHeader and csvCells both walk this list, so a change here
// changes both in step. Each group takes entries × parts columns, e.g. phones 6 × 2 = 12 and
// social profiles 10 × 5 = 50.
const std::vector<ColumnGroup>& columnGroups() {
  static const std::vector<ColumnGroup> groups = {
      {Group::phoneNumbers, 6, {"Phone Type - ", "Phone - "}, {0, 1}},
      {Group::emailAddresses, 6, {"Email Type - ", "Email - "}, {0, 1}},
      {Group::postalAddresses,
       3,
       {"Address Type - ", "Address Street - ", "Address City - ", "Address State - ", "Address Postal Code - ",
        "Address Country - "},
       {0, 1, 2, 3, 4, 5}},
      {Group::urlAddresses, 5, {"Url Type - ", "Url - "}, {0, 1}},
      {Group::socialProfiles,
       10,
       {"Social Profile Type - ", "Social Profile Url - ", "Social Profile Username - ",
        "Social Profile UserIdentifier - ", "Social Profile Service - "},
       {0, 1, 2, 3, 4}},
  };
  return groups;
}

/// The fixed columns: the contact's fields in header order.
constexpr Field FixedColumns[] = {
    Field::identifier,
    Field::namePrefix,
    Field::givenName,
    Field::middleName,
    Field::familyName,
    Field::nameSuffix,
    Field::nickname,
    Field::organizationName,
    Field::departmentName,
    Field::jobTitle,
    Field::phoneticGivenName,
    Field::phoneticMiddleName,
    Field::phoneticFamilyName,
    Field::phoneticOrganizationName,
    Field::note,
};

void logFailure(const std::string& message, const Ref<NSError>& error = nullptr) {
  VXFLog::log()->error("VPLContacts: " + message + (error ? ": " + error->localizedDescription() : ""), error);
}

/// Calls a block the app may have left out.
template <class F, class... A> void callIfGiven(const F& block, A&&... arguments) {
  if (block) block(std::forward<A>(arguments)...);
}

/// The day of `date` as yyyyMMdd in the device's locale, calendar and
/// time zone.
std::string dayText(const NSDate& date) {
  // The formatter takes milliseconds since 1970, hence the factor of 1000. When the pattern cannot
  // be built, the text is empty and the generated name starts with "_".
  const auto format = ICUDateFormat::withPattern("yyyyMMdd");
  return format ? format->text(date.timeIntervalSince1970() * 1000.0) : std::string();
}

/// Why a custom name cannot be a file in the temporary folder; none when
/// it can.
std::optional<std::string> refusedName(const std::string& name) {
  // "a/b" is refused for its slash, while "report" is accepted and becomes report.csv in the
  // temporary folder.
  if (name == "." || name == "..") return "the name \"" + name + "\" names a folder";
  if (name.find('/') != std::string::npos) return "the name \"" + name + "\" holds a \"/\"";
  if (name.find('\0') != std::string::npos) return "the name holds a NUL character";
  return std::nullopt;
}

std::string csvPathFor(const std::string& name) {
  // No extension check is made, so the name "list.csv" gives "list.csv.csv".
  return NSFileManager::defaultManager()->temporaryDirectory() + "/" + name + ".csv";
}

}  // namespace

// Built once. These are the keys fetchContacts asks the store for, covering every fixed column,
// every group in columnGroups and the described contact getters.
const std::vector<std::string>& VPLContacts::fetchKeys() {
  static const std::vector<std::string> keys = {
      CNContactIdentifierKey,         CNContactNamePrefixKey,         CNContactGivenNameKey,
      CNContactMiddleNameKey,         CNContactFamilyNameKey,         CNContactPreviousFamilyNameKey,
      CNContactNameSuffixKey,         CNContactNicknameKey,           CNContactOrganizationNameKey,
      CNContactDepartmentNameKey,     CNContactJobTitleKey,           CNContactPhoneticGivenNameKey,
      CNContactPhoneticMiddleNameKey, CNContactPhoneticFamilyNameKey, CNContactPhoneticOrganizationNameKey,
      CNContactPhoneNumbersKey,       CNContactEmailAddressesKey,     CNContactPostalAddressesKey,
      CNContactUrlAddressesKey,       CNContactSocialProfilesKey,     CNContactNoteKey};
  return keys;
}

const std::vector<std::string>& VPLContacts::csvHeader() {
  // Built once on first use. It holds the 15 fixed names, then, for each group and each entry n
  // counted from 1, one name per prefix ("Phone Type - 1", "Phone - 1", "Phone Type - 2", ...).
  // With the groups above that is 15 + 12 + 12 + 18 + 10 + 50 = 117 columns.
  static const std::vector<std::string> header = [] {
    std::vector<std::string> names = {"identifier",
                                      "Name Prefix",
                                      "Given Name",
                                      "Middle Name",
                                      "Family Name",
                                      "Name Suffix",
                                      "Nickname",
                                      "Organization Name",
                                      "Department Name",
                                      "Job Title",
                                      "Phonetic Given Name",
                                      "Phonetic Middle Name",
                                      "Phonetic Family Name",
                                      "Phonetic Organization Name",
                                      "Notes"};
    for (const auto& group : columnGroups())
      for (size_t n = 1; n <= group.entries; ++n)
        for (const char* prefix : group.prefixes) names.push_back(prefix + std::to_string(n));
    return names;
  }();
  return header;
}

// Every cell is written on each call, so a row vector reused across contacts keeps nothing of the
// previous contact. The cursor ends exactly at cells.end() as long as FixedColumns matches the 15
// fixed names.
void VPLContacts::csvCells(const CNContact& contact, std::vector<std::string_view>& cells) {
  // One cell per column of the header, each set in place.
  cells.resize(csvHeader().size());
  auto cell = cells.begin();
  for (Field field : FixedColumns) *cell++ = contact.field(field);
  for (const auto& group : columnGroups()) {
    // Entries past the group's limit are dropped: a contact with 8 phone numbers exports only the
    // first 6.
    const size_t count = std::min(contact.count(group.group), group.entries);
    for (size_t n = 0; n < count; ++n) {
      // Part 0 is the entry's label, turned into its localized text; the other parts are the
      // entry's own texts.
      for (size_t part : group.parts)
        *cell++ = part == 0 ? CNLabeledValue::localizedLabel(contact.part(group.group, n, 0))
                            : contact.part(group.group, n, part);
    }
    // Blanks the unused entries: with 2 phone numbers, 4 cells are written and (6 − 2) × 2 = 8 are
    // left empty.
    cell = std::fill_n(cell, (group.entries - count) * group.parts.size(), std::string_view());
  }
}

// Asynchronous, so a block runs after the current call returns, even when that call is already on
// the main queue.
void VPLContacts::runOnMainQueue(std::function<void()> work) { DispatchQueue::main().async(std::move(work)); }

bool VPLContacts::isAccessGranted() {
  // Only the authorized status gives true; any other status gives false.
  return CNContactStore::authorizationStatusForEntityType(CNEntityTypeContacts) == CNAuthorizationStatusAuthorized;
}

bool VPLContacts::hasRequestedAccess() {
  // Any status other than not determined gives true, a denied access included.
  return CNContactStore::authorizationStatusForEntityType(CNEntityTypeContacts) != CNAuthorizationStatusNotDetermined;
}

void VPLContacts::requestAccess(NumberBlock completion) {
  auto store = std::make_shared<CNContactStore>();
  store->requestAccessForEntityType(
      CNEntityTypeContacts, [completion = std::move(completion)](bool granted, Ref<NSError>) {
        runOnMainQueue([completion, granted] {
          const FailureInjection::NativePlace place("a contacts access request answered: the completion block");
          callIfGiven(completion, NSNumber::numberWithBool(granted));
        });
      });
}

void VPLContacts::fetchContacts(ContactsBlock successBlock, Block errorBlock, Block noAuthorizationBlock) {
  auto store = std::make_shared<CNContactStore>();
  store->requestAccessForEntityType(
      CNEntityTypeContacts, [store, successBlock = std::move(successBlock), errorBlock = std::move(errorBlock),
                             noAuthorizationBlock = std::move(noAuthorizationBlock)](bool granted, Ref<NSError> error) {
        // The captured store lives until this work ends. The answer's checks and the read both run
        // as Worker::shared() work.
        Worker::shared().run([store, successBlock, errorBlock, noAuthorizationBlock, granted, error] {
          // The error is checked before the granted flag, so each call posts exactly one block:
          // error, no-authorization, error after a failed read, or success.
          if (error) {
            logFailure("access to the contacts failed", error);
            return runOnMainQueue([errorBlock] {
              const FailureInjection::NativePlace place("a contacts fetch refused: the error block");
              callIfGiven(errorBlock);
            });
          }
          if (!granted)
            return runOnMainQueue([noAuthorizationBlock] {
              const FailureInjection::NativePlace place("a contacts fetch without access: the no-authorization block");
              callIfGiven(noAuthorizationBlock);
            });
          auto request = std::make_shared<CNContactFetchRequest>(fetchKeys());
          // Held by a shared pointer because std::function must be able to copy the main-queue
          // closure. This way the list can still be moved out to the block instead of copied.
          auto contacts = std::make_shared<std::vector<Ref<CNContact>>>();
          Ref<NSError> readError;
          // The callback never sets the stop flag, so every contact is collected before any block
          // is posted.
          const bool read = store->enumerateContactsWithFetchRequest(
              request, &readError, [&](const Ref<CNContact>& contact, bool*) { contacts->push_back(contact); });
          if (!read) {
            logFailure("the contacts cannot be read", readError);
            return runOnMainQueue([errorBlock] {
              const FailureInjection::NativePlace place("a contacts fetch that cannot read: the error block");
              callIfGiven(errorBlock);
            });
          }
          runOnMainQueue([successBlock, contacts] {
            const FailureInjection::NativePlace place("a contacts fetch: the success block");
            callIfGiven(successBlock, std::move(*contacts));
          });
        });
      });
}

void VPLContacts::getAllContactsCount(NumberBlock successBlock) {
  auto store = std::make_shared<CNContactStore>();
  store->requestAccessForEntityType(CNEntityTypeContacts, [store, successBlock = std::move(successBlock)](
                                                              bool, Ref<NSError>) {
    // A request without keys, since only the number of contacts is used.
    auto request = std::make_shared<CNContactFetchRequest>();
    long long count = 0;
    Ref<NSError> readError;
    if (!store->enumerateContactsWithFetchRequest(request, &readError, [&](const Ref<CNContact>&, bool*) { ++count; }))
      return;
    runOnMainQueue([successBlock, count] {
      const FailureInjection::NativePlace place("a contacts count: the success block");
      callIfGiven(successBlock, NSNumber::numberWithLongLong(count));
    });
  });
}

std::string VPLContacts::generateRandomCSVTempPath() {
  // Gives <temporary folder>/<yyyyMMdd>_<UUID>.csv; the UUID keeps two exports made on the same
  // day apart.
  return csvPathFor(dayText(*NSDate::date()) + "_" + NSUUID::UUID()->UUIDString());
}

Ref<CSVStreamWriter> VPLContacts::createCSVAt(const std::string& path) {
  Ref<NSError> error;
  // Comma-separated fields with CRLF line endings, written through an atomic file stream.
  auto writer = CSVStreamWriter::writerWithOutputStream(NSOutputStream::outputStreamToFileAtPathAtomically(path), ",",
                                                        CSVLineEnding::CRLF, &error);
  if (!writer) {
    logFailure("cannot create the CSV file " + path, error);
    return nullptr;
  }
  // A negative count means the write failed; abandon then drops the unfinished file, and nullptr
  // is returned.
  if (writer->outputStream()->write(ByteOrderMark) < 0) {
    logFailure("cannot write the CSV file " + path, writer->outputStream()->streamError());
    writer->abandon();
    return nullptr;
  }
  return writer;
}

void VPLContacts::getAllContactsInCSV(std::optional<std::string> customCsvName, CSVBlock successBlock, Block errorBlock,
                                      Block noAuthorizationBlock) {
  // Logs the reason and posts the error block. Every failure after the writer exists ends the
  // export through this.
  auto fail = [errorBlock](const std::string& reason, const Ref<NSError>& error = nullptr) {
    logFailure(reason, error);
    runOnMainQueue([errorBlock] {
      const FailureInjection::NativePlace place("a contacts export that failed: the error block");
      callIfGiven(errorBlock);
    });
  };
  if (customCsvName)
    if (auto refusal = refusedName(*customCsvName)) return fail("the CSV file is not written: " + *refusal);
  const std::string path = customCsvName ? csvPathFor(*customCsvName) : generateRandomCSVTempPath();
  // The rows go to a temporary file beside the path, which becomes the file
  // at the path only once all of it is stored: a failed export leaves no
  // part of a file, and a file there before stays as it was.
  Ref<CSVStreamWriter> writer = createCSVAt(path);
  // createCSVAt has already logged why, so the error block is posted without a second log.
  if (!writer)
    return runOnMainQueue([errorBlock] {
      const FailureInjection::NativePlace place("a contacts export whose file cannot be made: the error block");
      callIfGiven(errorBlock);
    });
  // The header row, as views into the static header, which lives for the whole process.
  std::vector<std::string_view> cells(csvHeader().begin(), csvHeader().end());
  writer->beginRow();
  Ref<NSError> error;
  if (!writer->writeRow(cells, nullptr, &error)) {
    writer->abandon();
    return fail("cannot write the CSV file " + path, error);
  }

  // The file is complete (the header) and stored before either block that
  // ends the export without rows runs; when it cannot be stored, the error
  // block runs instead.
  auto closed = [writer, path, fail](Block block) {
    return [writer, path, fail, block = std::move(block)] {
      Ref<NSError> error;
      if (!writer->finish(&error)) return fail("cannot write the CSV file " + path, error);
      const FailureInjection::NativePlace place("a contacts export without rows: its error or no-authorization block");
      callIfGiven(block);
    };
  };
  // Only one of the three blocks is posted, so the writer is finished or abandoned once. The
  // success block runs on the main queue, so the rows are written there. For 250 contacts the file
  // holds 251 rows, and the block gets the path and 250.
  fetchContacts(
      [writer, path, successBlock, fail](std::vector<Ref<CNContact>> contacts) {
        std::vector<std::string_view> row;
        row.reserve(csvHeader().size());
        Ref<NSError> error;
        for (const auto& contact : contacts) {
          csvCells(*contact, row);
          writer->beginRow();
          if (!writer->writeRow(row, nullptr, &error)) {
            writer->abandon();
            return fail("cannot write the CSV file " + path, error);
          }
        }
        // finish stores the file at the path before the success block is given that path.
        if (!writer->finish(&error)) return fail("cannot write the CSV file " + path, error);
        const FailureInjection::NativePlace place("a contacts export: the success block");
        callIfGiven(successBlock, path, NSNumber::numberWithInteger(static_cast<NSInteger>(contacts.size())));
      },
      closed(errorBlock), closed(noAuthorizationBlock));
}
