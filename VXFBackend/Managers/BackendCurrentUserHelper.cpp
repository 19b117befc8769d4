/*
 * Keeps the signed-in user's backend record as currentUserBackendModel_, and ties the device
 * registration token to that user. helperWithAuth builds the helper and subscribes to the
 * application's DidStart and DidStop notifications. DidStart installs a single auth-state
 * listener, and each change it reports calls refetchCurrentUser with continuous observation.
 * refetchCurrentUser asks the records manager for the record keyed by the user's uid, and
 * recordArrived turns that record into the model, moves the token and answers the pending caller.
 * Every callback holds only a weak reference, so answers that arrive after the helper is gone are
 * ignored.
 */
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"

#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

using RecordsError = BackendRecordsManager::DatabaseError;
using UserRecordResult = BackendCurrentUserHelper::UserRecordResult;

/// A success with the model, none for no model: a record given is never
/// null.
UserRecordResult userRecordOf(const Ref<VXBackendModel>& model) {
  if (!model) return UserRecordResult(std::nullopt);
  return UserRecordResult(model);
}

/// The text in the model's "id" variable; none without a model, variable or
/// text.
std::optional<std::string> userIdOf(const Ref<VXBackendModel>& model) {
  if (!model) return std::nullopt;
  Ref<VXVariable> idVariable = model->getVariableWithName(VXBackendModel::idVariableName);
  if (!idVariable) return std::nullopt;
  // An id held as anything but a string, a number for instance, counts as no id, so no token is
  // cleared for it.
  if (auto text = cast<NSString>(idVariable->value())) return text->UTF8String();
  return std::nullopt;
}

/// Whether the notification's "vxAppUniqueId" names the application.
bool namesApplication(const Ref<NSNotification>& notification, const VXApplication& application) {
  const auto& info = notification->userInfo();
  auto uniqueId =
      info ? cast<NSString>(info->objectForKey(VXApplication::StateNotification::vxApplicationUniqueIdKey)) : nullptr;
  // A notification without userInfo, or one naming another application, is ignored, so helpers of
  // several applications on the default center react only to their own.
  return uniqueId && uniqueId->UTF8String() == application.uniqueId();
}

}  // namespace

BackendCurrentUserHelper::BackendCurrentUserHelper(Ref<FIRAuth> auth, const Ref<VXApplication>& application)
    : auth_(std::move(auth)), application_(application) {}

std::shared_ptr<BackendCurrentUserHelper> BackendCurrentUserHelper::helperWithAuth(
    Ref<FIRAuth> auth, const Ref<VXApplication>& application) {
  // The helper must be created here and not observe from its constructor: weak_from_this is empty
  // until a shared_ptr owns the object, and observers registered earlier would find no self and
  // return at once.
  std::shared_ptr<BackendCurrentUserHelper> helper(new BackendCurrentUserHelper(std::move(auth), application));
  helper->addApplicationStateNotificationObservers();
  return helper;
}

BackendCurrentUserHelper::~BackendCurrentUserHelper() {
  auto center = NSNotificationCenter::defaultCenter();
  // Removing both observers and the auth listener stops further callbacks aimed at this helper.
  if (didStartObserver_) center->removeObserver(didStartObserver_);
  if (didStopObserver_) center->removeObserver(didStopObserver_);
  removeAuthStateDidChangeListener();
}

Ref<FIRUser> BackendCurrentUserHelper::currentFirebaseUser() const { return auth_ ? auth_->currentUser() : nullptr; }

void BackendCurrentUserHelper::addApplicationStateNotificationObservers() {
  std::weak_ptr<BackendCurrentUserHelper> weakSelf = weak_from_this();
  auto center = NSNotificationCenter::defaultCenter();
  didStartObserver_ = center->addObserverForName(VXApplication::StateNotification::DidStart, nullptr,
                                                 [weakSelf](const Ref<NSNotification>& notification) {
                                                   auto self = weakSelf.lock();
                                                   if (!self) return;
                                                   auto application = self->application_.lock();
                                                   // Only a start of this helper's own application
                                                   // installs the listener.
                                                   if (!application || !namesApplication(notification, *application))
                                                     return;
                                                   self->addAuthStateDidChangeListener();
                                                 });
  didStopObserver_ = center->addObserverForName(
      VXApplication::StateNotification::DidStop, nullptr, [weakSelf](const Ref<NSNotification>& notification) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto application = self->application_.lock();
        if (!application || !namesApplication(notification, *application)) return;
        // Without a listener handle there is nothing to remove.
        if (!self->currentAuthStateListenerHandle_) return;
        VXFLog::log()->verbose("BackendCurrentUserHelper - removeStateDidChangeListener - " + application->uniqueId());
        self->auth_->removeAuthStateDidChangeListener(self->currentAuthStateListenerHandle_);
      });
}

void BackendCurrentUserHelper::removeAuthStateDidChangeListener() {
  // Both the client and a handle are needed; with no listener installed this does nothing.
  if (auth_ && currentAuthStateListenerHandle_)
    auth_->removeAuthStateDidChangeListener(currentAuthStateListenerHandle_);
}

void BackendCurrentUserHelper::addAuthStateDidChangeListener() {
  auto application = application_.lock();
  VXFLog::log()->verbose("BackendCurrentUserHelper - addStateDidChangeListener - " +
                         (application ? application->uniqueId() : std::string()));
  // One listener at a time: a second start would otherwise refetch twice
  // for every change.
  removeAuthStateDidChangeListener();
  std::weak_ptr<BackendCurrentUserHelper> weakSelf = weak_from_this();
  currentAuthStateListenerHandle_ =
      auth_->addAuthStateDidChangeListener([weakSelf](const Ref<FIRAuth>&, const Ref<FIRUser>&) {
        if (auto self = weakSelf.lock())
          self->refetchCurrentUser(BackendRecordsManager::Observation::continuous, nullptr);
      });
}

