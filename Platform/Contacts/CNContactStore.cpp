/*
 * Keeps the contacts permission as a word stored under the "Contacts" privacy service, and reads
 * the source's vCard files through the shared AddressBookCache. An access request queues its
 * handler so that one prompt answers every request made while it is up. The source path, prompt,
 * reporter and waiting handlers are process-wide in one StoreSettings, read and written under its
 * mutex; callbacks are copied out and run after the lock is released. Storing a new status drops
 * the cache, so the next enumeration reads the files afresh.
 */
#include "Platform/Contacts/CNContactStore.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include "Platform/Contacts/AddressBookCache.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/PermissionPrompt.h"

namespace fs = std::filesystem;

namespace {

// Shared by every store; each field is touched only with the mutex held, which is not recursive,
// so nothing here calls a callback while holding it.
struct StoreSettings {
  std::mutex mutex;
  std::optional<std::string> sourcePath;
  CNContactStore::PermissionPrompt prompt;
  CNContactStore::ProblemReporter reporter;
  /// Requests waiting for the answer of the prompt on screen.
  std::vector<CNContactStore::AccessHandler> waiting;
};

StoreSettings& settings() {
  // A function-local static, built on first use; C++ makes that first construction thread-safe.
  static StoreSettings shared;
  return shared;
}

constexpr std::string_view PrivacyService = "Contacts";

// The reason goes under the localized-description key, so the reporter in
// enumerateContactsWithFetchRequest can read it back through localizedDescription.
Ref<NSError> error(NSInteger code, const std::string& reason) {
  auto userInfo = NSDictionary::dictionaryWithObjectsForKeys(
      {NSString::stringWithUTF8String(reason)}, {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
  return NSError::errorWithDomain(CNContactStore::ErrorDomain, code, userInfo);
}

/// The alert the platform shows.
void askWithAlert(const Ref<UIViewController>& over, std::function<void(bool)> answer) {
  ::PermissionPrompt::present(over, "This App Would Like to Access Your Contacts",
                              "The app reads your contacts to export them.", "Don't Allow", "OK", std::move(answer));
}

/// Hands the answer to every request waiting for it.
void answerWaiting(bool granted, const Ref<NSError>& failure) {
  // Swapped out under the lock and called outside it: a handler that starts a new request finds an
  // empty list and brings up a fresh prompt instead of blocking on the mutex.
  std::vector<CNContactStore::AccessHandler> handlers;
  {
    std::lock_guard lock(settings().mutex);
    handlers.swap(settings().waiting);
  }
  for (auto& handler : handlers) handler(granted, failure);
}

}  // namespace

void CNContactFetchRequest::declareRuntimeFace(objc::ClassDeclaration<CNContactFetchRequest>& d) {
  d.method(
      "initWithKeysToFetch:", +[](CNContactFetchRequest* request, std::vector<Ref<NSString>> keys) -> id {
        request->keysToFetch_.clear();
        for (const auto& key : keys) request->keysToFetch_.push_back(key->UTF8String());
        return request->self();
      });
  d.method("keysToFetch", &CNContactFetchRequest::keysToFetch);
}

CNAuthorizationStatus CNContactStore::authorizationStatusForEntityType(CNEntityType) {
  // Any other word, including no stored answer at all, reads as not determined.
  const std::string word = ::PermissionPrompt::storedAnswer(PrivacyService);
  if (word == "authorized") return CNAuthorizationStatusAuthorized;
  if (word == "denied") return CNAuthorizationStatusDenied;
  if (word == "restricted") return CNAuthorizationStatusRestricted;
  return CNAuthorizationStatusNotDetermined;
}

void CNContactStore::setAuthorizationStatus(CNAuthorizationStatus status) {
  // Not determined is stored as the empty word, which authorizationStatusForEntityType reads back
  // as not determined.
  const char* word = status == CNAuthorizationStatusNotDetermined ? ""
                     : status == CNAuthorizationStatusAuthorized  ? "authorized"
                     : status == CNAuthorizationStatusDenied      ? "denied"
                                                                  : "restricted";
  ::PermissionPrompt::storeAnswer(PrivacyService, word);
  // Dropping the cache makes a grant or a revocation take effect on the next enumeration.
  AddressBookCache::shared().forget();
}

void CNContactStore::requestAccessForEntityType(CNEntityType entityType, AccessHandler completionHandler) {
  switch (authorizationStatusForEntityType(entityType)) {
    case CNAuthorizationStatusAuthorized: return completionHandler(true, nullptr);
    case CNAuthorizationStatusDenied:
    case CNAuthorizationStatusRestricted: return completionHandler(false, nullptr);
    case CNAuthorizationStatusNotDetermined: break;
  }
  auto& shared = settings();
  PermissionPrompt prompt;
  {
    std::lock_guard lock(shared.mutex);
    shared.waiting.push_back(std::move(completionHandler));
    // Only the first waiting request brings up the prompt: three requests made before the answer
    // give one prompt and three handler calls from answerWaiting.
    if (shared.waiting.size() > 1) return;  // the prompt is up already
    prompt = shared.prompt;
  }
  // The flag is shared by every copy of the lambda, whether held by the custom prompt or by the
  // main-queue closure, so a second answer neither stores nor notifies again.
  auto answer = [answered = std::make_shared<bool>(false)](bool granted) {
    if (std::exchange(*answered, true)) return;
    setAuthorizationStatus(granted ? CNAuthorizationStatusAuthorized : CNAuthorizationStatusDenied);
    answerWaiting(granted, nullptr);
  };
  // A custom prompt is called at once on the calling thread, not on the main queue.
  if (prompt) return prompt(answer);
  // The alert comes up on the main queue, over whatever is on screen by
  // then (a request made while the first screen loads finds it shown).
  DispatchQueue::main().async([answer] {
    if (auto over = ::PermissionPrompt::topScreen()) return askWithAlert(over, answer);
    // Without a screen nothing is stored, so the status stays not determined and the next request
    // asks again.
    answerWaiting(false,
                  error(ErrorCodeAuthorizationDenied, "there is no screen to ask for access to the contacts on"));
  });
}

bool CNContactStore::enumerateContactsWithFetchRequest(const Ref<CNContactFetchRequest>&, Ref<NSError>* failure,
                                                       const ContactBlock& block) {
  // Only the status is checked; the fetch request's keys play no part in what is read.
  if (authorizationStatusForEntityType(CNEntityTypeContacts) != CNAuthorizationStatusAuthorized) {
    AddressBookCache::shared().forget();  // a later grant reads the book afresh
    if (failure) *failure = error(ErrorCodeAuthorizationDenied, "access to the contacts is not authorized");
    return false;
  }
  ProblemReporter reporter;
  {
    std::lock_guard lock(settings().mutex);
    reporter = settings().reporter;
  }
  // A source that cannot be read is told to the reporter too.
  const auto failWith = [&](Ref<NSError> problem) {
    if (reporter) reporter(problem->localizedDescription());
    if (failure) *failure = std::move(problem);
    return false;
  };
  const std::string source = sourcePath();
  std::string listFailure;
  const std::vector<std::string> paths = sourceFiles(source, &listFailure);
  // listFailure is set only when a folder cannot be listed; an empty folder gives no paths and no
  // failure.
  if (!listFailure.empty())
    return failWith(
        error(ErrorCodeCommunicationError, "cannot list the contacts folder " + source + ": " + listFailure));
  AddressBookCache::Failure readFailure;
  const auto book = AddressBookCache::shared().read(paths, readFailure);
  // A file that cannot be opened maps to ErrorCodeRecordDoesNotExist, and every other read failure
  // maps to ErrorCodeCommunicationError.
  if (!book)
    return failWith(error(readFailure.kind == AddressBookCache::Failure::Kind::cannotOpen ? ErrorCodeRecordDoesNotExist
                                                                                          : ErrorCodeCommunicationError,
                          readFailure.reason));
  // File by file, as read: its contacts, then the cards it skipped.
  bool stop = false;
  // book->contacts is one flat list, and each file's contactsEnd is the exclusive end of its
  // contacts in it: files holding 2 and 3 contacts end at 2 and 5.
  size_t next = 0;
  for (const auto& file : book->files) {
    for (; next < file.contactsEnd && !stop; ++next) block(book->contacts[next], &stop);
    // A file's problems are told after its contacts, even for the file in which stop was set;
    // files after that one are not told.
    if (reporter)
      for (const auto& problem : file.problems) reporter(problem);
    if (stop) break;
  }
  // True even when the block stopped early.
  return true;
}

std::vector<std::string> CNContactStore::sourceFiles(const std::string& source, std::string* failure) {
  std::error_code problem;
  // Anything that is not a directory (a file, a missing path, or a failed check) is returned
  // alone; a missing file then fails when the cache reads it.
  if (!fs::is_directory(source, problem)) return {source};
  std::vector<std::string> files;
  // With an error code, a folder that cannot be opened yields no entries and sets problem.
  for (const auto& entry : fs::directory_iterator(source, problem)) {
    std::string extension = entry.path().extension().string();
    // Extensions compare case-insensitively, so "CARD.VCF" counts.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::error_code kind;
    // An entry whose type cannot be checked counts as not a directory.
    if ((extension == ".vcf" || extension == ".vcard") && !entry.is_directory(kind)) files.push_back(entry.path());
  }
  if (problem && failure) *failure = problem.message();
  // Sorted bytewise by full path, so "B.vcf" comes before "a.vcf".
  std::sort(files.begin(), files.end());
  return files;
}

void CNContactStore::setSourcePath(std::optional<std::string> path) {
  std::lock_guard lock(settings().mutex);
  settings().sourcePath = std::move(path);
}

std::string CNContactStore::sourcePath() {
  {
    std::lock_guard lock(settings().mutex);
    // An explicit path wins even when it does not exist.
    if (settings().sourcePath) return *settings().sourcePath;
  }
  const fs::path own = fs::path(NSFileManager::defaultManager()->dataRoot()) / "contacts.vcf";
  std::error_code problem;
  // An error while checking counts as absent and falls through to the bundle's sample.
  if (fs::exists(own, problem)) return own.string();
  return (fs::path(NSBundle::mainBundle()->bundlePath()) / "VXApplication.bundle" / "contacts.vcf").string();
}

void CNContactStore::setPermissionPrompt(PermissionPrompt prompt) {
  std::lock_guard lock(settings().mutex);
  settings().prompt = std::move(prompt);
}

void CNContactStore::setProblemReporter(ProblemReporter reporter) {
  std::lock_guard lock(settings().mutex);
  settings().reporter = std::move(reporter);
}

void CNContactStore::declareRuntimeFace(objc::ClassDeclaration<CNContactStore>& d) {
  using S = CNContactStore;
  d.classMethod("authorizationStatusForEntityType:", &S::authorizationStatusForEntityType);
  d.method("requestAccessForEntityType:completionHandler:", &S::requestAccessForEntityType);
}
