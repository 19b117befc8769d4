/*
 * Keeps each suite's settings in memory as a dictionary. The dictionary is loaded from the suite's
 * JSON file when the suite object is made, and written back through an encoding that tags data,
 * dates and any dictionary that could be mistaken for a tag. Suite objects live in one map,
 * guarded by suitesMutex and filled by suiteNamed; each object guards its own values with mutex_.
 * A change first copies the value into an unchangeable form, then marks the suite dirty, and
 * either writes at once or posts one write to the main queue while the main run loop runs.
 * resetStandardUserDefaults, also run at exit, empties the map and writes what is pending.
 */
#include "Platform/Foundation/NSUserDefaults.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/Errors.h"

namespace {

// Suite name used by standardUserDefaults. It also passes isPlainFileName, so
// initWithSuiteName("standard") returns the same object.
constexpr std::string_view kStandardSuite = "standard";
// Longest suite name, in bytes, that initWithSuiteName accepts; the file name adds ".json" after
// it.
constexpr size_t kMaxSuiteName = 200;
// Deep enough for any real settings, shallow enough for the JSON writer
// even with every level wrapped, and an end to a collection holding itself.
constexpr unsigned kMaxDepth = 200;

// Single keys of the wrapper dictionaries in the file. decode recognises a one-entry dictionary
// whose key equals one of these.
constexpr std::string_view kDataTag = "$data", kDateTag = "$date", kDictTag = "$dict";

// --- Checking and copying values -------------------------------------------

[[noreturn]] void refuse(const id& value, std::string_view key, const char* why) {
  // The message names the value's class and the top-level key, even when the refused value is
  // nested deep inside it.
  throw NSException(NSException::InvalidArgument, "Attempt to set a non-property-list object (" + value->className() +
                                                      ", " + why + ") for key " + std::string(key));
}

/// An unchangeable deep copy of a property-list value; throws otherwise.
id plistCopy(const id& value, std::string_view key, unsigned depth) {
  // Checked before anything else, so a collection holding itself is refused at depth 201 instead
  // of recursing without end.
  if (depth > kMaxDepth) refuse(value, key, "nested too deeply");
  if (auto string = cast<NSString>(value)) {
    // An instance of exactly NSString is kept as is. Any subclass is copied into a plain NSString,
    // so the stored value has the exact class.
    return string->objcClass() == NSString::staticClass() ? value
                                                          : NSString::stringWithUTF8String(string->UTF8String());
  }
  if (auto number = cast<NSNumber>(value)) {
    // Integers and booleans are kept as they are. Only a floating number that is NaN or infinite
    // is refused, since JSON cannot hold it.
    if (number->isFloatingPoint() && !std::isfinite(number->doubleValue())) refuse(value, key, "not finite");
    return value;
  }
  if (auto data = cast<NSData>(value)) {
    // As with strings, only an instance of exactly NSData is shared; a subclass is copied into
    // plain NSData.
    return data->objcClass() == NSData::staticClass() ? value : NSData::dataWithBytes(data->bytes());
  }
  if (auto date = cast<NSDate>(value)) {
    if (!std::isfinite(date->timeIntervalSinceReferenceDate())) refuse(value, key, "not finite");
    // Rebuilt from its seconds, so the stored date is always of the exact NSDate class.
    return NSDate::dateWithTimeIntervalSinceReferenceDate(date->timeIntervalSinceReferenceDate());
  }
  if (auto array = cast<NSArray>(value)) {
    std::vector<id> items;
    items.reserve(array->count());
    // Each item is copied one level deeper under the same key. A refusal anywhere throws before
    // setObject stores anything.
    for (const auto& item : *array) items.push_back(plistCopy(item, key, depth + 1));
    return NSArray::arrayWithObjects(std::move(items));
  }
  if (auto dictionary = cast<NSDictionary>(value)) {
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(dictionary->count());
    for (const auto& entry : *dictionary) {
      // Only entries with keyText (a string key) can go to JSON; any other key refuses the whole
      // value.
      if (!entry.keyText) refuse(value, key, "a dictionary key is not a string");
      // Keys are remade as plain NSString from their text.
      entries.push_back({NSString::stringWithUTF8String(*entry.keyText), plistCopy(entry.value, key, depth + 1)});
    }
    return std::make_shared<NSDictionary>(std::move(entries));
  }
  refuse(value, key, "not a string, number, data, date, array or dictionary");
}

// --- The file format --------------------------------------------------------

id tagged(std::string_view tag, id value) {
  // A one-entry dictionary {tag: value}, the shape decode looks for.
  return std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(std::string(tag)), std::move(value)}});
}

