/*
 * Implements the local notifications helper. Every operation first reads the process-wide mode. In
 * the dev mode it answers with alerts or stored defaults and never touches the notification
 * center. In the live mode it builds content, triggers and requests and hands them to the center.
 * The mode lives in a function-local static that must be set before any operation runs, since
 * mode() calls fatalError otherwise. The center's answers come back on its callbacks and reach the
 * app's blocks through later, which posts them to the main queue and skips blocks left out. Each
 * helper keeps its application, through which alerts find a root view controller, and the
 * notification center taken at init.
 */
#include "VXFPlugins/Methods/LocalNotifications/VXLocalNotificationsHelper.h"

#include <cmath>
#include <ctime>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"

namespace {

// Shared by every development alert and by the permission prompt.
constexpr const char* DevelopmentMessage =
    "This alert is presented only during development. You can run your "
    "application on iPhone to test Local "
    "Notifications.";

// A function-local static: it is created on first call, starts empty, and is shared by every
// helper in the process. Only setSandboxMode writes it.
std::optional<VXLocalNotificationsHelper::Mode>& storedNotificationMode() {
  static std::optional<VXLocalNotificationsHelper::Mode> mode;
  return mode;
}

/// Runs the block on the main queue, later; a block left out is not run.
template <class Block, class... A> void later(const Block& block, A... arguments) {
  // The block and its arguments are captured by value, so they outlive the caller. The block then
  // runs on a later turn of the main queue, even when later is called from the main queue.
  if (block)
    DispatchQueue::main().async([block, arguments...] {
      // This names the current point for FailureInjection while the app's block runs. The object
      // lives until the lambda returns.
      const FailureInjection::NativePlace place("a local notifications answer told later: the block for it");
      block(arguments...);
    });
}

// A null entry adds no text but still gets its separator. For example, [a, null, b] with "," gives
// "a,,b".
std::string joined(const std::vector<Ref<NSString>>& texts, const std::string& separator) {
  std::string result;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) result += separator;
    if (texts[i]) result += texts[i]->UTF8String();
  }
  return result;
}

/// "yyyy-MM-dd HH:mm" in the local time zone.
std::string minuteText(const NSDate& date) {
  // Seconds are floored, so a fractional time before 1970 rounds down rather than toward zero. For
  // example, -0.5 becomes -1.
  const std::time_t time = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  // The 16-character result fits in the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

std::optional<VXLocalNotificationsHelper::Mode> VXLocalNotificationsHelper::modeFromRawValue(NSInteger rawValue) {
  // Raw value 0 is the live mode and 1 is the dev mode. Any other value gives none.
  if (rawValue == 0) return Mode::vexlunePlayer_live;
  if (rawValue == 1) return Mode::vexluneStudio_dev;
  return std::nullopt;
}

std::optional<VXLocalNotificationsHelper::Mode> VXLocalNotificationsHelper::sandboxMode() {
  return storedNotificationMode();
}

void VXLocalNotificationsHelper::setSandboxMode(std::optional<Mode> mode) { storedNotificationMode() = mode; }

// Every operation except the sandbox mode accessors starts here, so an unset mode makes every
// operation reach fatalError.
VXLocalNotificationsHelper::Mode VXLocalNotificationsHelper::mode() {
  if (!storedNotificationMode())
    fatalError(
        "VXLocalNotificationsHelper.sandboxMode is not set: the app "
        "sets it at launch");
  return *storedNotificationMode();
}

Ref<VXLocalNotificationsHelper> VXLocalNotificationsHelper::helperWithApplication(
    const Ref<VXApplication>& application) {
  // Besides the runtime's initWithApplication:, this is the way to make a helper, since the
  // runtime withholds init.
  auto helper = std::make_shared<VXLocalNotificationsHelper>();
  helper->initWithApplication(application);
  return helper;
}

id VXLocalNotificationsHelper::initWithApplication(const Ref<VXApplication>& application) {
  application_ = application;
  // The center is fetched once here and kept. The notificationCenter setter can replace it
  // afterwards.
  notificationCenter_ = UNUserNotificationCenter::currentNotificationCenter();
  return self();
}

Ref<VXLocalNotificationsHelper> VXLocalNotificationsHelper::current() {
  Ref<VXApplication> application = VXApplication::current();
  // getHelperAs reads the same extra helpers slot that applicationPluginsInit fills.
  if (!application) fatalError("VXLocalNotificationsHelper needs a current application");
  return VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::localNotificationsHelper)
      .getHelperAs<VXLocalNotificationsHelper>(*application);
}

// Development alerts ----------------------------------------------------------

void VXLocalNotificationsHelper::presentDevelopmentAlert(const std::string& title) {
  auto alert = UIAlertController::alertControllerWithTitle(title, DevelopmentMessage, UIAlertControllerStyleAlert);
  alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
  presentOnRoot(alert);
}

