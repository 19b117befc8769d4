#pragma once
// The analytics events of the app's user functions, and the backend's
// analytics mode: one setting for the process, none until the app shell sets
// the live mode at launch. Events (the screens' events among them) are sent
// to the analytics service only in the live mode; in the development mode,
// and while no mode is set, they are dropped before anything is built.
//
// All operations are class operations; user functions reach them through the
// class's described methods, which the interpreter calls on the class
// "VXFBackend.BackendAnalyticsHelper". Its plain init makes an instance that
// holds nothing.
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class BooleanNumber;
class NSDictionary;
class NSNumber;
template <class T> class VXClassDeclaration;

class BackendAnalyticsHelper : public NSObject {
  VX_OBJECT_NAMED(BackendAnalyticsHelper, NSObject, "VXFBackend.BackendAnalyticsHelper")
 public:
  enum class SandboxMode : NSInteger { vexlunePlayer_live = 0, vexluneStudio_dev = 1 };
  static std::optional<SandboxMode> sandboxModeFromRawValue(NSInteger rawValue);

  static std::optional<SandboxMode> sandboxMode();
  static void setSandboxMode(std::optional<SandboxMode> mode);
  /// Whether events are sent: the live mode is set.
  static bool isLive() { return sandboxMode() == SandboxMode::vexlunePlayer_live; }

  /// The event with no parameters at all (not an empty dictionary).
  static void logEvent(const std::string& name);
  /// The event with one parameter: the key to the value.
  static void logEventAndStringParameter(const std::string& name, const std::string& parameterKey,
                                         const std::string& parameterValue);
  static void logEventAndNumberParameter(const std::string& name, const std::string& parameterKey,
                                         const Ref<NSNumber>& parameterValue);
  /// The boolean number object is the value, so the event carries a boolean.
  static void logEventAndBooleanParameter(const std::string& name, const std::string& parameterKey,
                                          const Ref<BooleanNumber>& parameterValue);
  /// The event with the dictionary as its parameters when all its keys are
  /// texts; otherwise (a number key, say) the event with no parameters.
  static void logEventAndDictionaryParameters(const std::string& name, const Ref<NSDictionary>& parameters);
  /// The event with two text parameters, logged as a dictionary of the two;
  /// when the two keys are equal the second value is the one kept.
  static void logEventWithTwoStringParameters(const std::string& name, const std::string& parameterKey1,
                                              const std::string& parameterValue1, const std::string& parameterKey2,
                                              const std::string& parameterValue2);

  static void declareRuntimeFace(VXClassDeclaration<BackendAnalyticsHelper>& d);
};
