#pragma once
// Whether the application's database can be reached now. It starts from
// the network's reachability, then follows ".info/connected" of the
// application's database once the application's backend project exists
// (at once when the application information says it is fully created,
// else when BackendFirebaseAppCreatedNotification names this application).
// While tests run it answers online and observes nothing.
//
// Main thread only.
#include <optional>

#include "Platform/Runtime/ObjCClass.h"

class FIRDatabase;
class VXApplication;

class BackendOfflineHelper : public NSObject {
  VX_OBJECT_NAMED(BackendOfflineHelper, NSObject, "VXFBackend.BackendOfflineHelper")
 public:
  /// The only initialiser: makes the helper and starts observing.
  static Ref<BackendOfflineHelper> helperWithApplication(const Ref<VXApplication>& application);
  ~BackendOfflineHelper() override;

  /// overridenIsOnline when set, else the last known state.
  bool isOnline() const { return overridenIsOnline_ ? *overridenIsOnline_ : isOnline_; }

  /// For tests only: setting either outside tests is the broken invariant
  /// "Should only be used for testing".
  const std::optional<bool>& overridenIsOnline() const { return overridenIsOnline_; }
  void setOverridenIsOnline(std::optional<bool> value);
  static Ref<FIRDatabase> overridenDatabase();
  static void setOverridenDatabase(Ref<FIRDatabase> database);

  /// Starts observing ".info/connected" (of overridenDatabase when set).
  /// Without a backend app it keeps its reachability answer and logs why.
  void addInfoConnectedObserver();
  /// Whether the helper waits for its project's notification.
  bool isWaitingForProject() const { return firebaseAppCreatedNotificationObserver_ != nullptr; }

  /// A ".info/connected" value: true only for a boolean true.
  static bool connectedFromValue(const id& value);

  static void declareRuntimeFace(objc::ClassDeclaration<BackendOfflineHelper>& d);

 private:
  void startObserving();

  std::weak_ptr<VXApplication> application_;
  bool isOnline_ = false;
  id firebaseAppCreatedNotificationObserver_;
  std::optional<bool> overridenIsOnline_;
  static inline Ref<FIRDatabase> overridenDatabase_;
};
