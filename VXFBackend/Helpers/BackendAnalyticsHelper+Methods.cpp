/*
 * Declares what the interpreter can call on BackendAnalyticsHelper: a plain init, a class getter
 * and setter for the analytics mode, and six logging class methods. The getter and setter exchange
 * the mode as its integer raw value. Each logging method is registered under a selector, a
 * description key, argument descriptors in selector order, and a display name. Most of them share
 * one display name. Methods are declared in the order they are listed.
 */
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Values/BooleanNumber.h"

void BackendAnalyticsHelper::declareRuntimeFace(VXClassDeclaration<BackendAnalyticsHelper>& d) {
  using A = VXMethodArgument;
  using H = BackendAnalyticsHelper;
  d.method("init", &H::selfRef);  // an instance that holds nothing
  // The mode crosses as its raw value; none while unset.
  d.classMethod(
      "sandboxMode", +[]() -> std::optional<NSInteger> {
        // The enum's raw values cross unchanged: live gives 0 and development gives 1.
        if (auto mode = sandboxMode()) return static_cast<NSInteger>(*mode);
        // With no mode set, the interpreter gets no value rather than a number.
        return std::nullopt;
      });
  d.classMethod(
      "setSandboxMode:", +[](NSInteger rawValue) {
        auto mode = sandboxModeFromRawValue(rawValue);
        // Any other number, such as 2, throws InvalidArgument with "setSandboxMode: takes 0 (live)
        // or 1 (development), not 2" and leaves the stored mode as it was.
        if (!mode)
          throw NSException(NSException::InvalidArgument,
                            "setSandboxMode: takes 0 (live) or 1 (development), not " + std::to_string(rawValue));
        // Through this entry the mode can only be set to a value, never cleared.
        setSandboxMode(mode);
      });

  // The described methods, called on the class, in the order they are
  // listed; all but the two-text one are shown as "Log Event With Name".
  const std::string logEventWithName = "Log Event With Name";
  // Builds a fresh descriptor on each call, so every method gets its own "Event Name" argument.
  auto eventName = [] { return A::notNullNSStringClass("Event Name"); };
  d.classMethod("logEventWith:", &H::logEvent)
      .described("method_logEventWith", {eventName()})
      .displayed(logEventWithName);
  d.classMethod("logEventAndStringParameterWith:parameterKey:parameterValue:", &H::logEventAndStringParameter)
      .described("method_logEventAndStringParameterWith",
                 {eventName(), A::notNullNSStringClass("Parameter Key"), A::notNullNSStringClass("Parameter Value")})
      .displayed(logEventWithName);
  // This is the only logging method with a display name of its own.
  d.classMethod("logEventWithTwoStringParametersWith:parameterKey1:parameterValue1:parameterKey2:parameterValue2:",
                &H::logEventWithTwoStringParameters)
      .described("method_logEventWithTwoStringParametersWith",
                 {eventName(), A::notNullNSStringClass("First Parameter Key"),
                  A::notNullNSStringClass("First Parameter Value"), A::notNullNSStringClass("Second Parameter Key"),
                  A::notNullNSStringClass("Second Parameter Value")})
      .displayed("Log Event With Two Text Parameters And Name");
  d.classMethod("logEventAndNumberParameterWith:parameterKey:parameterValue:",
                objc::nonNull<&H::logEventAndNumberParameter>)
      .described("method_logEventAndNumberParameterWith",
                 {eventName(), A::notNullNSStringClass("Parameter Key"), A::notNullNSNumberClass("Parameter Value")})
      .displayed(logEventWithName);
  // The interpreter passes a boolean argument as a truth value; the
  // operation gets it as a boolean number object.
  d.classMethod(
       "logEventAndBooleanParameterWith:parameterKey:parameterValue:",
       +[](const std::string& name, const std::string& parameterKey, bool parameterValue) {
         // Wrapping the truth value as a boolean number lets the event carry a boolean rather than
         // the number 0 or 1.
         logEventAndBooleanParameter(name, parameterKey, BooleanNumber::numberWithBool(parameterValue));
       })
      .described("method_logEventAndBooleanParameterWith",
                 {eventName(), A::notNullNSStringClass("Parameter Key"), A::notNullBool("Parameter Value")})
      .displayed(logEventWithName);
  d.classMethod("logEventAndDictionaryParametersWith:parameters:", objc::nonNull<&H::logEventAndDictionaryParameters>)
      .described("method_logEventAndDictionaryParametersWith",
                 {eventName(), A::notNullClass(NSDictionary::staticClass(), "Parameters")})
      .displayed(logEventWithName);
}
