/*
 * Wraps the analytics client's shared instance in class methods for user functions and declares
 * them on the runtime. Each wrapper goes through withClient, so the call is skipped while there is
 * no shared client. Recording with one to five key-value pairs funnels through
 * recordEventWithPairs, which builds a dictionary of string values. The declaration grows one
 * argument list and one selector step by step, so each pair count gets its own entry.
 */
#include "VXFPlugins/Methods/Analytics/KISSmetricsClient+VXFPlugins.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

using S = const std::string&;

/// Runs the work on the shared client when there is one.
template <class Work> void withClient(Work work) {
  // When sharedClient answers none, the work is skipped and nothing is logged.
  if (auto client = KISSmetricsClient::sharedClient()) work(*client);
}

}  // namespace

void KISSmetricsClientVXFPlugins::setIdentity(S identity) {
  withClient([&](KISSmetricsClient& client) { client.identify(identity); });
}

std::optional<std::string> KISSmetricsClientVXFPlugins::getIdentity() {
  auto client = KISSmetricsClient::sharedClient();
  // None when there is no client; otherwise whatever identity the client holds, which may itself
  // be none.
  return client ? client->identity() : std::nullopt;
}

void KISSmetricsClientVXFPlugins::clearCurrentIdentity() {
  withClient([](KISSmetricsClient& client) { client.clearIdentity(); });
}

void KISSmetricsClientVXFPlugins::setAlias(S alias, S identity) {
  withClient([&](KISSmetricsClient& client) { client.alias(alias, identity); });
}

void KISSmetricsClientVXFPlugins::recordEventName(S name) {
  withClient([&](KISSmetricsClient& client) { client.record(name); });
}

void KISSmetricsClientVXFPlugins::recordEventWithProperties(S name, const Ref<NSDictionary>& properties) {
  withClient([&](KISSmetricsClient& client) { client.recordWithProperties(name, properties); });
}

// keysAndValues must hold an even count: each step reads a key and the value right after it.
// Example: {k1, v1, k2, v2} sets k1 to v1, then k2 to v2.
void KISSmetricsClientVXFPlugins::recordEventWithPairs(S name, std::initializer_list<std::string> keysAndValues) {
  withClient([&](KISSmetricsClient& client) {
    auto properties = NSMutableDictionary::dictionary();
    for (auto it = keysAndValues.begin(); it != keysAndValues.end(); it += 2)
      properties->setObject(NSString::stringWithUTF8String(*(it + 1)), *it);
    client.recordWithProperties(name, properties);
  });
}

void KISSmetricsClientVXFPlugins::automaticallyRecordInstalls() {
  withClient([](KISSmetricsClient& client) { client.autoRecordInstalls(); });
}

void KISSmetricsClientVXFPlugins::automaticallyRecordAppLifecycle() {
  withClient([](KISSmetricsClient& client) { client.autoRecordAppLifecycle(); });
}

void KISSmetricsClientVXFPlugins::automaticallySetAppProperties() {
  withClient([](KISSmetricsClient& client) { client.autoSetAppProperties(); });
}

void KISSmetricsClientVXFPlugins::automaticallySetHardwareProperties() {
  withClient([](KISSmetricsClient& client) { client.autoSetHardwareProperties(); });
}