void BackendCurrentUserHelper::refetchCurrentUser(BackendRecordsManager::Observation observation,
                                                  Completion completion) {
  const bool continuous = observation == BackendRecordsManager::Observation::continuous;
  auto application = application_.lock();
  if (!application) return;
  Ref<BackendRecordsManager> records = VXApplicationBackendHelpers::backendRecordsManager(*application);
  // A continuous refetch replaces the previous observation, so only one live observer of the user
  // record exists; a once read leaves that observer running.
  if (continuous && currentObserverId_) records->cancelObserverWithFirebaseDatabaseHandle(*currentObserverId_);
  // A caller still waiting on the observer just ended (a sign-in whose
  // record has not arrived when the sign-in state listener refetches)
  // waits on the new one instead.
  std::shared_ptr<Completion> held;
  // Only continuous calls store their completion as pending. A continuous call without a
  // completion of its own takes over one that has not been called yet; any other call wraps its
  // own completion, which may be empty.
  if (continuous && !completion && pendingCompletion_ && *pendingCompletion_) held = pendingCompletion_;
  else held = std::make_shared<Completion>(std::move(completion));
  if (continuous) pendingCompletion_ = held;

  Ref<FIRUser> user = auth_->currentUser();
  if (!user) {
    clearRegistrationToken(currentUserBackendModel_);
    currentUserBackendModel_ = nullptr;
    VXFLog::log()->debug("currentUserBackendModel is nil");
    // std::exchange empties the shared completion before calling it, so each completion runs at
    // most once even when several paths hold it.
    if (*held) std::exchange(*held, nullptr)(UserRecordResult(std::nullopt));
    return;
  }

  VXFLog::log()->verbose("BackendCurrentUserHelper has currentUser");
  auto modelId = application->applicationInfoHelper()->firebaseUserBackendModelUniqueId();
  // A signed-in user whose application names no user model cannot be loaded, so the caller gets a
  // general error and the current model is kept.
  if (!modelId || modelId->empty()) {
    VXFLog::log()->error("BackendCurrentUserHelper - the application names no user model");
    if (*held) std::exchange(*held, nullptr)(UserRecordResult(RecordsError::general()));
    return;
  }
  std::weak_ptr<BackendCurrentUserHelper> weakSelf = weak_from_this();
  // The record is looked up in the named model by the signed-in user's uid.
  std::optional<uint64_t> handle = records->getOneRecord(
      *modelId, user->uid(), std::nullopt, observation,
      [weakSelf, held, observation](const BackendRecordsManager::RecordResult& result) {
        auto self = weakSelf.lock();
        if (!self) return;
        // A single read that finds nothing has nothing
        // to wait for: it completes without a record.
        if (observation == BackendRecordsManager::Observation::once && result.error() == RecordsError::notFound()) {
          self->clearRegistrationToken(self->currentUserBackendModel_);
          if (*held) std::exchange(*held, nullptr)(UserRecordResult(std::nullopt));
          return;
        }
        // In continuous observation a not-found result also goes to recordArrived, which keeps the
        // completion pending until a record arrives.
        self->recordArrived(result, held);
      });
  // The handle is kept only for continuous observation, so that the next continuous refetch can
  // cancel it.
  if (continuous) currentObserverId_ = handle;
}

void BackendCurrentUserHelper::recordArrived(const BackendRecordsManager::RecordResult& result,
                                             const std::shared_ptr<Completion>& completion) {
  if (result.succeeded()) {
    // The record becomes the user's model, and the caller has it, whatever
    // a field's "didSet " function did; that failure then goes on.
    FirstFailure failure;
    Ref<VXBackendModel> model = result.value()->generateBackendModelWithValues(failure);
    const auto oldId = userIdOf(currentUserBackendModel_);
    const auto newId = userIdOf(model);
    // When the record changes from user "a" to user "b", a's token is cleared before
    // updateRegistrationToken runs for b; if either id is unknown, nothing is cleared here.
    if (oldId && newId && *oldId != *newId) clearRegistrationToken(currentUserBackendModel_);
    currentUserBackendModel_ = model;
    VXFLog::log()->debug("currentUserBackendModel updated");
    updateRegistrationToken();
    // The completion is called through failure.run, and the rethrow comes only after it, so the
    // caller is answered before any recorded failure propagates.
    if (*completion) failure.run([&] { std::exchange(*completion, nullptr)(userRecordOf(currentUserBackendModel_)); });
    failure.rethrow();
    return;
  }
  const RecordsError error = *result.error();
  clearRegistrationToken(currentUserBackendModel_);
  // A record that is not found clears the token but leaves the model, the sign-in and the pending
  // completion as they are.
  if (error == RecordsError::notFound()) return;
  // Offline says nothing about the account: the user stays signed in and a
  // later refetch loads the record again. Any other failure signs out.
  if (!(error == RecordsError::offline()) && auth_) auth_->signOut();
  currentUserBackendModel_ = nullptr;
  VXFLog::log()->error("currentUserBackendModel failed - " + error.displayableMessage());
  // Any failure other than not found ends with the model cleared, and the caller, if one is still
  // waiting, receives the error.
  if (*completion) std::exchange(*completion, nullptr)(UserRecordResult(error));
}

void BackendCurrentUserHelper::clearRegistrationToken(const Ref<VXBackendModel>& model) const {
  // Nothing is cleared when there is no model or when its id is not text.
  if (auto userId = userIdOf(model)) clearRegistrationTokenOfUser(*userId);
}
