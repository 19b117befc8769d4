#pragma once
// Local notifications for the app: the user's permission to show alerts,
// badges and sounds, notifications scheduled on calendar and time-interval
// triggers, removal and the list of pending requests. A thin layer over the
// notification center.
//
// Every application gets its own helper when it is built (the plugins hook
// of VXApplication+VXFPlugins); the app's user functions reach the helper of
// the current application through the class methods of the same selectors
// (VXLocalNotificationsHelper+Methods.cpp), which are its described methods.
//
// Two modes, one setting for the process (sandboxMode): live calls the
// notification center; development shows an explanatory alert in place of
// every call and simulates the permission prompt, keeping the answer in the
// application's user defaults. The app shell sets live at launch; an
// operation called while no mode is set is a broken invariant.
//
// Outcomes arrive through the blocks, later, on the main queue (the
// development listing: at once). A time-interval notification needs a
// positive interval, and one that repeats at least 60 seconds: anything
// else calls the error block with the reason and schedules nothing.
//
// Runtime: "VXFPlugins.VXLocalNotificationsHelper", adopting
// AvailableMethodsProtocol; initWithApplication: (a plain init is a broken
// invariant), application,
// notificationCenter, class sandboxMode / setSandboxMode:, and each
// operation below as an instance and a class method under its selector.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"

template <class T> class VXClassDeclaration;
class UIAlertController;
class VXApplication;

class VXLocalNotificationsHelper : public NSObject {
  VX_OBJECT_NAMED(VXLocalNotificationsHelper, NSObject, "VXFPlugins.VXLocalNotificationsHelper")
 public:
  enum class Mode : NSInteger { vexlunePlayer_live = 0, vexluneStudio_dev = 1 };
  static std::optional<Mode> modeFromRawValue(NSInteger rawValue);

  using Block = std::function<void()>;
  /// Gets the description of the failure.
  using ErrorBlock = std::function<void(std::optional<std::string> error)>;
  using IdentifiersBlock = std::function<void(std::optional<std::vector<Ref<NSString>>> identifiers)>;

  /// The user-defaults key of the development mode's permission answer.
  static constexpr const char* PermissionGrantedKey =
      "VXLocalNotificationsHelper-localNotificationPermittionGrantedKey";

  VXLocalNotificationsHelper() = default;  // made only through initWithApplication
  /// The application's helper on the process's notification center.
  static Ref<VXLocalNotificationsHelper> helperWithApplication(const Ref<VXApplication>& application);
  id initWithApplication(const Ref<VXApplication>& application);

  static std::optional<Mode> sandboxMode();
  static void setSandboxMode(std::optional<Mode> mode);

  /// The helper of the current application: no current application, or
  /// one without a helper, is a broken invariant.
  static Ref<VXLocalNotificationsHelper> current();

  Ref<VXApplication> application() const { return application_.lock(); }
  void setApplication(const Ref<VXApplication>& application) { application_ = application; }
  const Ref<UNUserNotificationCenter>& notificationCenter() const { return notificationCenter_; }
  void setNotificationCenter(Ref<UNUserNotificationCenter> center) { notificationCenter_ = std::move(center); }

  virtual void requestAuthorization(Block whenGrantedBlock, Block whenDeniedBlock);
  /// Exactly one block runs.
  virtual void getAuthorizationStatus(Block authorizedBlock, Block deniedBlock, Block notDeterminedBlock);
  virtual void scheduleAnnuallyLocalPushNotification(std::string title, std::string body, bool sound,
                                                     std::string notificationIdentifier, NSInteger month, NSInteger day,
                                                     NSInteger hour, NSInteger minute, NSInteger second, bool repeats,
                                                     ErrorBlock errorBlock);
  virtual void scheduleMonthlyLocalPushNotification(std::string title, std::string body, bool sound,
                                                    std::string notificationIdentifier, NSInteger day, NSInteger hour,
                                                    NSInteger minute, NSInteger second, bool repeats,
                                                    ErrorBlock errorBlock);
  /// Weekday: 1 is Sunday, 7 Saturday.
  virtual void scheduleWeeklyLocalPushNotification(std::string title, std::string body, bool sound,
                                                   std::string notificationIdentifier, NSInteger weekday,
                                                   NSInteger hour, NSInteger minute, NSInteger second, bool repeats,
                                                   ErrorBlock errorBlock);
  virtual void scheduleDailyLocalPushNotification(std::string title, std::string body, bool sound,
                                                  std::string notificationIdentifier, NSInteger hour, NSInteger minute,
                                                  NSInteger second, bool repeats, ErrorBlock errorBlock);
  virtual void scheduleHourlyLocalPushNotification(std::string title, std::string body, bool sound,
                                                   std::string notificationIdentifier, NSInteger minute,
                                                   NSInteger second, bool repeats, ErrorBlock errorBlock);
  /// Once, at the date's year, month, day, hour, minute and second.
  virtual void scheduleLocalPushNotificationAtDate(std::string title, std::string body, bool sound,
                                                   std::string notificationIdentifier, Ref<NSDate> date,
                                                   ErrorBlock errorBlock);
  virtual void scheduleLocalPushNotificationInSeconds(std::string title, std::string body, bool sound,
                                                      std::string notificationIdentifier, NSInteger seconds,
                                                      bool repeats, ErrorBlock errorBlock);
  virtual void removePendingNotificationRequest(std::string identifier);
  virtual void removePendingNotificationRequests(std::vector<Ref<NSString>> identifiers);
  virtual void removeAllPendingNotificationRequests();
  /// The identifiers in the center's order.
  virtual void getPendingNotificationRequestsIdentifiers(IdentifiersBlock completion);

  /// The operations and the described methods.
  static void declareRuntimeFace(VXClassDeclaration<VXLocalNotificationsHelper>& d);

 private:
  /// The mode; none set is a broken invariant.
  static Mode mode();
  void presentDevelopmentAlert(const std::string& title);
  /// Presents on the root screen of the application's window; nothing
  /// without a running application or root screen.
  void presentOnRoot(const Ref<UIAlertController>& alert) const;
  void presentDevelopmentPermissionPrompt();
  static Ref<UNMutableNotificationContent> makeNotificationContent(std::string title, std::string body, bool sound);
  void addRequest(std::string identifier, std::string title, std::string body, bool sound,
                  Ref<UNNotificationTrigger> trigger, ErrorBlock errorBlock);
  /// Live: a calendar trigger on the fields; development: the alert titled so.
  void scheduleOnCalendar(std::string title, std::string body, bool sound, std::string identifier,
                          const NSDateComponentsFields& fields, bool repeats, ErrorBlock errorBlock,
                          const char* developmentTitle);

  std::weak_ptr<VXApplication> application_;
  Ref<UNUserNotificationCenter> notificationCenter_;
};

VX_RUNTIME_ENUM(VXLocalNotificationsHelper::Mode, VXLocalNotificationsHelper::modeFromRawValue);
