#pragma once
// The signed-in user of one application: while the application runs it
// follows the sign-in state of the application's authentication client and,
// at each change, reads the user's own record (data/<user model>/<uid>)
// through the records manager. The record, as a model holding its values,
// is `currentUserBackendModel`; a continuous read keeps it up to date. At
// each change of user it moves the device's push token: off the previous
// user's entry, onto the new user's.
//
// A record read that fails signs the user out, except when the device is
// offline: then the user stays signed in, the model is emptied and the
// failure reported. A record not found yet is waited for.
//
// Owned by the user manager (BackendUserAuthManager); no runtime class.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

class FIRAuth;
class FIRUser;
class VXApplication;
class VXBackendModel;
class VXBackendRecord;

class BackendCurrentUserHelper : public std::enable_shared_from_this<BackendCurrentUserHelper> {
 public:
  /// Success with the user's record, or none when nobody is signed in or a
  /// single read finds no record; a record given is never null. Or the
  /// record store's failure.
  using UserRecordResult = BackendRecordsManager::Result<std::optional<Ref<VXBackendModel>>>;
  using Completion = std::function<void(const UserRecordResult&)>;

  /// A helper following `auth` for the application; it listens for the
  /// application's start and stop, and registers no sign-in listener yet.
  static std::shared_ptr<BackendCurrentUserHelper> helperWithAuth(Ref<FIRAuth> auth,
                                                                  const Ref<VXApplication>& application);
  virtual ~BackendCurrentUserHelper();

  /// Whether the user's record is loaded, whatever the client says.
  bool currentUserIsLoggedIn() const { return currentUserBackendModel_ != nullptr; }
  Ref<FIRUser> currentFirebaseUser() const;
  const Ref<VXBackendModel>& currentUserBackendModel() const { return currentUserBackendModel_; }
  void setCurrentUserBackendModel(Ref<VXBackendModel> model) { currentUserBackendModel_ = std::move(model); }
  std::optional<uint64_t> currentObserverId() const { return currentObserverId_; }
  const id& currentAuthStateListenerHandle() const { return currentAuthStateListenerHandle_; }
  const Ref<FIRAuth>& auth() const { return auth_; }

  /// Registers the observers of the application's start (which adds the
  /// sign-in listener) and stop (which removes it).
  virtual void addApplicationStateNotificationObservers();
  /// Registers the sign-in listener, removing the one registered before.
  virtual void addAuthStateDidChangeListener();
  /// Reloads the user's record: a continuous read (ending the previous
  /// one), or one read. The completion runs at most
  /// once, on the main thread: at once when nobody is signed in or the
  /// device is offline, else with the first record that arrives.
  virtual void refetchCurrentUser(
      BackendRecordsManager::Observation observation = BackendRecordsManager::Observation::continuous,
      Completion completion = nullptr);

 protected:
  BackendCurrentUserHelper(Ref<FIRAuth> auth, const Ref<VXApplication>& application);

 private:
  void recordArrived(const BackendRecordsManager::RecordResult& result, const std::shared_ptr<Completion>& completion);
  /// Clears the registration token of the model's user (none without an
  /// "id" text).
  void clearRegistrationToken(const Ref<VXBackendModel>& model) const;
  void removeAuthStateDidChangeListener();
  // Through the push registration helper
  // (BackendCurrentUserHelper+RegistrationToken.cpp, with the push helpers).
  void clearRegistrationTokenOfUser(const std::string& userId) const;
  void updateRegistrationToken() const;

  Ref<VXBackendModel> currentUserBackendModel_;
  std::optional<uint64_t> currentObserverId_;
  id currentAuthStateListenerHandle_;
  /// The caller's completion of the continuous read, while it waits.
  std::shared_ptr<Completion> pendingCompletion_;
  Ref<FIRAuth> auth_;
  std::weak_ptr<VXApplication> application_;
  id didStartObserver_;
  id didStopObserver_;
};