// Declared ahead because encode and encodeEntries call each other.
Ref<NSDictionary> encodeEntries(const NSDictionary& dictionary);

/// The JSON-ready form of a stored value.
id encode(const id& value) {
  // Data becomes {"$data": base64 text}, so it reads back as NSData rather than as a string.
  if (auto data = cast<NSData>(value))
    return tagged(kDataTag, NSString::stringWithUTF8String(Base64::encode(data->bytes())));
  if (auto date = cast<NSDate>(value)) {
    // Dates become {"$date": seconds since the reference date}, written as a double.
    return tagged(kDateTag, NSNumber::numberWithDouble(date->timeIntervalSinceReferenceDate()));
  }
  if (auto array = cast<NSArray>(value)) {
    std::vector<id> items;
    items.reserve(array->count());
    for (const auto& item : *array) items.push_back(encode(item));
    return NSArray::arrayWithObjects(std::move(items));
  }
  if (auto dictionary = cast<NSDictionary>(value)) {
    auto plain = encodeEntries(*dictionary);
    // After encoding, a one-entry dictionary whose key starts with '$' is wrapped. For example, a
    // stored {"$date": 5} is written as {"$dict": {"$date": 5}} and reads back as that dictionary,
    // not as a date.
    const bool looksTagged = plain->count() == 1 && plain->entries().front().keyText->starts_with('$');
    return looksTagged ? tagged(kDictTag, std::move(plain)) : plain;
  }
  return value;  // strings and numbers
}

Ref<NSDictionary> encodeEntries(const NSDictionary& dictionary) {
  std::vector<NSDictionary::Entry> entries;
  entries.reserve(dictionary.count());
  // Keys are kept as they are; only values are encoded.
  for (const auto& entry : dictionary) entries.push_back({entry.key, encode(entry.value)});
  return std::make_shared<NSDictionary>(std::move(entries));
}

/// A stored value from its JSON form; none when the form is not one this
/// file format writes.
id decode(const id& value);

// A single value the format does not write makes the whole dictionary undecodable, and load treats
// that as a bad file.
Ref<NSDictionary> decodeEntries(const NSDictionary& dictionary) {
  std::vector<NSDictionary::Entry> entries;
  entries.reserve(dictionary.count());
  for (const auto& entry : dictionary) {
    id decoded = decode(entry.value);
    if (!decoded) return nullptr;
    entries.push_back({entry.key, std::move(decoded)});
  }
  return std::make_shared<NSDictionary>(std::move(entries));
}

