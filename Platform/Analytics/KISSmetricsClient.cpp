/*
 * Writes each analytics record as one JSON line appended to a file under the data root, through
 * write, which stamps the time and type and merges the caller's fields. Identity lives in the
 * standard user defaults, so every event can carry the identity current when it is recorded. A
 * process-wide shared client is made once with its key and dropped by reset. reset first removes
 * the lifecycle observers that autoRecordAppLifecycle added. Those observers find the shared
 * client only when a notification arrives.
 */
#include "Platform/Analytics/KISSmetricsClient.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include <sys/utsname.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace fs = std::filesystem;

namespace {

// User-defaults keys: the stored identity, and the flag that marks the install as already
// recorded.
constexpr std::string_view IdentityKey = "AnalyticsClient.identity";
constexpr std::string_view InstalledKey = "AnalyticsClient.installRecorded";

// The single shared client; it stays null until sharedClientWithKey runs and again after reset.
Ref<KISSmetricsClient>& shared() {
  static Ref<KISSmetricsClient> client;
  return client;
}

id textObject(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// The properties with every value JSON cannot hold replaced by its description.
Ref<NSMutableDictionary> recordable(const Ref<NSDictionary>& properties) {
  // A null dictionary yields an empty one, so every event still carries a "properties" object.
  auto copy = NSMutableDictionary::dictionary();
  if (!properties) return copy;
  for (const auto& entry : *properties) {
    // Each value is wrapped in a one-element array because the JSON check wants a container at the
    // top; this way the value alone is judged.
    const bool fits = NSJSONSerialization::isValidJSONObject(NSArray::arrayWithObjects({entry.value}));
    copy->setObject(fits ? entry.value : textObject(entry.value->description()), entry.key);
  }
  return copy;
}

}  // namespace

Ref<KISSmetricsClient> KISSmetricsClient::sharedClientWithKey(const std::string& apiKey) {
  // Only the first call creates the client, so a later key is ignored.
  if (!shared()) {
    shared() = std::make_shared<KISSmetricsClient>();
    shared()->apiKey_ = apiKey;
  }
  return shared();
}

Ref<KISSmetricsClient> KISSmetricsClient::sharedClient() { return shared(); }

void KISSmetricsClient::reset() {
  if (shared())
    for (auto& observer : shared()->lifecycleObservers_)
      if (observer) NSNotificationCenter::defaultCenter()->removeObserver(std::exchange(observer, nullptr));
  shared() = nullptr;
}

std::string KISSmetricsClient::eventsFilePath() {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Analytics" / "events.jsonl").string();
}

void KISSmetricsClient::write(const std::string& type, const Ref<NSDictionary>& fields) {
  auto line = NSMutableDictionary::dictionary();
  // now() counts from the reference date; adding the offset gives seconds since 1970.
  line->setObject(NSNumber::numberWithDouble(NSDate::now() + NSDate::TimeIntervalSince1970OfReferenceDate), "time");
  line->setObject(textObject(type), "type");
  // The caller's fields are set after "time" and "type", so a field with either name replaces
  // them.
  for (const auto& entry : *fields) line->setObject(entry.value, entry.key);
  const fs::path path = eventsFilePath();
  std::error_code error;
  // A failure here is ignored; it shows up as the failed write below.
  fs::create_directories(path.parent_path(), error);
  std::ofstream file(path, std::ios::app | std::ios::binary);
  const auto json = NSJSONSerialization::dataWithJSONObject(line);
  // The static flag is shared by all clients, so the warning prints at most once per process, and
  // each failed record is lost.
  if (!json || !(file << *json << '\n') || !file.flush()) {
    static bool told = false;
    if (!std::exchange(told, true)) std::cerr << "analytics: cannot write to " << path.string() << "\n";
  }
}

void KISSmetricsClient::identify(const std::string& identity) {
  // The identity is saved before the record is written, so later events carry it even if this line
  // fails to write.
  NSUserDefaults::standardUserDefaults()->setObject(textObject(identity), IdentityKey);
  write("identify", NSDictionary::dictionaryWithObjectsForKeys({textObject(identity)}, {textObject("identity")}));
}

std::optional<std::string> KISSmetricsClient::identity() const {
  if (auto stored = NSUserDefaults::standardUserDefaults()->stringForKey(IdentityKey)) return stored->UTF8String();
  return std::nullopt;
}

void KISSmetricsClient::clearIdentity() {
  NSUserDefaults::standardUserDefaults()->removeObjectForKey(IdentityKey);
  // An empty field set still produces a line with just "time" and "type".
  write("clearIdentity", std::make_shared<NSDictionary>());
}

void KISSmetricsClient::alias(const std::string& alias, const std::string& identity) {
  write("alias", NSDictionary::dictionaryWithObjectsForKeys({textObject(alias), textObject(identity)},
                                                            {textObject("alias"), textObject("identity")}));
}

void KISSmetricsClient::record(const std::string& name) { recordWithProperties(name, nullptr); }

void KISSmetricsClient::recordWithProperties(const std::string& name, const Ref<NSDictionary>& properties) {
  auto fields = NSMutableDictionary::dictionary();
  fields->setObject(textObject(name), "event");
  // With no identity stored, the event has no "identity" field at all.
  if (auto current = identity()) fields->setObject(textObject(*current), "identity");
  fields->setObject(recordable(properties), "properties");
  write("event", fields);
}

void KISSmetricsClient::autoRecordInstalls() {
  auto defaults = NSUserDefaults::standardUserDefaults();
  // The flag is set before recording, so a failed write is never retried on a later run.
  if (defaults->boolForKey(InstalledKey)) return;
  defaults->setBool(true, InstalledKey);
  record("Installed App");
}

void KISSmetricsClient::autoRecordAppLifecycle() {
  // Slot 0 guards against a second registration; calling this twice adds no duplicate observers.
  if (lifecycleObservers_[0]) return;
  auto center = NSNotificationCenter::defaultCenter();
  // Each observer looks up the shared client when the notification fires and holds no client of
  // its own, so after reset nothing is recorded.
  const auto recorder = [](const char* event) {
    return [event](const Ref<NSNotification>&) {
      if (auto client = sharedClient()) client->record(event);
    };
  };
  lifecycleObservers_[0] =
      center->addObserverForName("UIApplicationDidBecomeActiveNotification", nullptr, recorder("Opened App"));
  lifecycleObservers_[1] =
      center->addObserverForName("UIApplicationDidEnterBackgroundNotification", nullptr, recorder("Closed App"));
}

void KISSmetricsClient::autoSetAppProperties() {
  auto properties = NSMutableDictionary::dictionary();
  if (auto info = NSBundle::mainBundle()->infoDictionary()) {
    // Bundle keys are renamed into readable property names; a key missing from the info dictionary
    // is just skipped.
    for (const auto& [key, name] :
         {std::pair("CFBundleShortVersionString", "App Version"), std::pair("CFBundleVersion", "App Build")})
      if (id value = info->objectForKey(std::string_view(key))) properties->setObject(value, name);
  }
  // Even with no info dictionary, an empty "set" record is still written.
  write("set", NSDictionary::dictionaryWithObjectsForKeys({recordable(properties)}, {textObject("properties")}));
}

void KISSmetricsClient::autoSetHardwareProperties() {
  utsname system{};
  auto properties = NSMutableDictionary::dictionary();
  // If uname fails, a "set" record with empty properties is still written.
  if (uname(&system) == 0) {
    properties->setObject(textObject(system.sysname), "System Name");
    properties->setObject(textObject(system.release), "System Version");
    properties->setObject(textObject(system.machine), "Device Model");
  }
  write("set", NSDictionary::dictionaryWithObjectsForKeys({properties}, {textObject("properties")}));
}

void KISSmetricsClient::declareRuntimeFace(objc::ClassDeclaration<KISSmetricsClient>& d) {
  using C = KISSmetricsClient;
  d.classMethod("sharedClientWithKey:", &C::sharedClientWithKey);
  d.classMethod("sharedClient", &C::sharedClient);
  d.method("identify:", &C::identify);
  d.method("identity", &C::identity);
  d.method("clearIdentity", &C::clearIdentity);
  d.method("alias:withIdentity:", &C::alias);
  d.method("record:", &C::record);
  d.method("record:withProperties:", &C::recordWithProperties);
  d.method("autoRecordInstalls", &C::autoRecordInstalls);
  d.method("autoRecordAppLifecycle", &C::autoRecordAppLifecycle);
  d.method("autoSetAppProperties", &C::autoSetAppProperties);
  d.method("autoSetHardwareProperties", &C::autoSetHardwareProperties);
}
