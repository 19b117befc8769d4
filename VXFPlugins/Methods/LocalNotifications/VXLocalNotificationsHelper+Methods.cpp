/*
 * Registers VXLocalNotificationsHelper with the runtime: its initializer, its two properties, the
 * sandbox mode class accessors, and every notification operation. Each operation is registered
 * twice under one selector, once as an instance method and once as a class method that forwards to
 * the current application's helper. Only the class method is then described for the catalogue,
 * with its argument rows and a display name. The scheduling rows share a common head built by
 * scheduling. Each then adds its own calendar or interval fields and ends with the error block, in
 * the same order as the selector's parts.
 */
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFPlugins/Methods/LocalNotifications/VXLocalNotificationsHelper.h"
#include "VXFPlugins/Methods/PluginMethodArguments.h"

namespace {

using A = VXMethodArgument;
using Helper = VXLocalNotificationsHelper;
using PluginMethodArguments::block;

/// The class method that passes its arguments on to the operation of the
/// current application's helper.
template <auto operation> struct OnCurrentHelper;
// This specialization pulls the parameter types out of the member pointer, so call has exactly the
// operation's signature. For example, for removePendingNotificationRequest, call takes one
// std::string.
template <class... Arguments, void (Helper::*operation)(Arguments...)> struct OnCurrentHelper<operation> {
  // Helper::current() calls fatalError when no application is current. The arguments arrive by
  // value, so they are moved on rather than copied again.
  static void call(Arguments... arguments) { (Helper::current().get()->*operation)(std::move(arguments)...); }
};

/// The operation under its selector, as an instance method and as the
/// class method that the catalogue describes.
template <auto operation> auto both(VXClassDeclaration<Helper>& d, const char* selector) {
  // The instance method and the class method share the selector, and only the class method is
  // returned. The chained described and displayed calls therefore apply to the class method.
  d.method(selector, operation);
  return d.classMethod(selector, &OnCurrentHelper<operation>::call);
}

/// Title, body, sound and identifier: the head of every scheduling row.
VXMethod::Arguments scheduling(std::initializer_list<Ref<VXMethodArgument>> fields) {
  // These four fields follow the order of the selectors' title:body:sound:notificationIdentifier:
  // parts.
  VXMethod::Arguments arguments = {A::notNullNSStringClass("Title"), A::notNullNSStringClass("Body"),
                                   A::notNullBool("Has Sound"), A::notNullNSStringClass("Identifier")};
  // The caller's fields go between the head and the error block. For example, the hourly row
  // becomes Title, Body, Has Sound, Identifier, Minute, Second, Repeats, When Error.
  arguments.insert(arguments.end(), fields);
  // The error block is always last, matching errorBlock: at the end of every scheduling selector.
  // Its nullable text matches the optional string the helper passes to it.
  arguments.push_back(block("When Error", "errorBlock", {A::nullableNSString("Error")}));
  return arguments;
}

}  // namespace