id decode(const id& value) {
  // Strings and numbers, booleans included, stay as parsed.
  if (cast<NSString>(value) || cast<NSNumber>(value)) return value;
  if (auto array = cast<NSArray>(value)) {
    std::vector<id> items;
    items.reserve(array->count());
    for (const auto& item : *array) {
      items.push_back(decode(item));
      // One item that fails to decode fails the whole array.
      if (!items.back()) return nullptr;
    }
    return NSArray::arrayWithObjects(std::move(items));
  }
  auto dictionary = cast<NSDictionary>(value);
  if (!dictionary) return nullptr;  // null has no place in settings
  // Only a one-entry dictionary can be a tag. Any other count, or a single key that is no tag, is
  // decoded as a plain dictionary.
  if (dictionary->count() == 1) {
    const auto& [key, inner, keyText] = dictionary->entries().front();
    if (*keyText == kDataTag) {
      auto text = cast<NSString>(inner);
      auto bytes = text ? Base64::decode(text->UTF8String()) : std::nullopt;
      // Text that is not valid base64, or a payload that is not a string, fails the decode rather
      // than giving empty data.
      return bytes ? NSData::dataWithBytes(std::move(*bytes)) : nullptr;
    }
    if (*keyText == kDateTag) {
      auto seconds = cast<NSNumber>(inner);
      // A boolean payload is refused although it holds a number; encode writes only doubles here.
      return seconds && !seconds->isBoolean() ? NSDate::dateWithTimeIntervalSinceReferenceDate(seconds->doubleValue())
                                              : nullptr;
    }
    if (*keyText == kDictTag) {
      auto wrapped = cast<NSDictionary>(inner);
      // The wrapped dictionary is decoded as plain entries, so its '$' key is taken literally.
      return wrapped ? decodeEntries(*wrapped) : nullptr;
    }
  }
  return decodeEntries(*dictionary);
}

// --- The suites -------------------------------------------------------------

std::mutex suitesMutex;

// The loaded suites by name; callers hold suitesMutex while they use it.
std::map<std::string, Ref<NSUserDefaults>, std::less<>>& suites() {
  // Never destroyed; pending changes are written at exit, while the file
  // manager (made first, so gone last) is still there.
  static auto* const loaded = [] {
    NSFileManager::defaultManager();
    // Registered once, while the static initialiser runs on the first call to suites().
    std::atexit([] { NSUserDefaults::resetStandardUserDefaults(); });
    // Also when the process ends without tearing down (Runtime/ProcessExit.h).
    std::at_quick_exit([] { NSUserDefaults::resetStandardUserDefaults(); });
    return new std::map<std::string, Ref<NSUserDefaults>, std::less<>>();
  }();
  return *loaded;
}

// Accepts a name only if it can stand as one file name inside the preferences folder. The view is
// built with length 2 so that NUL is among the characters searched; a plain "/\0" literal would
// end at the NUL.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxSuiteName && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Looks up or makes the suite object while suitesMutex is held, so threads asking at once share
// one object and the file is read once. The name is not checked here; callers do that.
Ref<NSUserDefaults> suiteNamed(std::string_view name) {
  std::lock_guard lock(suitesMutex);
  auto& loaded = suites();
  if (auto found = loaded.find(name); found != loaded.end()) return found->second;
  // For example, suite "standard" becomes <preferences folder>/standard.json.
  const std::string path = NSFileManager::defaultManager()->preferencesDirectory() + "/" + std::string(name) + ".json";
  auto defaults = std::make_shared<NSUserDefaults>(std::string(name), path);
  loaded.emplace(name, defaults);
  return defaults;
}

}  // namespace

// values_ starts empty, and load replaces it only when the file decodes.
NSUserDefaults::NSUserDefaults(std::string suiteName, std::string filePath)
    : suiteName_(std::move(suiteName)),
      filePath_(std::move(filePath)),
      values_(std::make_shared<NSMutableDictionary>()) {
  load();
}

// Writes changes still pending when the object goes, such as changes a failed synchronize left
// behind.
NSUserDefaults::~NSUserDefaults() {
  if (dirty_) writeLocked();
}

Ref<NSUserDefaults> NSUserDefaults::standardUserDefaults() { return suiteNamed(kStandardSuite); }

Ref<NSUserDefaults> NSUserDefaults::initWithSuiteName(std::string_view name) {
  return isPlainFileName(name) ? suiteNamed(name) : nullptr;
}