void VXLocalNotificationsHelper::presentOnRoot(const Ref<UIAlertController>& alert) const {
  // Any link may be missing: no application, no delegate, no window or no root view controller. In
  // each of these cases the alert is simply not shown.
  Ref<VXApplication> owner = application();
  const Ref<VXAppDelegate>& delegate = owner ? owner->sharedAppDelegate() : nullptr;
  if (auto root = delegate && delegate->uiWindow() ? delegate->uiWindow()->rootViewController() : nullptr)
    root->presentViewController(alert, true, nullptr);
}

void VXLocalNotificationsHelper::presentDevelopmentPermissionPrompt() {
  auto alert = UIAlertController::alertControllerWithTitle("DEV MODE - Local Notifications permissions",
                                                           DevelopmentMessage, UIAlertControllerStyleAlert);
  // The action blocks hold the helper weakly, so the alert's actions do not keep it alive. If the
  // helper is gone by the tap, the choice is still stored but no tip is shown.
  std::weak_ptr<VXLocalNotificationsHelper> weak = selfAs<VXLocalNotificationsHelper>();
  // Two actions: Grant stores true and Deny stores false under PermissionGrantedKey.
  for (const auto& [title, granted] : {std::pair("Grant", true), std::pair("Deny", false)}) {
    alert->addAction(UIAlertAction::actionWithTitle(title, UIAlertActionStyleDefault, [weak, granted](const auto&) {
      // Storing either value makes the key exist. After that, requestAuthorization no longer shows
      // this prompt, and getAuthorizationStatus no longer answers not determined.
      VXUserDefaults::setBool(granted, PermissionGrantedKey);
      auto tip =
          UIAlertController::alertControllerWithTitle("Tip",
                                                      "You will need to press Reset Data on the Player to see again "
                                                      "this alert.",
                                                      UIAlertControllerStyleAlert);
      tip->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
      if (auto helper = weak.lock()) helper->presentOnRoot(tip);
    }));
  }
  presentOnRoot(alert);
}

// Permission ------------------------------------------------------------------

void VXLocalNotificationsHelper::requestAuthorization(Block whenGrantedBlock, Block whenDeniedBlock) {
  // In the dev mode, neither block is ever called. The prompt only records the choice, and a later
  // getAuthorizationStatus reads it. Once a choice exists, this call does nothing at all.
  if (mode() == Mode::vexluneStudio_dev) {
    if (!VXUserDefaults::objectExists(PermissionGrantedKey)) presentDevelopmentPermissionPrompt();
    return;
  }
  // The app asks for alerts, badges and sounds together. The center answers on its own callback.
  notificationCenter_->requestAuthorizationWithOptions(
      UNAuthorizationOptionAlert | UNAuthorizationOptionBadge | UNAuthorizationOptionSound,
      [whenGrantedBlock, whenDeniedBlock](bool granted, const Ref<NSError>& error) {
        // An error counts as denied even when granted is true. For example, (true, error) runs
        // whenDeniedBlock.
        later(granted && !error ? whenGrantedBlock : whenDeniedBlock);
      });
}

void VXLocalNotificationsHelper::getAuthorizationStatus(Block authorizedBlock, Block deniedBlock,
                                                        Block notDeterminedBlock) {
  if (mode() == Mode::vexluneStudio_dev) {
    // The key's absence stands for not determined, and its stored value chooses authorized or
    // denied.
    if (!VXUserDefaults::objectExists(PermissionGrantedKey)) return later(notDeterminedBlock);
    return later(VXUserDefaults::getBool(PermissionGrantedKey) ? authorizedBlock : deniedBlock);
  }
  notificationCenter_->getNotificationSettingsWithCompletionHandler(
      [authorizedBlock, deniedBlock, notDeterminedBlock](const Ref<UNNotificationSettings>& settings) {
        // The settings are read inside the center's callback. Only the choice of block is moved to
        // the main queue through later.
        switch (settings->authorizationStatus()) {
          case UNAuthorizationStatusNotDetermined: return later(notDeterminedBlock);
          case UNAuthorizationStatusAuthorized: return later(authorizedBlock);
          // Provisional, ephemeral and any status the platform adds later
          // do not let the app show alerts as it asked.
          default: return later(deniedBlock);
        }
      });
}

// Scheduling ------------------------------------------------------------------

Ref<UNMutableNotificationContent> VXLocalNotificationsHelper::makeNotificationContent(std::string title,
                                                                                      std::string body, bool sound) {
  // Sound is either the default sound or none. The badge is always set to zero.
  auto content = std::make_shared<UNMutableNotificationContent>();
  content->setTitle(std::move(title));
  content->setBody(std::move(body));
  content->setSound(sound ? UNNotificationSound::defaultSound() : nullptr);
  content->setBadge(NSNumber::numberWithInteger(0));
  return content;
}

