#pragma once
// What the plugins add to the analytics client: its described class
// methods (the client's own sharedClientWithKey:, then the category's).
// Every category method works on the shared client and does nothing while
// there is none (getIdentity then answers none): nothing is recorded
// before the app sets the client up with its key.
#include <optional>
#include <string>

#include "Platform/Analytics/KISSmetricsClient.h"

template <class T> class VXClassDeclaration;

struct KISSmetricsClientVXFPlugins {
  static void setIdentity(const std::string& identity);
  static std::optional<std::string> getIdentity();
  static void clearCurrentIdentity();
  static void setAlias(const std::string& alias, const std::string& identity);
  static void recordEventName(const std::string& name);
  /// The dictionary is passed on as it is.
  static void recordEventWithProperties(const std::string& name, const Ref<NSDictionary>& properties);
  /// The properties from key and value pairs; a key given again keeps its
  /// last value.
  static void recordEventWithPairs(const std::string& name, std::initializer_list<std::string> keysAndValues);
  static void automaticallyRecordInstalls();
  static void automaticallyRecordAppLifecycle();
  static void automaticallySetAppProperties();
  static void automaticallySetHardwareProperties();

  static void declareRuntimeFace(VXClassDeclaration<KISSmetricsClient>& d);
};
