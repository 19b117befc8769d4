/*
 * Keeps whether an application's backend is connected. A helper starts from the network's
 * reachability; under tests it is online at once and observes nothing. Otherwise, once the
 * application's backend project is fully created, it follows the database's ".info/connected"
 * value. Until then it waits for the creation notification that names its application's unique id.
 * Every callback holds the helper weakly. The test overrides abort outside tests.
 */
#include "VXFBackend/Application/BackendOfflineHelper.h"

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

namespace {

// Message of the fatal error raised when a test-only setter is called outside tests.
constexpr const char* OnlyForTesting = "Should only be used for testing";

}  // namespace

Ref<BackendOfflineHelper> BackendOfflineHelper::helperWithApplication(const Ref<VXApplication>& application) {
  auto helper = std::make_shared<BackendOfflineHelper>();
  helper->application_ = application;
  // The starting state until the first ".info/connected" answer; it stays when no backend app can
  // be had, and startObserving replaces it with true under tests.
  helper->isOnline_ = NetworkReachability::isReachable();
  // Runs after make_shared, so the weak self references taken inside startObserving can lock.
  helper->startObserving();
  return helper;
}

BackendOfflineHelper::~BackendOfflineHelper() {
  // Only set when the helper had to wait for the creation notification, so a helper that observed
  // the database at once has nothing to remove.
  if (firebaseAppCreatedNotificationObserver_)
    NSNotificationCenter::defaultCenter()->removeObserver(firebaseAppCreatedNotificationObserver_);
}

void BackendOfflineHelper::startObserving() {
  // Under tests no observer is added; a test can still call addInfoConnectedObserver directly, for
  // example with an overriding database.
  if (VXFRunningTestsHelper::isRunningTests()) {
    isOnline_ = true;
    return;
  }
  auto application = application_.lock();
  // With the project already created, the database is observed now; otherwise the observation
  // starts on the matching notification.
  if (application && application->applicationInfoHelper() &&
      application->applicationInfoHelper()->firebaseProjectFullyCreated()) {
    addInfoConnectedObserver();
    return;
  }
  // Weak, so the notification centre's block does not keep the helper alive.
  std::weak_ptr<BackendOfflineHelper> weak = selfRef();
  firebaseAppCreatedNotificationObserver_ = NSNotificationCenter::defaultCenter()->addObserverForName(
      BackendFirebaseAppCreatedNotification(), nullptr, [weak](const Ref<NSNotification>& notification) {
        auto self = weak.lock();
        if (!self) return;
        auto info = notification->userInfo();
        // Missing user info, a missing key or a value that is not a string leaves uniqueId null,
        // and the notification is ignored.
        auto uniqueId =
            info ? std::dynamic_pointer_cast<NSString>(info->objectForKey(std::string_view("vxAppUniqueId"))) : nullptr;
        auto application = self->application_.lock();
        if (uniqueId && application && uniqueId->UTF8String() == application->uniqueId())
          self->addInfoConnectedObserver();
      });
}

void BackendOfflineHelper::addInfoConnectedObserver() {
  VXFLog::log()->verbose("BackendOfflineHelper - Added Observer");
  // A database set by a test takes the place of the application's own, and no backend app is
  // looked up.
  Ref<FIRDatabase> database = overridenDatabase_;
  if (!database) {
    auto application = application_.lock();
    // May configure the application's backend app here, on first use.
    auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application);
    if (!app) {
      VXFLog::log()->warning(
          "BackendOfflineHelper - no backend configuration: the connection state stays the network's reachability");
      return;
    }
    database = FIRDatabase::databaseForApp(app);
  }
  std::weak_ptr<BackendOfflineHelper> weak = selfRef();
  // The observation is never ended: it does nothing once the helper is gone.
  database->reference()
      ->child(".info/connected")
      ->observeEventType(
          static_cast<NSInteger>(DatabaseEventType::Value),
          [weak](Ref<FIRDataSnapshot> snapshot, std::optional<std::string>) {
            auto self = weak.lock();
            if (!self) return;
            // A null snapshot, or a value that is not a true boolean, counts as offline.
            if (connectedFromValue(snapshot ? snapshot->value() : nullptr)) {
              VXFLog::log()->verbose("BackendOfflineHelper - Online");
              self->isOnline_ = true;
            } else {
              VXFLog::log()->verbose("BackendOfflineHelper - Offline");
              self->isOnline_ = false;
            }
          },
          nullptr);
}

// True only for an NSNumber that is a boolean and true; the plain number 1, not marked boolean,
// gives false.
bool BackendOfflineHelper::connectedFromValue(const id& value) {
  auto number = std::dynamic_pointer_cast<NSNumber>(value);
  return number && number->isBoolean() && number->boolValue();
}

void BackendOfflineHelper::setOverridenIsOnline(std::optional<bool> value) {
  // Aborts outside tests; nullopt clears the override.
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError(OnlyForTesting);
  overridenIsOnline_ = value;
}

Ref<FIRDatabase> BackendOfflineHelper::overridenDatabase() { return overridenDatabase_; }

void BackendOfflineHelper::setOverridenDatabase(Ref<FIRDatabase> database) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError(OnlyForTesting);
  overridenDatabase_ = std::move(database);
}

void BackendOfflineHelper::declareRuntimeFace(objc::ClassDeclaration<BackendOfflineHelper>& d) {
  d.withholds("init");  // made only with its application
  d.method("isOnline", &BackendOfflineHelper::isOnline);
  // Exposed so that runtime callers can start the database observation themselves, which
  // startObserving skips under tests.
  d.method("addInfoConnectedObserver", &BackendOfflineHelper::addInfoConnectedObserver);
}