void VXLocalNotificationsHelper::addRequest(std::string identifier, std::string title, std::string body, bool sound,
                                            Ref<UNNotificationTrigger> trigger, ErrorBlock errorBlock) {
  // The identifier keys the request at the center. The removal methods below use the same
  // identifier.
  auto request = UNNotificationRequest::requestWithIdentifier(
      std::move(identifier), makeNotificationContent(std::move(title), std::move(body), sound), std::move(trigger));
  notificationCenter_->addNotificationRequest(request, [errorBlock](const Ref<NSError>& error) {
    // Success stays silent: only an error reaches the app, as its localized description wrapped in
    // an optional.
    if (error) later(errorBlock, std::optional<std::string>(error->localizedDescription()));
  });
}

void VXLocalNotificationsHelper::scheduleOnCalendar(std::string title, std::string body, bool sound,
                                                    std::string identifier, const NSDateComponentsFields& fields,
                                                    bool repeats, ErrorBlock errorBlock, const char* developmentTitle) {
  // In the dev mode, an alert titled with the schedule kind is shown and nothing is scheduled. The
  // error block is never called on this path.
  if (mode() == Mode::vexluneStudio_dev) return presentDevelopmentAlert(developmentTitle);
  addRequest(std::move(identifier), std::move(title), std::move(body), sound,
             UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(fields, repeats), std::move(errorBlock));
}

void VXLocalNotificationsHelper::scheduleAnnuallyLocalPushNotification(std::string title, std::string body, bool sound,
                                                                       std::string identifier, NSInteger month,
                                                                       NSInteger day, NSInteger hour, NSInteger minute,
                                                                       NSInteger second, bool repeats,
                                                                       ErrorBlock errorBlock) {
  // Year and weekday are left empty, so the trigger matches on month, day and time alone. For
  // example, month 12, day 25 and hour 9 match that date in any year.
  scheduleOnCalendar(
      std::move(title), std::move(body), sound, std::move(identifier),
      {.year = {}, .month = month, .day = day, .weekday = {}, .hour = hour, .minute = minute, .second = second},
      repeats, std::move(errorBlock), "DEV MODE - Notification Scheduled - Annually");
}

void VXLocalNotificationsHelper::scheduleMonthlyLocalPushNotification(std::string title, std::string body, bool sound,
                                                                      std::string identifier, NSInteger day,
                                                                      NSInteger hour, NSInteger minute,
                                                                      NSInteger second, bool repeats,
                                                                      ErrorBlock errorBlock) {
  // Only day and time are set, so the trigger matches that day of any month.
  scheduleOnCalendar(
      std::move(title), std::move(body), sound, std::move(identifier),
      {.year = {}, .month = {}, .day = day, .weekday = {}, .hour = hour, .minute = minute, .second = second}, repeats,
      std::move(errorBlock), "DEV MODE - Notification Scheduled - Monthly");
}

void VXLocalNotificationsHelper::scheduleWeeklyLocalPushNotification(std::string title, std::string body, bool sound,
                                                                     std::string identifier, NSInteger weekday,
                                                                     NSInteger hour, NSInteger minute, NSInteger second,
                                                                     bool repeats, ErrorBlock errorBlock) {
  // Only weekday and time are set, so the trigger matches that weekday of any week.
  scheduleOnCalendar(
      std::move(title), std::move(body), sound, std::move(identifier),
      {.year = {}, .month = {}, .day = {}, .weekday = weekday, .hour = hour, .minute = minute, .second = second},
      repeats, std::move(errorBlock), "DEV MODE - Notification Scheduled - Weekly");
}

void VXLocalNotificationsHelper::scheduleDailyLocalPushNotification(std::string title, std::string body, bool sound,
                                                                    std::string identifier, NSInteger hour,
                                                                    NSInteger minute, NSInteger second, bool repeats,
                                                                    ErrorBlock errorBlock) {
  // Only the time is set, so the trigger matches that time on any day.
  scheduleOnCalendar(
      std::move(title), std::move(body), sound, std::move(identifier),
      {.year = {}, .month = {}, .day = {}, .weekday = {}, .hour = hour, .minute = minute, .second = second}, repeats,
      std::move(errorBlock), "DEV MODE - Notification Scheduled - Daily");
}

