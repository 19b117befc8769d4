/*
 * Keeps the process-wide analytics mode in a function-local static and sends events to
 * FIRAnalytics only while that mode is live. Each logging method checks isLive first, so nothing
 * is built in the development mode or before a mode is set. The single-value forms wrap their key
 * and value in a one-entry dictionary. The two-text form builds a two-entry dictionary and passes
 * it through the dictionary form. That form sends no parameters unless every key is a text.
 */
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"

#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Values/BooleanNumber.h"

namespace {

// Created on first use and empty at start, so isLive stays false until the app shell sets a mode.
std::optional<BackendAnalyticsHelper::SandboxMode>& storedAnalyticsMode() {
  static std::optional<BackendAnalyticsHelper::SandboxMode> mode;
  return mode;
}

id analyticsText(const std::string& text) { return NSString::stringWithUTF8String(text); }

/// One parameter: the key to the value (the null object for none).
Ref<NSDictionary> oneAnalyticsParameter(const std::string& key, const id& value) {
  // A missing value is replaced by the null object, so the key is still sent; for example, key "k"
  // with no number gives {"k": null}.
  return NSDictionary::dictionaryWithObjectsForKeys({value ? value : id(NSNull::null())}, {analyticsText(key)});
}

}  // namespace

std::optional<BackendAnalyticsHelper::SandboxMode> BackendAnalyticsHelper::sandboxModeFromRawValue(NSInteger rawValue) {
  if (rawValue == 0) return SandboxMode::vexlunePlayer_live;
  if (rawValue == 1) return SandboxMode::vexluneStudio_dev;
  // Any number other than 0 or 1 names no mode.
  return std::nullopt;
}

std::optional<BackendAnalyticsHelper::SandboxMode> BackendAnalyticsHelper::sandboxMode() {
  return storedAnalyticsMode();
}

// Passing none clears the mode, and events are dropped again.
void BackendAnalyticsHelper::setSandboxMode(std::optional<SandboxMode> mode) { storedAnalyticsMode() = mode; }

void BackendAnalyticsHelper::logEvent(const std::string& name) {
  if (!isLive()) return;
  // Passes no parameter dictionary at all, not an empty one.
  FIRAnalytics::logEventWithNameParameters(name, nullptr);
}

void BackendAnalyticsHelper::logEventAndStringParameter(const std::string& name, const std::string& parameterKey,
                                                        const std::string& parameterValue) {
  if (!isLive()) return;
  FIRAnalytics::logEventWithNameParameters(name, oneAnalyticsParameter(parameterKey, analyticsText(parameterValue)));
}

void BackendAnalyticsHelper::logEventAndNumberParameter(const std::string& name, const std::string& parameterKey,
                                                        const Ref<NSNumber>& parameterValue) {
  if (!isLive()) return;
  FIRAnalytics::logEventWithNameParameters(name, oneAnalyticsParameter(parameterKey, parameterValue));
}

void BackendAnalyticsHelper::logEventAndBooleanParameter(const std::string& name, const std::string& parameterKey,
                                                         const Ref<BooleanNumber>& parameterValue) {
  if (!isLive()) return;
  FIRAnalytics::logEventWithNameParameters(name, oneAnalyticsParameter(parameterKey, parameterValue));
}

void BackendAnalyticsHelper::logEventAndDictionaryParameters(const std::string& name,
                                                             const Ref<NSDictionary>& parameters) {
  if (!isLive()) return;
  // A null dictionary starts the check as false, so the event is sent without parameters. An empty
  // dictionary has no keys to fail the check, so it is sent as it is.
  bool textKeys = parameters != nullptr;
  if (parameters)
    for (const auto& entry : *parameters) textKeys = textKeys && cast<NSString>(entry.key) != nullptr;
  // A single non-text key drops every parameter: {"a": 1, 2: "b"} sends the event with none.
  FIRAnalytics::logEventWithNameParameters(name, textKeys ? parameters : nullptr);
}

void BackendAnalyticsHelper::logEventWithTwoStringParameters(const std::string& name, const std::string& parameterKey1,
                                                             const std::string& parameterValue1,
                                                             const std::string& parameterKey2,
                                                             const std::string& parameterValue2) {
  // Checking here as well avoids building the dictionary when it would only be dropped by the
  // dictionary form's own check.
  if (!isLive()) return;
  // A key given twice keeps its last value.
  logEventAndDictionaryParameters(
      name, NSDictionary::dictionaryWithObjectsForKeys({analyticsText(parameterValue1), analyticsText(parameterValue2)},
                                                       {analyticsText(parameterKey1), analyticsText(parameterKey2)}));
}