void KISSmetricsClientVXFPlugins::declareRuntimeFace(VXClassDeclaration<KISSmetricsClient>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using P = KISSmetricsClientVXFPlugins;
  using A = VXMethodArgument;
  const auto text = [] { return A::notNullNSStringClass(); };
  // named gives the argument a display label, while text leaves it unlabelled.
  const auto named = [](const char* name) { return A::notNullNSStringClass(name); };
  // Describes the client's own selector without binding a C++ function; the entries after it bind
  // the category's wrappers.
  d.described("method_sharedClientWithKey", "sharedClientWithKey:", {text()});
  d.classMethod("setIdentity:", &P::setIdentity).described("method_setIdentity", {text()});
  // Registered with listed rather than described, so no argument or result kinds are given for it
  // here.
  d.classMethod("getIdentity", &P::getIdentity).listed("method_getIdentity");
  d.classMethod("clearCurrentIdentity", &P::clearCurrentIdentity).listed("method_clearIdentity");
  d.classMethod("setAlias:withIdentity:", &P::setAlias).described("method_setAlias", {text(), text()});
  d.classMethod("recordEventName:", &P::recordEventName).described("method_recordEventName", {text()});
  d.classMethod("recordEventWithEventName:andProperties:", &P::recordEventWithProperties)
      .described("method_recordEventWithNameWithProperties",
                 {text(), A::notNullClassMethodArgument(NSDictionary::staticClass())});
  // The unary plus converts the captureless lambda into a plain function pointer.
  d.classMethod(
       "recordEventWithEventName:withPropertyKey:propertyValue:",
       +[](S name, S key, S value) {
         recordEventWithPairs(name, {key, value});
       })
      .described("method_recordEventWithNameWithPropertyKeyAndValue", {text(), text(), text()});

  // Two to five key and value pairs, each row with the same display text.
  VXMethod::Arguments pairs = {named("Event Name")};
  // Built up by addPair. After addPair(1) and addPair(2) it reads
  // recordEventWithEventName:propertyKey1:propertyValue1:propertyKey2:propertyValue2:.
  std::string selector = "recordEventWithEventName:";
  // Each call appends a numbered key argument and value argument to pairs, and the two matching
  // parts to selector, keeping both in step with the lambda's parameter count.
  const auto addPair = [&](int n) {
    const std::string number = std::to_string(n);
    pairs.push_back(named(("Property Key " + number).c_str()));
    pairs.push_back(named(("Property Value " + number).c_str()));
    selector += "propertyKey" + number + ":propertyValue" + number + ":";
  };
  addPair(1);
  addPair(2);
  // Registered at the two-pair state: 5 arguments and 5 selector parts, matching the lambda's five
  // parameters.
  d.classMethod(
       selector,
       +[](S name, S k1, S v1, S k2, S v2) {
         recordEventWithPairs(name, {k1, v1, k2, v2});
       })
      .described("method_recordEventWithNameWithTwoPropertiesKeyAndValues", pairs)
      .displayed("Record Event With Event Name");
  // pairs and selector keep growing, so each later entry extends the previous one; three pairs
  // give 7 arguments and 7 selector parts.
  addPair(3);
  d.classMethod(
       selector,
       +[](S name, S k1, S v1, S k2, S v2, S k3, S v3) {
         recordEventWithPairs(name, {k1, v1, k2, v2, k3, v3});
       })
      .described("method_recordEventWithNameWithThreePropertiesKeyAndValues", pairs)
      .displayed("Record Event With Event Name");
  addPair(4);
  d.classMethod(
       selector,
       +[](S name, S k1, S v1, S k2, S v2, S k3, S v3, S k4, S v4) {
         recordEventWithPairs(name, {k1, v1, k2, v2, k3, v3, k4, v4});
       })
      .described("method_recordEventWithNameWithFourPropertiesKeyAndValues", pairs)
      .displayed("Record Event With Event Name");
  addPair(5);
  d.classMethod(
       selector,
       +[](S name, S k1, S v1, S k2, S v2, S k3, S v3, S k4, S v4, S k5, S v5) {
         recordEventWithPairs(name, {k1, v1, k2, v2, k3, v3, k4, v4, k5, v5});
       })
      .described("method_recordEventWithNameWithFivePropertiesKeyAndValues", pairs)
      .displayed("Record Event With Event Name");

  // The four automatic recorders take no arguments and forward straight to the client.
  d.classMethod("automaticallyRecordInstalls", &P::automaticallyRecordInstalls)
      .listed("method_automaticallyRecordInstalls");
  d.classMethod("automaticallyRecordAppLifecycle", &P::automaticallyRecordAppLifecycle)
      .listed("method_automaticallyRecordAppLifecycle");
  d.classMethod("automaticallySetAppProperties", &P::automaticallySetAppProperties)
      .listed("method_automaticallySetAppProperties");
  d.classMethod("automaticallySetHardwareProperties", &P::automaticallySetHardwareProperties)
      .listed("method_automaticallySetHardwareProperties");
}
