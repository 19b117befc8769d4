#pragma once
// The address book: its permission and its contacts.
//
// The contacts are the vCard files of the source (see sourcePath), in file
// order. Enumerations share one read of them while the files keep their
// bytes and the access its grant (AddressBookCache): a changed file is read
// again, and so is every file after a new answer to the access request. The permission is kept in
// the data folder ("Library/Privacy/Contacts": "authorized", "denied" or
// "restricted"; no file: not determined). The first request for access
// asks the user through the permission prompt, which by default presents
// an alert ("Don't Allow" / "OK") over the key window's top screen; an
// answer is stored and every later request gets it without asking.
//
// Runtime: "CNContactStore" (init, class authorizationStatusForEntityType:,
// requestAccessForEntityType:completionHandler:) and
// "CNContactFetchRequest" (initWithKeysToFetch:, keysToFetch).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/CNContact.h"
#include "Platform/Runtime/RuntimeEnum.h"

class NSError;

enum CNEntityType : NSInteger { CNEntityTypeContacts = 0 };
VX_RUNTIME_ENUM_OPEN(CNEntityType);
enum CNAuthorizationStatus : NSInteger {
  CNAuthorizationStatusNotDetermined = 0,
  CNAuthorizationStatusRestricted = 1,
  CNAuthorizationStatusDenied = 2,
  CNAuthorizationStatusAuthorized = 3,
};
VX_RUNTIME_ENUM_OPEN(CNAuthorizationStatus);

class CNContactFetchRequest : public NSObject {
  VX_OBJECT(CNContactFetchRequest, NSObject)
 public:
  CNContactFetchRequest() = default;
  explicit CNContactFetchRequest(std::vector<std::string> keysToFetch) : keysToFetch_(std::move(keysToFetch)) {}
  const std::vector<std::string>& keysToFetch() const { return keysToFetch_; }
  static void declareRuntimeFace(objc::ClassDeclaration<CNContactFetchRequest>& d);

 private:
  std::vector<std::string> keysToFetch_;
};

class CNContactStore : public NSObject {
  VX_OBJECT(CNContactStore, NSObject)
 public:
  static constexpr const char* ErrorDomain = "CNErrorDomain";
  static constexpr NSInteger ErrorCodeCommunicationError = 1;
  static constexpr NSInteger ErrorCodeAuthorizationDenied = 100;
  static constexpr NSInteger ErrorCodeRecordDoesNotExist = 200;

  using AccessHandler = std::function<void(bool granted, Ref<NSError> error)>;
  using ContactBlock = std::function<void(const Ref<CNContact>& contact, bool* stop)>;
  /// Asks the user; calls `answer` once with the choice.
  using PermissionPrompt = std::function<void(std::function<void(bool granted)> answer)>;
  /// Told of each card or file skipped, from the thread that reads.
  using ProblemReporter = std::function<void(const std::string& message)>;

  CNContactStore() = default;

  static CNAuthorizationStatus authorizationStatusForEntityType(CNEntityType entityType);
  /// Keeps the status (the host and tests set it; none: not determined).
  static void setAuthorizationStatus(CNAuthorizationStatus status);

  /// Answers at once when the status is decided: granted when authorized;
  /// else asks through the prompt (the alert: on the main queue's next
  /// turn) and stores the answer. Requests made while the prompt is up get
  /// the same answer. Without a screen to ask on, the answer is no, with
  /// an error, and nothing is stored.
  void requestAccessForEntityType(CNEntityType entityType, AccessHandler completionHandler);

  /// Hands every contact of the source to `block`, in order, until it
  /// sets stop, on the calling thread (which reads the files when they
  /// changed since the last read). Answers false with an
  /// error when the access is not authorized or a source file cannot be
  /// read or is no text (no contact is handed on then). Skipped cards are told to the
  /// problem reporter.
  bool enumerateContactsWithFetchRequest(const Ref<CNContactFetchRequest>& fetchRequest, Ref<NSError>* error,
                                         const ContactBlock& block);

  /// Where the contacts are: the file or folder (every *.vcf in it, by
  /// name) set here; else "contacts.vcf" in the data folder when there is
  /// one; else the sample address book "VXApplication.bundle/contacts.vcf"
  /// of the main bundle.
  static void setSourcePath(std::optional<std::string> path);
  static std::string sourcePath();
  /// The vCard files of a source, in reading order: the file itself, or
  /// the *.vcf and *.vcard files of the folder by name. A folder that
  /// cannot be listed (whole) sets `failure` to the system's reason.
  static std::vector<std::string> sourceFiles(const std::string& source, std::string* failure);

  /// None puts the alert back.
  static void setPermissionPrompt(PermissionPrompt prompt);
  static void setProblemReporter(ProblemReporter reporter);

  static void declareRuntimeFace(objc::ClassDeclaration<CNContactStore>& d);
};
