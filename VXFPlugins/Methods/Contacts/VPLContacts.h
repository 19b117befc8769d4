#pragma once
// The app's way to the address book: permission, the contacts with the 21
// fields of the fetch, their count, and their export into one CSV file in
// the temporary folder (the app then hands that file to the share sheet).
//
// Every operation is a class method. The asynchronous ones ask the
// address book for access first; the fetch reads the contacts on a worker
// thread. Their blocks always run later, on the main queue, and at most
// once; a block the app left out (none) is not called.
//
// Runtime: "VXFPlugins.VPLContacts", adopting AvailableMethodsProtocol; its
// described methods are declared in VPLContacts+Methods.cpp.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/CNContact.h"
#include "Platform/Foundation/NSNumber.h"

template <class T> class VXClassDeclaration;
class CSVStreamWriter;

class VPLContacts : public NSObject {
  VX_OBJECT_NAMED(VPLContacts, NSObject, "VXFPlugins.VPLContacts")
 public:
  using Block = std::function<void()>;
  using ContactsBlock = std::function<void(std::vector<Ref<CNContact>> contacts)>;
  using NumberBlock = std::function<void(Ref<NSNumber> number)>;
  using CSVBlock = std::function<void(std::string csvPath, Ref<NSNumber> countContacts)>;

  VPLContacts() = default;

  /// The status is authorized.
  static bool isAccessGranted();
  /// The status is anything but not determined.
  static bool hasRequestedAccess();
  /// Asks for access (the user, the first time); the block gets the
  /// answer as a boolean number.
  static void requestAccess(NumberBlock completion);
  /// Every contact, in the address book's order: success with the whole
  /// list; error when access failed or the contacts cannot be read (the
  /// reason is logged); noAuthorization when access is refused.
  static void fetchContacts(ContactsBlock successBlock, Block errorBlock, Block noAuthorizationBlock);
  /// The number of contacts; nothing at all when access is refused or the
  /// contacts cannot be read.
  static void getAllContactsCount(NumberBlock successBlock);
  /// Writes every contact into "<name>.csv" in the temporary folder (the
  /// columns: csvHeader) and hands on its path and the number of contacts.
  /// The name is the custom one, else the day (yyyyMMdd), "_" and a new
  /// UUID. A custom name that is empty of meaning for a file ("/" or NUL
  /// in it, "." or "..") and any failure to open or write the file end in
  /// the error block, with the reason logged; success means every row is
  /// stored. The rows go to a temporary file beside the path that becomes
  /// the file only when complete and synced, so a failure leaves neither a
  /// part of a file nor a temporary one (a killed process's is removed at
  /// the next start), and a file there before stays as it was.
  static void getAllContactsInCSV(std::optional<std::string> customCsvName, CSVBlock successBlock, Block errorBlock,
                                  Block noAuthorizationBlock);

  /// The 21 keys the fetch asks for, in order.
  static const std::vector<std::string>& fetchKeys();
  /// The 117 column names of the export.
  static const std::vector<std::string>& csvHeader();
  /// The cells of one contact's row (views into the contact and fixed
  /// texts), in the columns of csvHeader.
  static void csvCells(const CNContact& contact, std::vector<std::string_view>& cells);

  /// A new path "<temporary folder>/<yyyyMMdd>_<UUID>.csv"; makes no file.
  static std::string generateRandomCSVTempPath();
  /// A new CSV file for the path with the byte-order mark written, and its
  /// writer (delimiter ",", rows ended by CRLF); none, with the reason
  /// logged, when it cannot be made. The file is written atomically: it
  /// takes the path when the writer finishes (or is released) with
  /// everything stored.
  static Ref<CSVStreamWriter> createCSVAt(const std::string& path);

  /// Runs `work` on the main queue, later.
  static void runOnMainQueue(std::function<void()> work);

  static void declareRuntimeFace(VXClassDeclaration<VPLContacts>& d);
};