void VXLocalNotificationsHelper::scheduleHourlyLocalPushNotification(std::string title, std::string body, bool sound,
                                                                     std::string identifier, NSInteger minute,
                                                                     NSInteger second, bool repeats,
                                                                     ErrorBlock errorBlock) {
  // Only minute and second are set, so the trigger matches that minute of any hour.
  scheduleOnCalendar(
      std::move(title), std::move(body), sound, std::move(identifier),
      {.year = {}, .month = {}, .day = {}, .weekday = {}, .hour = {}, .minute = minute, .second = second}, repeats,
      std::move(errorBlock), "DEV MODE - Notification Scheduled - Hourly");
}

void VXLocalNotificationsHelper::scheduleLocalPushNotificationAtDate(std::string title, std::string body, bool sound,
                                                                     std::string identifier, Ref<NSDate> date,
                                                                     ErrorBlock errorBlock) {
  // This is the only null check among the schedulers. It comes before the mode check, so a missing
  // date raises an exception in the dev mode too.
  if (!date) throw NSException(NSException::InvalidArgument, "scheduling a notification at a date needs a date");
  if (mode() == Mode::vexluneStudio_dev)
    return presentDevelopmentAlert("DEV MODE - Notification Scheduled for " + minuteText(*date));
  // The date becomes calendar components, and repeats is fixed to false, so this trigger does not
  // repeat.
  const auto fields = UNCalendarNotificationTrigger::componentsOfDate(date->timeIntervalSinceReferenceDate());
  addRequest(std::move(identifier), std::move(title), std::move(body), sound,
             UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(fields, false), std::move(errorBlock));
}

void VXLocalNotificationsHelper::scheduleLocalPushNotificationInSeconds(std::string title, std::string body, bool sound,
                                                                        std::string identifier, NSInteger seconds,
                                                                        bool repeats, ErrorBlock errorBlock) {
  if (mode() == Mode::vexluneStudio_dev)
    return presentDevelopmentAlert("DEV MODE - Notification Scheduled in " + std::to_string(seconds) + " seconds");
  // The integer seconds become the double interval the trigger takes. For example, 90 becomes
  // 90.0.
  const double interval = static_cast<double>(seconds);
  // The center refuses such an interval by raising; the app hears why instead.
  if (auto problem = UNTimeIntervalNotificationTrigger::problemWithTimeInterval(interval, repeats))
    return later(errorBlock, std::optional<std::string>(*problem));
  // Only an interval that passed the check reaches the trigger and the center.
  addRequest(std::move(identifier), std::move(title), std::move(body), sound,
             UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(interval, repeats), std::move(errorBlock));
}

// Removal and listing ---------------------------------------------------------

void VXLocalNotificationsHelper::removePendingNotificationRequest(std::string identifier) {
  if (mode() == Mode::vexluneStudio_dev)
    return presentDevelopmentAlert("DEV MODE - Removed Scheduled Notification with identifier " + identifier);
  // A single identifier is passed as a one-element list.
  notificationCenter_->removePendingNotificationRequestsWithIdentifiers({std::move(identifier)});
}

void VXLocalNotificationsHelper::removePendingNotificationRequests(std::vector<Ref<NSString>> identifiers) {
  if (mode() == Mode::vexluneStudio_dev)
    return presentDevelopmentAlert("DEV MODE - Removed Scheduled Notifications with identifiers " +
                                   joined(identifiers, ","));
  // Null entries are skipped here. The development text above shows them instead as empty slots
  // between separators.
  std::vector<std::string> texts;
  for (const auto& identifier : identifiers)
    if (identifier) texts.push_back(identifier->UTF8String());
  notificationCenter_->removePendingNotificationRequestsWithIdentifiers(texts);
}

void VXLocalNotificationsHelper::removeAllPendingNotificationRequests() {
  if (mode() == Mode::vexluneStudio_dev)
    return presentDevelopmentAlert("DEV MODE - Removed All Scheduled Notifications");
  notificationCenter_->removeAllPendingNotificationRequests();
}

void VXLocalNotificationsHelper::getPendingNotificationRequestsIdentifiers(IdentifiersBlock completion) {
  if (mode() == Mode::vexluneStudio_dev) {
    // Unlike the other answers, the development completion runs right away on the calling thread,
    // not through later.
    const FailureInjection::NativePlace place("pending local notifications in development: the completion block");
    if (completion)
      completion(std::vector<Ref<NSString>>{
          NSString::stringWithUTF8String("DEV MODE - Run on iPhone to test Local Notifications")});
    return;
  }
  // Identifiers are collected in the order the center returns its requests. The list is then
  // passed to the completion, wrapped in an optional, on the main queue.
  notificationCenter_->getPendingNotificationRequestsWithCompletionHandler(
      [completion](const std::vector<Ref<UNNotificationRequest>>& requests) {
        std::vector<Ref<NSString>> identifiers;
        for (const auto& request : requests)
          identifiers.push_back(NSString::stringWithUTF8String(request->identifier()));
        later(completion, std::optional(std::move(identifiers)));
      });
}