void VXLocalNotificationsHelper::declareRuntimeFace(VXClassDeclaration<VXLocalNotificationsHelper>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  d.withholds("init");          // made only with its application
  // The runtime can build a helper only through this initializer, which binds it to an application
  // and takes the notification center.
  d.method("initWithApplication:", &Helper::initWithApplication);
  d.property("application", &Helper::application, &Helper::setApplication);
  d.property("notificationCenter", &Helper::notificationCenter, &Helper::setNotificationCenter);
  // The getter returns the optional mode, so the runtime can see that no mode has been set yet.
  d.classMethod("sandboxMode", &Helper::sandboxMode);
  // Set with a mode, never cleared from the runtime.
  d.classMethod(
      "setSandboxMode:", +[](Mode mode) { setSandboxMode(mode); });

  // Shorthand for the not-null integer rows that the calendar schedulers share.
  const auto I = [](const char* name) { return A::notNullInt(name); };

  // In the live mode, the helper answers through exactly one of these two blocks. In the dev mode,
  // it shows a prompt and calls neither.
  both<&Helper::requestAuthorization>(d, "requestAuthorizationWhenGrantedBlock:whenDeniedBlock:")
      .described("method_requestAuthorization",
                 {block("When Granted", "whenGrantedBlock"), block("When Denied", "whenDeniedBlockArg")})
      .displayed("Local Push Notifications Authorization Granted");
  // Adjacent literals join, so the selector reads
  // ...WithAuthorizedBlock:deniedBlock:notDeterminedBlock: despite the split inside the word.
  both<&Helper::getAuthorizationStatus>(d,
                                        "getAuthorizationStatusWithAuthorizedBloc"
                                        "k:deniedBlock:notDeterminedBlock:")
      .described("method_getAuthorizationStatus",
                 {block("Authorized", "authorizedBlock"), block("Denied", "deniedBlock"),
                  block("Not Determined", "notDeterminedBlock")})
      .displayed("Local Push Notifications Authorization Status Authorized");
  // The annual row sets month and day plus the time fields, which are the calendar fields the
  // helper fills for this schedule.
  both<&Helper::scheduleAnnuallyLocalPushNotification>(d,
                                                       "scheduleAnnuallyLocalPushNotificationWithTitle:body:sound:"
                                                       "notificationIdentifier:month:day:hour:minute:"
                                                       "second:repeats:errorBlock:")
      .described("method_scheduleAnnuallyLocalPushNotification",
                 scheduling({I("Month"), I("Day"), I("Hour"), I("Minute"), I("Second"), A::notNullBool("Repeats")}))
      .displayed("Schedule Annual Local Push Notification With Title");
  both<&Helper::scheduleMonthlyLocalPushNotification>(d,
                                                      "scheduleMonthlyLocalPushNotificationWithTitle:body:sound:"
                                                      "notificationIdentifier:day:hour:minute:second:"
                                                      "repeats:errorBlock:")
      .described("method_scheduleMonthlyLocalPushNotification",
                 scheduling({I("Day"), I("Hour"), I("Minute"), I("Second"), A::notNullBool("Repeats")}))
      .displayed("Schedule Month Local Push Notification With Title");
  both<&Helper::scheduleWeeklyLocalPushNotification>(d,
                                                     "scheduleWeeklyLocalPushNotificationWithTitle:body:sound:"
                                                     "notificationIdentifier:weekday:hour:minute:"
                                                     "second:repeats:errorBlock:")
      .described("method_scheduleWeeklyLocalPushNotification",
                 scheduling({I("Weekday"), I("Hour"), I("Minute"), I("Second"), A::notNullBool("Repeats")}))
      .displayed("Schedule Week Local Push Notification With Title");
  both<&Helper::scheduleDailyLocalPushNotification>(d,
                                                    "scheduleDailyLocalPushNotificationWithTitle:body:sound:"
                                                    "notificationIdentifier:hour:minute:second:repeats:"
                                                    "errorBlock:")
      .described("method_scheduleDailyLocalPushNotification",
                 scheduling({I("Hour"), I("Minute"), I("Second"), A::notNullBool("Repeats")}))
      .displayed("Schedule Day Local Push Notification With Title");
  both<&Helper::scheduleHourlyLocalPushNotification>(d,
                                                     "scheduleHourlyLocalPushNotificationWithTitle:body:sound:"
                                                     "notificationIdentifier:minute:second:repeats:"
                                                     "errorBlock:")
      .described("method_scheduleHourlyLocalPushNotification",
                 scheduling({I("Minute"), I("Second"), A::notNullBool("Repeats")}))
      .displayed("Schedule Hour Local Push Notification With Title");
  // The date row is declared not null. The helper still raises an exception for a null date when
  // it is called directly.
  both<&Helper::scheduleLocalPushNotificationAtDate>(d,
                                                     "scheduleLocalPushNotificationAtDateWithTitle:body:sound:"
                                                     "notificationIdentifier:date:errorBlock:")
      .described("method_scheduleLocalPushNotificationAtDate",
                 scheduling({A::notNullClass(NSDate::staticClass(), "Date")}))
      .displayed("Schedule Local Push Notification With Title");
  // Seconds is an integer row. The helper checks it against the trigger's limits before scheduling
  // and reports any problem through the error block.
  both<&Helper::scheduleLocalPushNotificationInSeconds>(d,
                                                        "scheduleLocalPushNotificationInSecondsWithTitle:body:sound:"
                                                        "notificationIdentifier:seconds:repeats:"
                                                        "errorBlock:")
      .described("method_scheduleLocalPushNotificationInSeconds", scheduling({I("Seconds"), A::notNullBool("Repeats")}))
      .displayed("Schedule Local Push Notification In Seconds With Title");
  both<&Helper::removePendingNotificationRequest>(d, "removePendingNotificationRequestWithIdentifier:")
      .described("method_removePendingNotificationRequest", {A::notNullNSStringClass("Identifier")})
      .displayed("Remove Pending Notification Request With Identifier");
  // Identifiers come as a list of NSString. The helper drops null entries before asking the center
  // to remove them.
  both<&Helper::removePendingNotificationRequests>(d, "removePendingNotificationRequestsWithIdentifiers:")
      .described("method_removePendingNotificationRequests",
                 {PluginMethodArguments::listOf(NSString::staticClass(), false, "Identifiers")})
      .displayed("Remove Pending Notification Requests With Identifiers");
  // This operation takes no arguments, so described gets only the catalogue key.
  both<&Helper::removeAllPendingNotificationRequests>(d, "removeAllPendingNotificationRequests")
      .described("method_removeAllPendingNotificationRequests")
      .displayed("Remove All Pending Notification Requests");
  // The completion block receives the list of pending identifiers. In the dev mode, that list
  // holds one placeholder text.
  both<&Helper::getPendingNotificationRequestsIdentifiers>(d,
                                                           "getPendingNotificationRequestsIdentifiersWithCompletion:")
      .described(
          "method_getPendingNotificationRequestsIdentifiers",
          {block("Pending Notification Requests Identifiers", "Completion",
                 {PluginMethodArguments::listOf(NSString::staticClass(), true, "Pending Requests Identifiers")})})
      .displayed("Get Pending Notification Request Identifiers");
}
