#pragma once
// The analytics client: one shared client per process, made with the app's
// API key, that records what the app tells it (the user's identity, an
// alias, named events with properties) as JSON Lines in the data folder,
// "Analytics/events.jsonl": one line a record, in order, each with its
// time (seconds since 1970, from the run loop's clock), its "type"
// ("event", "identify", "alias", "clearIdentity" or "set") and its fields;
// an event carries the identity current when it was recorded. The API key
// is kept in memory only, never written. The identity is kept in the
// standard user defaults, so a later run with the same data folder knows
// the user.
//
// The automatic switches: installs records "Installed App" once per data
// folder; the app lifecycle records "Opened App" whenever the app becomes
// active and "Closed App" when it enters the background; the app and
// hardware properties are recorded once each as a "set" record.
//
// A value of the properties that JSON cannot hold is recorded as its
// description. A record that cannot be written is told on standard error
// once and dropped.
//
// Runtime: "AnalyticsClient" (class sharedClientWithKey:, sharedClient; the
// operations below under their selectors).
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class KISSmetricsClient : public NSObject {
  VX_OBJECT_NAMED(KISSmetricsClient, NSObject, "AnalyticsClient")
 public:
  KISSmetricsClient() = default;

  /// Makes the shared client with the key, once: a later call keeps the
  /// first client. Answers the shared client.
  static Ref<KISSmetricsClient> sharedClientWithKey(const std::string& apiKey);
  /// The shared client; none until sharedClientWithKey ran.
  static Ref<KISSmetricsClient> sharedClient();
  /// Drops the shared client (between tests).
  static void reset();
  /// The file the records go to.
  static std::string eventsFilePath();

  void identify(const std::string& identity);
  std::optional<std::string> identity() const;
  void clearIdentity();
  void alias(const std::string& alias, const std::string& identity);
  void record(const std::string& name);
  void recordWithProperties(const std::string& name, const Ref<NSDictionary>& properties);
  void autoRecordInstalls();
  void autoRecordAppLifecycle();
  void autoSetAppProperties();
  void autoSetHardwareProperties();

  static void declareRuntimeFace(objc::ClassDeclaration<KISSmetricsClient>& d);

 private:
  /// Appends one record of `type` with the fields.
  void write(const std::string& type, const Ref<NSDictionary>& fields);

  std::string apiKey_;
  id lifecycleObservers_[2];
};
