#pragma once
// The notification center of the process: the user's permission, the
// pending requests and the notifications delivered.
//
// Pending requests wait on the main run loop's clock (a manual clock under
// test and with the host's --virtual-clock), each until its trigger's next
// date; one with the identifier of a pending request replaces it. When a
// request falls due it is delivered (or, without the user's permission,
// dropped), then waits again when its trigger repeats. Delivered
// notifications live as long as the process.
//
// Pending requests outlive the process, as the system keeps them: every
// change is written to the data folder ("Library/UserNotifications/
// PendingRequests.json", written whole and atomically), and
// restorePendingRequests() takes them up again in a later run. Deliveries
// are written at most once a second (so a long wait on a manual clock is
// not one write per fire), and whatever is left when the app enters the
// background or terminates. A request
// that fell due while no process ran is delivered once, at once, dated when
// it fell due; a repeating one then waits for its next date after now. A
// store that cannot be read is set aside ("...json.corrupt") with a line on
// standard error, and the center starts without it; a request in it that
// makes no sense is skipped the same way.
//
// The permission is kept in the data folder ("Library/Privacy/Notifications":
// "authorized" or "denied"). The first request for it asks the user with an
// alert ("Don't Allow" / "Allow") over the key window's top screen, on the
// main queue's next turn; requests made meanwhile get the same answer.
//
// Completions run on the main queue, later, as the platform's completions
// arrive on a queue of its own.
//
// Remote notifications join the delivered list as they arrive
// (RemoteNotifications.h), with the user's permission. When the user opens
// a delivered notification (the host's `push open N`) it leaves the list
// and the delegate, held weakly, is told
// userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:
// with the default action, at once.
//
// Runtime: "UNUserNotificationCenter" (class currentNotificationCenter,
// delegate, setDelegate: and the selectors of the operations below),
// "UNNotification" (date, request), "UNNotificationResponse" (notification,
// actionIdentifier) and "UNNotificationSettings" (authorizationStatus).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UserNotifications/UNNotificationRequest.h"

class NSError;

enum UNAuthorizationStatus : NSInteger {
  UNAuthorizationStatusNotDetermined = 0,
  UNAuthorizationStatusDenied = 1,
  UNAuthorizationStatusAuthorized = 2,
  UNAuthorizationStatusProvisional = 3,
  UNAuthorizationStatusEphemeral = 4,
};
VX_RUNTIME_ENUM_OPEN(UNAuthorizationStatus);

enum UNAuthorizationOptions : NSUInteger {
  UNAuthorizationOptionBadge = 1 << 0,
  UNAuthorizationOptionSound = 1 << 1,
  UNAuthorizationOptionAlert = 1 << 2,
};

class UNNotification : public NSObject {
  VX_OBJECT(UNNotification, NSObject)
 public:
  UNNotification() = default;
  UNNotification(double date, Ref<UNNotificationRequest> request) : date_(date), request_(std::move(request)) {}
  /// When it was delivered, in seconds since 2001-01-01 UTC.
  double date() const { return date_; }
  const Ref<UNNotificationRequest>& request() const { return request_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotification>& d);

 private:
  double date_ = 0;
  Ref<UNNotificationRequest> request_;
};

/// What the user did with a delivered notification: opening it is the
/// default action.
class UNNotificationResponse : public NSObject {
  VX_OBJECT(UNNotificationResponse, NSObject)
 public:
  static constexpr const char* DefaultActionIdentifier = "com.apple.UNNotificationDefaultActionIdentifier";
  UNNotificationResponse() = default;
  UNNotificationResponse(Ref<UNNotification> notification, std::string actionIdentifier)
      : notification_(std::move(notification)), actionIdentifier_(std::move(actionIdentifier)) {}
  const Ref<UNNotification>& notification() const { return notification_; }
  const std::string& actionIdentifier() const { return actionIdentifier_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotificationResponse>& d);

 private:
  Ref<UNNotification> notification_;
  std::string actionIdentifier_;
};

class UNNotificationSettings : public NSObject {
  VX_OBJECT(UNNotificationSettings, NSObject)
 public:
  UNNotificationSettings() = default;
  explicit UNNotificationSettings(UNAuthorizationStatus status) : authorizationStatus_(status) {}
  UNAuthorizationStatus authorizationStatus() const { return authorizationStatus_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotificationSettings>& d);