void NSUserDefaults::resetStandardUserDefaults() {
  // The map is swapped out under suitesMutex and the suites are written after the lock is
  // released. Writing files therefore never holds the map lock, and other threads can meanwhile
  // load fresh suites.
  std::map<std::string, Ref<NSUserDefaults>, std::less<>> dropped;
  {
    std::lock_guard lock(suitesMutex);
    dropped.swap(suites());
  }
  // Each dropped suite writes what is pending. Suites still referenced elsewhere keep working, but
  // suiteNamed no longer returns them.
  for (auto& [name, defaults] : dropped) defaults->synchronize();
}

// With no file, values_ stays empty. Otherwise values_ is replaced by the decoded file, or the
// file is moved aside.
void NSUserDefaults::load() {
  auto files = NSFileManager::defaultManager();
  if (!files->fileExistsAtPath(filePath_)) return;
  Ref<NSDictionary> stored;
  Ref<NSError> error;
  // problem moves on at each step that succeeds, so when stored stays empty it names the first
  // step that failed.
  const char* problem = "cannot be read";
  if (auto data = files->contentsAtPath(filePath_)) {
    problem = "is not valid JSON";
    // Only a top-level JSON object is accepted; an array or other top value is reported as invalid
    // JSON.
    if (auto top = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(data->bytes(), 0, &error))) {
      problem = "holds a value that is not a setting";
      stored = decodeEntries(*top);
    }
  }
  if (stored) {
    values_ = std::make_shared<NSMutableDictionary>(stored->entries());
    return;
  }
  // Keep the bad file for inspection; never write over it.
  std::string aside = filePath_ + ".corrupt";
  for (int attempt = 2; files->fileExistsAtPath(aside); ++attempt)
    aside = filePath_ + ".corrupt-" + std::to_string(attempt);
  Ref<NSError> moveError;
  const bool kept = files->moveItemAtPath(filePath_, aside, &moveError);
  // Only the JSON parser sets error, so the parser's detail is printed only after a parse failure.
  std::fprintf(stderr, "NSUserDefaults: %s %s%s%s; %s\n", filePath_.c_str(), problem, error ? ": " : "",
               error ? error->localizedDescription().c_str() : "",
               kept ? ("kept as " + aside + ", starting empty").c_str()
                    : ("could not be kept aside: " + moveError->localizedDescription()).c_str());
}

// Returns the stored object itself; stored values are the copies made by plistCopy or decode.
id NSUserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_->objectForKey(key);
}

void NSUserDefaults::setObject(const id& value, std::string_view key) {
  if (!value) return removeObjectForKey(key);
  // The value is copied and checked before the lock is taken. A refused value throws with nothing
  // changed, and the lock is not held during a deep copy.
  id copy = plistCopy(value, key, 0);
  std::lock_guard lock(mutex_);
  values_->setObject(std::move(copy), key);
  changed();
}

void NSUserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  // Removing a missing key neither marks the suite dirty nor writes the file.
  if (!values_->objectForKey(key)) return;
  values_->removeObjectForKey(key);
  changed();
}

void NSUserDefaults::setInteger(NSInteger value, std::string_view key) {
  setObject(NSNumber::numberWithInteger(value), key);
}

void NSUserDefaults::setBool(bool value, std::string_view key) { setObject(NSNumber::numberWithBool(value), key); }

// The typed setters box the value and go through setObject, so a non-finite double throws there.
void NSUserDefaults::setDouble(double value, std::string_view key) {
  setObject(NSNumber::numberWithDouble(value), key);
}

Ref<NSString> NSUserDefaults::stringForKey(std::string_view key) const {
  const id value = objectForKey(key);
  if (auto string = cast<NSString>(value)) return string;
  // A number gives the text of its stringValue instead of none.
  if (auto number = cast<NSNumber>(value)) return NSString::stringWithUTF8String(number->stringValue());
  return nullptr;
}

