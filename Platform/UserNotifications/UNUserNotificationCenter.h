#pragma once
// The notification center of the process: the user's permission, the
// pending requests and the notifications delivered.
//
// Pending requests wait on the main run loop's clock (a manual clock under
// test and with the host's --virtual-clock), each until its trigger's next
// date; one with the identifier of a pending request replaces it. When a
// request falls due it is delivered (or, without the user's permission,
// dropped), then waits again when its trigger repeats. Pending and
// delivered notifications live as long as the process.
//
// The permission is kept in the data folder ("Library/Privacy/Notifications":
// "authorized" or "denied"). The first request for it asks the user with an
// alert ("Don't Allow" / "Allow") over the key window's top screen, on the
// main queue's next turn; requests made meanwhile get the same answer.
//
// Completions run on the main queue, later, as the platform's completions
// arrive on a queue of its own.
//
// Runtime: "UNUserNotificationCenter" (class currentNotificationCenter and the
// selectors of the operations below), "UNNotification" (date, request) and
// "UNNotificationSettings" (authorizationStatus).
#include <functional>
#include <string>
#include <vector>

#include "Foundation/RunLoop.h"
#include "UserNotifications/UNNotificationRequest.h"

class NSError;

enum UNAuthorizationStatus : NSInteger {
  UNAuthorizationStatusNotDetermined = 0,
  UNAuthorizationStatusDenied = 1,
  UNAuthorizationStatusAuthorized = 2,
  UNAuthorizationStatusProvisional = 3,
  UNAuthorizationStatusEphemeral = 4,
};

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

  UNUserNotificationCenter() = default;
  static Ref<UNUserNotificationCenter> currentNotificationCenter();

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

  /// The pending requests in the order they were added, and the delivered
  /// notifications in the order of delivery, as they are now.
  std::vector<Pending> pendingRequests() const;
  const std::vector<Ref<UNNotification>>& deliveredNotifications() const { return delivered_; }

  /// Forgets every pending and delivered notification (between tests).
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
  void unschedule(Entry& entry);
  void fire(const std::string& identifier);

  std::vector<Entry> pending_;
  std::vector<Ref<UNNotification>> delivered_;
};