 private:
  UNAuthorizationStatus authorizationStatus_ = UNAuthorizationStatusNotDetermined;
};

class UNUserNotificationCenter : public NSObject {
  VX_OBJECT(UNUserNotificationCenter, NSObject)
 public:
  using AuthorizationHandler = std::function<void(bool granted, Ref<NSError> error)>;
  using ErrorHandler = std::function<void(Ref<NSError> error)>;
  /// A pending request with the date it next falls due (none: never).
  struct Pending {
    Ref<UNNotificationRequest> request;
    std::optional<double> nextDate;
  };

  /// The delegate's selector for an opened notification.
  static constexpr const char* DidReceiveResponseSelector =
      "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:";

  UNUserNotificationCenter() = default;
  static Ref<UNUserNotificationCenter> currentNotificationCenter();

  /// Weak: whoever sets it keeps it.
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  void requestAuthorizationWithOptions(NSUInteger options, AuthorizationHandler completionHandler);
  void getNotificationSettingsWithCompletionHandler(std::function<void(Ref<UNNotificationSettings>)> completionHandler);
  UNAuthorizationStatus authorizationStatus() const;
  /// The host and tests set it; not determined forgets the answer.
  static void setAuthorizationStatus(UNAuthorizationStatus status);

  /// Schedules the request; the completion gets no error.
  void addNotificationRequest(const Ref<UNNotificationRequest>& request, ErrorHandler completionHandler);
  void getPendingNotificationRequestsWithCompletionHandler(
      std::function<void(std::vector<Ref<UNNotificationRequest>>)> completionHandler);
  void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
  void removeAllPendingNotificationRequests();
  void getDeliveredNotificationsWithCompletionHandler(
      std::function<void(std::vector<Ref<UNNotification>>)> completionHandler);
  void removeAllDeliveredNotifications();
  /// Lists a notification that arrived from outside (a remote one) as
  /// delivered, when the user allows notifications; answers whether it was.
  bool addDeliveredNotification(const Ref<UNNotification>& notification);
  /// The user opens the delivered notification at `index` (in the order of
  /// delivery): it leaves the list, and the delegate (when it answers the
  /// selector) is told at once. False, and nothing done, when there is none
  /// at that index.
  bool openDeliveredNotification(size_t index);

  /// The pending requests in the order they were added, and the delivered
  /// notifications in the order of delivery, as they are now.
  std::vector<Pending> pendingRequests() const;
  const std::vector<Ref<UNNotification>>& deliveredNotifications() const { return delivered_; }

  /// Forgets the pending requests of this process and takes up those kept
  /// in the current data folder, each waiting for its date again. The host
  /// calls it once the data folder and the clock are set.
  void restorePendingRequests();
  /// Where the pending requests are kept in the current data folder.
  static std::string storePath();
  /// Writes what deliveries changed and is not written yet; the center
  /// does so itself when the app enters the background or terminates.
  void synchronize();

  /// Forgets every pending and delivered notification (between tests); the
  /// store in the data folder stays as it is.
  void reset();

  static void declareRuntimeFace(objc::ClassDeclaration<UNUserNotificationCenter>& d);

 private:
  struct Entry {
    Ref<UNNotificationRequest> request;
    std::optional<RunLoop::Key> key;
    std::optional<double> nextDate;
  };
  /// Puts the entry on the main loop at its trigger's next date after `date`.
  void schedule(Entry& entry, double date);
  /// Puts the entry on the main loop at its next date (none: it waits for
  /// ever); a date gone by falls due at once.
  void arm(Entry& entry);
  void unschedule(Entry& entry);
  void fire(const std::string& identifier);
  /// Writes the pending requests to the store; a failure is told on
  /// standard error and changes nothing in the process.
  void save();
  /// After a delivery: writes at once unless the store was written less
  /// than a second ago (by the steady clock); then the change waits for
  /// the next write.
  void saveAfterDelivery();

  std::vector<Entry> pending_;
  std::vector<Ref<UNNotification>> delivered_;
  WeakRef<NSObject> delegate_;
  bool unsaved_ = false;  // deliveries changed what the store holds
  std::chrono::steady_clock::time_point lastSave_{};
  std::vector<id> lifecycleObservers_;
};