NSInteger NSUserDefaults::integerForKey(std::string_view key) const {
  const id value = objectForKey(key);
  if (auto number = cast<NSNumber>(value)) return number->integerValue();
  // A string is parsed by NSString's integerValue. Any other kind, or a missing key, gives 0.
  if (auto string = cast<NSString>(value)) return string->integerValue();
  return 0;
}

bool NSUserDefaults::boolForKey(std::string_view key) const {
  const id value = objectForKey(key);
  if (auto number = cast<NSNumber>(value)) return number->boolValue();
  // A string is read by NSString's boolValue. Any other kind, or a missing key, gives false.
  if (auto string = cast<NSString>(value)) return string->boolValue();
  return false;
}

double NSUserDefaults::doubleForKey(std::string_view key) const {
  const id value = objectForKey(key);
  if (auto number = cast<NSNumber>(value)) return number->doubleValue();
  // A string is parsed by NSString's doubleValue. Any other kind, or a missing key, gives 0.
  if (auto string = cast<NSString>(value)) return string->doubleValue();
  return 0;
}

Ref<NSDictionary> NSUserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  // A copy of the entries taken under the lock, so later changes do not show in it.
  return std::make_shared<NSDictionary>(values_->entries());
}

bool NSUserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // With nothing pending it reports success without touching the file.
  return !dirty_ || writeLocked();
}

// Runs with mutex_ held by the caller.
void NSUserDefaults::changed() {
  dirty_ = true;
  // Without a running main loop every change is written at once, since a posted write might never
  // run.
  if (!RunLoop::main().isRunning()) {
    writeLocked();
    return;
  }
  // At most one write is posted per suite, and changes made before it runs go into it. writeLocked
  // clears the flag, so the first change after a write posts again.
  if (flushPosted_) return;
  flushPosted_ = true;
  // The block holds only a weak reference, so a posted write does not keep a dropped suite alive.
  // A suite already destroyed wrote its pending changes in its destructor.
  DispatchQueue::main().async([weak = WeakRef<NSUserDefaults>(selfRef())] {
    // synchronize takes the lock and writes only if the suite is still dirty. It does nothing when
    // a reset or an earlier synchronize has already written.
    if (auto defaults = weak.lock()) defaults->synchronize();
  });
}

bool NSUserDefaults::writeLocked() {
  // Cleared whether or not the write succeeds, so a later change posts a fresh write.
  flushPosted_ = false;
  Ref<NSError> error;
  // Sorted keys and pretty printing make the file's text depend only on its contents.
  auto text = NSJSONSerialization::dataWithJSONObject(
      encodeEntries(*values_), NSJSONSerialization::WritingPrettyPrinted | NSJSONSerialization::WritingSortedKeys,
      &error);
  auto files = NSFileManager::defaultManager();
  // The folder may have gone since the suite was loaded.
  if (text && files->createDirectoryAtPath(std::filesystem::path(filePath_).parent_path().string(), true, &error) &&
      files->createFileAtPath(filePath_, NSData::dataWithBytes(std::move(*text)), &error)) {
    // dirty_ is cleared only after the file is written. On failure it stays set, so synchronize,
    // the destructor or the next change tries again.
    dirty_ = false;
    return true;
  }
  std::fprintf(stderr, "NSUserDefaults: could not write %s: %s\n", filePath_.c_str(),
               error ? error->localizedDescription().c_str() : "unknown error");
  return false;
}

// Works on whatever suite the name gives, not on this object. The standard suite counts, since
// "standard" passes initWithSuiteName.
void NSUserDefaults::removePersistentDomainForName(std::string_view name) const {
  Ref<NSUserDefaults> suite = initWithSuiteName(name);
  if (!suite) return;
  Ref<NSDictionary> values = suite->dictionaryRepresentation();
  // Walks a snapshot and removes keys one by one. Each removal is a change, so with no running
  // main loop the file is written once per key.
  for (const NSDictionary::Entry& entry : *values)
    if (entry.keyText) suite->removeObjectForKey(*entry.keyText);
}
