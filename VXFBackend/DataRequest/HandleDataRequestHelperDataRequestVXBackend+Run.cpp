/*
 * Runs a backend data request in its mode. startRequest sends each run to one start per mode. Each
 * start reads its parameters in the screen, calls the application's records manager or user auth
 * manager, and answers one named response through handleFinishedResponse. handleFinishedResponse
 * marks the innermost running start in startsAnswered_, a stack with one flag per start in
 * progress. With that flag startRequest tells a throw before the answer, which it answers as an
 * error, from a throw while the answer was handled, which it rethrows. The helpers in the
 * anonymous namespace turn bound values into stored field values. To-many appends and removes are
 * held back and applied through updateRelationships once the store has created or updated the
 * record.
 */
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Promise/Promise.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFBackend/Search/BackendSearchGroup.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "VXFCore/Models/Invocations/VXEventRun.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "logging/Log.h"

// Running the record modes: each start reads its parameters in the screen,
// calls the application's records manager and hands exactly one response
// to the base, whose values the screen's bindings take.

namespace {

using Request = HandleDataRequestHelperDataRequestVXBackend;
using DatabaseError = BackendRecordsManager::DatabaseError;
using RecordResult = BackendRecordsManager::RecordResult;
using RelationshipChanges = Request::RelationshipChanges;
using ArrayUpdateType = BindableValuePlaceholderEnum::ArrayUpdateType;

// Every lookup of a manager or model goes through this, so a missing current application stops the
// app here.
Ref<VXApplication> runningApplication() {
  Ref<VXApplication> application = VXApplication::current();
  if (!application) fatalError("Backend data request - no current application");
  return application;
}

Ref<BackendUserAuthManager> userAuthManager() {
  // The application's backendUserAuthManager property is cast, so an object of another class stops
  // the app as a missing one does.
  auto manager = cast<BackendUserAuthManager>(runningApplication()->backendUserAuthManager());
  if (!manager) fatalError("Backend data request - the application has no user manager");
  return manager;
}

Ref<BackendRecordsManager> recordsManager() {
  Ref<BackendRecordsManager> manager = VXApplicationBackendHelpers::backendRecordsManager(*runningApplication());
  if (!manager) fatalError("Backend data request - the application has no records manager");
  return manager;
}

/// A fresh model of the request's backend model; missing is a broken
/// invariant.
Ref<VXBackendModel> requestedBackendModel(const std::string& backendModelUniqueId) {
  // A model id the archive does not hold stops the app here. Reading the holder's archive only
  // refuses such an id and logs it.
  Ref<VXBackendModel> model = VXApplicationBackendHelpers::archivedBackendModelsIndexer(*runningApplication())
                                  ->getBackendModelWithKey(backendModelUniqueId);
  if (!model) fatalError("Backend data request - no backend model " + backendModelUniqueId);
  return model;
}

bool isRelationship(const VXVariable& variable) {
  // A field is a relationship only when its vxObjectUniqueId starts with "VXBackendModel_". A
  // field with no id, or an id with another prefix, is a plain field.
  const auto& related = variable.vxObjectUniqueId();
  return related && related->starts_with("VXBackendModel_");
}

// The field's class is compared by identity with VXBackendImage's class.
bool holdsBackendImage(const VXVariable& variable) { return variable.variableClass() == VXBackendImage::staticClass(); }

/// The record id a relationship value names: a text, or the "id" of a
/// model; none for anything else.
std::optional<std::string> recordIdIn(const id& value) {
  // A text is used as the record id as it is, without isUsableFirebaseUniqueId. A model counts
  // only when its "id" variable holds a text.
  if (auto text = cast<NSString>(value)) return text->UTF8String();
  if (auto model = cast<VXBackendModel>(value)) {
    Ref<VXVariable> idVariable = model->getVariableWithName(VXBackendModel::idVariableName);
    if (idVariable)
      if (auto text = cast<NSString>(idVariable->value())) return text->UTF8String();
  }
  return std::nullopt;
}

/// A reference to a related record by id: an empty name and the field's
/// model.
Ref<VXBackendRecordReference> relatedReference(const std::string& recordId, const VXVariable& variable) {
  // When the field names no model, the reference's model id is the empty string.
  return VXBackendRecordReference::referenceWithFirebaseUniqueId(recordId, "",
                                                                 variable.vxObjectUniqueId().value_or(""));
}

/// What an array binding gives for a to-many field: its update type and the
/// references of its record ids (values that name no record are left out).
struct ToManyValue {
  // The default is set: a missing or unrecognised "updateType" makes the list replace the field's
  // list.
  ArrayUpdateType updateType = ArrayUpdateType::set;
  std::vector<Ref<VXBackendRecordReference>> references;
};
std::optional<ToManyValue> toManyValue(const id& value, const VXVariable& variable) {
  auto dictionary = cast<NSDictionary>(value);
  if (!dictionary) return std::nullopt;
  ToManyValue result;
  // For example, updateType 1 gives append and 2 gives remove. Other numbers, and a value that is
  // not a number, keep set.
  if (auto type = cast<NSNumber>(dictionary->objectForKey("updateType"))) {
    const auto raw = type->integerValue();
    if (raw == 1) result.updateType = ArrayUpdateType::append;
    else if (raw == 2) result.updateType = ArrayUpdateType::remove;
  }
  // A missing "values" array gives no references. A value that names no record is skipped, so
  // values of a text, then the number 5 give one reference.
  if (auto values = cast<NSArray>(dictionary->objectForKey("values")))
    for (const id& each : values->objects())
      if (auto recordId = recordIdIn(each)) result.references.push_back(relatedReference(*recordId, variable));
  return result;
}

void addChange(RelationshipChanges& changes, const Ref<VXVariable>& variable,
               std::vector<Ref<VXBackendRecordReference>> references) {
  // Fields are compared as Refs. A second change of the same field extends the field's list, so
  // each field appears once, in the order it was first added.
  for (auto& [field, list] : changes)
    if (field == variable) {
      list.insert(list.end(), references.begin(), references.end());
      return;
    }
  changes.emplace_back(variable, std::move(references));
}

/// What an update sets in `variable` for a parameter's `value`, or none
/// where the field is left as it is; a to-many append or remove is added to
/// `appends` or `removes` instead.
std::optional<id> updatedFieldValue(const id& value, const Ref<VXVariable>& variable, RelationshipChanges& appends,
                                    RelationshipChanges& removes) {
  if (!isRelationship(*variable)) {
    if (holdsBackendImage(*variable)) {
      // An image parameter that gives no image leaves the field as it is.
      auto image = cast<UIImage>(value);
      // A value that is not an image leaves the field as it is. In the create start, the same
      // value clears the image.
      if (!image) return std::nullopt;
      return VXBackendImage::imageWithImage(image);
    }
    // None is the stored empty value: binding an empty value clears the field.
    return VXBackendRecord::getFirebaseFormattedDataValue(value);
  }
  if (variable->arrayClass()) {
    std::optional<ToManyValue> change = toManyValue(value, *variable);
    // A to-many value that is not a dictionary leaves the field's list as it is.
    if (!change) return std::nullopt;
    // An append or remove is not a value of the field. Returning none keeps the field out of the
    // update's variables, and the change is applied after the store answers.
    if (change->updateType != ArrayUpdateType::set) {
      addChange(change->updateType == ArrayUpdateType::append ? appends : removes, variable,
                std::move(change->references));
      return std::nullopt;
    }
    // Set replaces the whole list with the references, which may be empty.
    auto list = NSMutableArray::array();
    for (const auto& reference : change->references) list->addObject(reference);
    return list;
  }
  // A to-one field bound to nothing (or to no record id) is unlinked.
  std::optional<std::string> recordId = recordIdIn(value);
  // An optional holding nullptr means "store no link", while nullopt means "leave the field".
  return recordId ? id(relatedReference(*recordId, *variable)) : nullptr;
}

/// The records as models, each whole whatever a field's "didSet " function
/// did; the first such failure is kept in `failure`.
Ref<NSMutableArray> modelsOf(const std::vector<Ref<VXBackendRecord>>& records, FirstFailure& failure) {
  // Each record still gives its model when a function fails; only the first failure is kept, for
  // the caller to rethrow.
  auto models = NSMutableArray::array();
  for (const auto& record : records) models->addObject(record->generateBackendModelWithValues(failure));
  return models;
}

}  // namespace

// Empty ids are refused, as are ids with a control byte (below 0x20, or 0x7F) or any of / . # $ [
// ]. For example, "abc-1" passes and "a.b" fails. Bytes from 0x80 up pass, so UTF-8 ids pass.
bool HandleDataRequestHelperDataRequestVXBackend::isUsableFirebaseUniqueId(std::string_view firebaseUniqueId) {
  if (firebaseUniqueId.empty()) return false;
  return std::none_of(firebaseUniqueId.begin(), firebaseUniqueId.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']';
  });
}

Ref<VXViewController> HandleDataRequestHelperDataRequestVXBackend::screenForValues() const {
  Ref<VXViewController> screen = parentVc();
  // A screen that is gone while values are read stops the app; the requests and starts hold the
  // screen only as parentVc.
  if (!screen) fatalError("Backend data request - the screen is gone while its values are read");
  return screen;
}

void HandleDataRequestHelperDataRequestVXBackend::startRequest() {
  // The base's start runs before any backend work.
  HandleDataRequestHelperDataRequest::startRequest();
  const RequestMode mode = requestMode();
  VXFLog::log()->debug("Backend - startRequest - " + std::string(rawValue(mode)));
  // This start's flag sits at index run. A start nested in this one, such as a response handler
  // starting another request, pushes above it. EndOfStart pops the flag on every way out, by
  // return or by throw, so the stack always matches the starts in progress.
  const size_t run = startsAnswered_.size();
  startsAnswered_.push_back(false);
  // The count of failed parts is taken now, so the catch below can tell whether this start added a
  // failure.
  const unsigned long failedParts = VXEventRun::failedParts();
  struct EndOfStart {
    std::vector<bool>& starts;
    ~EndOfStart() { starts.pop_back(); }
  } endOfStart{startsAnswered_};
  try {
    switch (mode) {
      // Each start returns void, so returning its call ends the switch and the try.
      case RequestMode::create: return startCreateRequest();
      case RequestMode::update: return startUpdateRequest();
      case RequestMode::delete_: return startDeleteRequest();
      case RequestMode::getOne: return startGetOneRequest();
      case RequestMode::getMultiple: return startGetMultipleRequest();
      case RequestMode::login: return startLoginRequest();
      case RequestMode::register_: return startRegisterRequest();
      case RequestMode::forgotPassword: return startForgotPasswordRequest();
      case RequestMode::logout: return startLogoutRequest();
    }
  } catch (const BindValueError& error) {
    VXFLog::log()->error("Backend - Bind value error");
    // A bound value unfit for the request is answered with "When Wrong Filter Value" and not
    // rethrown.
    handleBindValueError(error);
  } catch (const BrokenInvariant&) { throw; } catch (const std::exception& error) {
    // The run has its response: what failed is that response's handling
    // (a runaway function of its event actions, say), which goes on to the
    // event's boundary, where it is named. A second response would break
    // the one-response-a-run rule and hide the failure.
    if (startsAnswered_[run]) throw;
    // Anything else a start throws (a platform exception of a bound
    // value, a store that refused the call) ends this run: it answers its
    // error response.
    VXFLog::log()->error("Unknown thrown error");
    // A store's refusal or other failure before the answer gets the general database error, whose
    // response is "On Error".
    handleDatabaseError(DatabaseError::general());
    // A failure of the app's code (a bound value's function that fails or
    // calls itself without end) then stops the whole run that started the
    // request, as any failure of the app's code does, and is named at its
    // boundary; a store's refusal ends this request alone.
    const auto* exception = dynamic_cast<const NSException*>(&error);
    // The failure is rethrown after the error response only when the NSException reports an
    // exceeded call depth, or when the failed parts count grew during this start; otherwise it
    // ends here.
    if (exception && (VXCallDepth::isExceeded(*exception) || VXEventRun::failedParts() != failedParts)) throw;
  }
}

std::optional<std::string> HandleDataRequestHelperDataRequestVXBackend::userParameterText(ParameterName name) const {
  // The parameter is read with the screen's current values. Any value that is not a text,
  // including none, is logged with the mode and the parameter's name, and gives none.
  if (auto text = cast<NSString>(getRequestParameter(name)->getCurrentValue(screenForValues())))
    return text->UTF8String();
  VXFLog::log()->error("Backend - startRequest - " + std::string(rawValue(requestMode())) + " - \"" +
                       std::string(rawValue(name)) + "\" gives no text");
  return std::nullopt;
}

void HandleDataRequestHelperDataRequestVXBackend::handleFinishedResponse(const std::string& responseName,
                                                                         const Ref<NSDictionary>& responseValues) {
  // The top flag belongs to the innermost start in progress. An answer that comes when no start is
  // running marks nothing.
  if (!startsAnswered_.empty()) startsAnswered_.back() = true;
  HandleDataRequestHelperDataRequest::handleFinishedResponse(responseName, responseValues);
}

void HandleDataRequestHelperDataRequestVXBackend::answerFailure(const std::string& responseName,
                                                                const std::string& message) {
  auto values = NSMutableDictionary::dictionary();
  // The message goes in the response's values under "error".
  values->setObject(NSString::stringWithUTF8String(message), "error");
  handleFinishedResponse(responseName, values);
}

void HandleDataRequestHelperDataRequestVXBackend::startLoginRequest() {
  using Error = BackendUserAuthManager::SignInError;
  const auto email = userParameterText(ParameterName::email);
  const auto password = userParameterText(ParameterName::password);
  // A missing text has no case of its own: the run answers as a general
  // failure rather than not at all.
  if (!email || !password) return answerFailure("On Error", Error::general().displayableMessage());
  // The selfRef capture keeps the request alive until the manager calls back, whenever that is.
  auto answer = [self = selfRef()](const BackendUserAuthManager::SignInResult& result) {
    if (result.succeeded()) return self->answerSuccess("user", result.value());
    const Error error = *result.error();
    std::string responseName = "On Error";
    // Each sign-in case maps to its own response, and the general and databaseError cases keep "On
    // Error". Every failure carries the error's message.
    switch (error.value()) {
      case Error::Case::invalidEmail: responseName = "When Invalid Email"; break;
      case Error::Case::wrongPassword: responseName = "When Wrong Password"; break;
      case Error::Case::offline: responseName = "When Offline"; break;
      case Error::Case::general:
      case Error::Case::databaseError: break;
    }
    self->answerFailure(responseName, error.displayableMessage());
  };
  // The manager's answer gives the run its response, "On Success" with the user or a failure
  // response.
  userAuthManager()->signInWithEmail(*email, *password, std::move(answer));
}

void HandleDataRequestHelperDataRequestVXBackend::startRegisterRequest() {
  using Error = BackendUserAuthManager::SignUpError;
  const auto email = userParameterText(ParameterName::email);
  const auto password = userParameterText(ParameterName::password);
  if (!email || !password) return answerFailure("On Error", Error::general().displayableMessage());
  // The same mapping as sign-in, with "When Email Exists" added for an address already registered.
  auto answer = [self = selfRef()](const BackendUserAuthManager::SignUpResult& result) {
    if (result.succeeded()) return self->answerSuccess("user", result.value());
    const Error error = *result.error();
    std::string responseName = "On Error";
    switch (error.value()) {
      case Error::Case::emailAlreadyInUse: responseName = "When Email Exists"; break;
      case Error::Case::invalidEmail: responseName = "When Invalid Email"; break;
      case Error::Case::weakPassword: responseName = "When Weak Password"; break;
      case Error::Case::offline: responseName = "When Offline"; break;
      case Error::Case::general:
      case Error::Case::databaseError: break;
    }
    self->answerFailure(responseName, error.displayableMessage());
  };
  userAuthManager()->signUpWithEmail(*email, *password, std::move(answer));
}

void HandleDataRequestHelperDataRequestVXBackend::startForgotPasswordRequest() {
  using Error = BackendUserAuthManager::ForgotPassError;
  const auto email = userParameterText(ParameterName::email);
  if (!email) return answerFailure("On Error", Error::general().displayableMessage());
  userAuthManager()->requestPasswordReset(
      *email, [self = selfRef()](const BackendUserAuthManager::ForgotPassResult& result) {
        // Success answers "success" with a boolean true.
        if (result.succeeded()) return self->answerSuccess("success", BooleanNumber::numberWithBool(true));
        const Error error = *result.error();
        // Only offline has its own response; every other reset failure is "On Error".
        self->answerFailure(error.value() == Error::Case::offline ? "When Offline" : "On Error",
                            error.displayableMessage());
      });
}

void HandleDataRequestHelperDataRequestVXBackend::startLogoutRequest() {
  // Logout has no failure path: its answer is always "On Success".
  userAuthManager()->logoutCurrentUser(
      [self = selfRef()] { self->answerSuccess("success", BooleanNumber::numberWithBool(true)); });
}

std::string HandleDataRequestHelperDataRequestVXBackend::getFirebaseUniqueId() const {
  // The id parameter may give the id as text or a model whose "id" variable holds it.
  id value = getRequestParameter(ParameterName::firebaseUniqueId)->getCurrentValue(screenForValues());
  std::optional<std::string> recordId;
  if (auto text = cast<NSString>(value)) {
    recordId = text->UTF8String();
  } else if (auto model = cast<VXBackendModel>(value)) {
    Ref<VXVariable> idVariable = model->getVariableWithName(VXBackendModel::idVariableName);
    // A bound model without an "id" variable stops the app. One whose id is not a text gives a
    // bind value error below.
    if (!idVariable) fatalError("Backend data request - the bound backend model has no \"id\" variable");
    if (auto idText = cast<NSString>(idVariable->value())) recordId = idText->UTF8String();
  }
  // For example, an id of "a/b", an empty id or a bound number throws here. startRequest then
  // answers "When Wrong Filter Value".
  if (!recordId || !isUsableFirebaseUniqueId(*recordId)) throw BindValueError::firebaseUniqueId();
  return *recordId;
}

HandleDataRequestHelperDataRequestVXBackend::GetMultipleRequestProperties
HandleDataRequestHelperDataRequestVXBackend::getFinalRequestPropertiesForGetMultiple() const {
  // Without nesting, the request's own model is read. With nesting, the records at the nested path
  // of the root model's record are read, named by the id parameter, so an unfit id throws
  // BindValueError.
  std::optional<NestedPathInfo> nested = nestedPathInfo();
  if (!nested) return {backendModelUniqueId(), std::nullopt};
  return {nested->rootBackendModelUniqueId,
          BackendRecordsManager::MultipleNestedRecordsFetchInfo{getFirebaseUniqueId(), nested->nestedPath}};
}

void HandleDataRequestHelperDataRequestVXBackend::answerSuccess(const std::string& valueName, const id& value) {
  auto values = NSMutableDictionary::dictionary();
  // A null value gives "On Success" with no value under the name.
  if (value) values->setObject(value, valueName);
  handleFinishedResponse("On Success", values);
}

void HandleDataRequestHelperDataRequestVXBackend::answerSuccess(const std::string& valueName, const id& value,
                                                                FirstFailure& failure) {
  // A failure of the response's handling joins the failures already kept. The rethrow then throws
  // the first one, which comes from building the models before the answer.
  failure.run([&] { answerSuccess(valueName, value); });
  failure.rethrow();
}

void HandleDataRequestHelperDataRequestVXBackend::handleDatabaseError(const DatabaseError& error) {
  std::string responseName = "On Error";
  // Offline maps to "When Offline", notFound to "When Not Found", and every other case to "On
  // Error".
  if (error.value() == DatabaseError::Case::offline) responseName = "When Offline";
  else if (error.value() == DatabaseError::Case::notFound) responseName = "When Not Found";
  auto values = NSMutableDictionary::dictionary();
  values->setObject(NSString::stringWithUTF8String(error.displayableMessage()), "error");
  handleFinishedResponse(responseName, values);
}

void HandleDataRequestHelperDataRequestVXBackend::handleBindValueError(const BindValueError& error) {
  auto values = NSMutableDictionary::dictionary();
  values->setObject(NSString::stringWithUTF8String(error.displayableMessage()), "error");
  handleFinishedResponse("When Wrong Filter Value", values);
}

void HandleDataRequestHelperDataRequestVXBackend::startGetOneRequest() {
  std::optional<NestedPathInfo> nested = nestedPathInfo();
  // A nested read reads the root model, at the nested path below the record named by the id.
  const std::string modelId = nested ? nested->rootBackendModelUniqueId : backendModelUniqueId();
  const std::optional<std::string> nestedPath = nested ? std::optional<std::string>(nested->nestedPath) : std::nullopt;
  Ref<BackendRecordsManager> manager = recordsManager();
  // The id is read before the store is called, so an unfit id throws before any store access.
  const std::string recordId = getFirebaseUniqueId();
  manager->getOneRecord(modelId, recordId, nestedPath, BackendRecordsManager::Observation::once,
                        [self = selfRef()](const RecordResult& result) {
                          // The store's error gives the run its response. Otherwise the record is
                          // turned into a model, and a failure of a field's function is rethrown
                          // after the answer.
                          if (auto error = result.error()) return self->handleDatabaseError(*error);
                          FirstFailure failure;
                          self->answerSuccess("record", result.value()->generateBackendModelWithValues(failure),
                                              failure);
                        });
}

void HandleDataRequestHelperDataRequestVXBackend::startGetMultipleRequest() {
  const GetMultipleRequestProperties properties = getFinalRequestPropertiesForGetMultiple();
  // Without a condition tree, the server sorts and limits the read.
  if (!editableAndLocalGroup_) {
    recordsManager()->getMultipleRecords(
        properties.backendModelUniqueId, properties.nestedRecordsFetchInfo, nullptr, sortBy(), limitResults(),
        BackendRecordsManager::Observation::once,
        [self = selfRef()](const BackendRecordsManager::Result<std::vector<Ref<VXBackendRecord>>>& result) {
          FirstFailure failure;
          if (result.succeeded()) return self->answerSuccess("records", modelsOf(result.value(), failure), failure);
          // A failed read without an error of its own counts as a general error.
          self->handleDatabaseError(result.error().value_or(DatabaseError::general()));
        });
    return;
  }
  // The tree is built from the screen's values as they are now.
  Ref<BackendSearchGroupAndLocal> tree = editableAndLocalGroup_->getFinalGroupAndLocal(screenForValues());
  auto answer = [self = selfRef(), tree](const BackendSearchGroupAndLocal::RecordSetResult& result) {
    if (!result.succeeded()) return self->handleDatabaseError(result.error().value_or(DatabaseError::general()));
    ArrayVXBackendRecord::Records records = BackendSearchGroup::recordsOf(result.value());
    // The records of the whole tree are sorted and limited on the device. For example, a limit of
    // 10 over 25 matching records keeps the first 10 in sort order, and a limit of 0 keeps none.
    const SortBy order = self->sortBy();
    ArrayVXBackendRecord::sortByPath(records, order.path, order.ascending);
    if (const auto limit = self->limitResults(); limit && records.size() > *limit) records.resize(*limit);
    FirstFailure failure;
    self->answerSuccess("records", modelsOf(records, failure), failure);
  };
  // The group gets this request, from which it reads the model, nesting, sort and limit.
  tree->getBackendRecordsResult(selfRef(), std::move(answer));
}

void HandleDataRequestHelperDataRequestVXBackend::startCreateRequest() {
  Ref<VXBackendModel> model = requestedBackendModel(backendModelUniqueId());
  // The record starts with its model's fields and no values. Each field takes the parameter of the
  // same display name, if there is one.
  Ref<VXBackendRecord> record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
  // The lists are shared so that they outlive this start and reach the store's callback.
  auto appends = std::make_shared<RelationshipChanges>();
  auto removes = std::make_shared<RelationshipChanges>();
  for (const Ref<VXVariable>& variable : record->variablesSet()) {
    const std::string name = variable->displayName();
    auto parameter = std::find_if(requestParameters().begin(), requestParameters().end(),
                                  [&](const auto& each) { return each->displayName() == name; });
    if (parameter == requestParameters().end()) continue;
    id value = (*parameter)->getCurrentValue(screenForValues());
    // A parameter that gives nothing leaves its field unset.
    if (!value) continue;
    if (!isRelationship(*variable)) {
      if (holdsBackendImage(*variable)) {
        auto image = cast<UIImage>(value);
        // A value that is not an image clears the image field.
        variable->setValue(image ? VXBackendImage::imageWithImage(image) : nullptr);
      } else {
        // The value is stored as given, without the conversion that an update applies.
        variable->setValue(value);
      }
    } else if (variable->arrayClass()) {
      std::optional<ToManyValue> change = toManyValue(value, *variable);
      if (!change) continue;
      if (change->updateType == ArrayUpdateType::set) {
        auto list = NSMutableArray::array();
        for (const auto& reference : change->references) list->addObject(reference);
        variable->setValue(list);
      } else {
        addChange(change->updateType == ArrayUpdateType::append ? *appends : *removes, variable,
                  std::move(change->references));
      }
    } else if (auto recordId = recordIdIn(value)) {
      variable->setValue(relatedReference(*recordId, *variable));
    }
  }
  // The relationship changes need the stored record's reference, so they run after the create. The
  // "New Record" answer waits until all of them are done.
  recordsManager()->createNewRecord(record, [self = selfRef(), appends, removes](const RecordResult& created) {
    if (auto error = created.error()) return self->handleDatabaseError(*error);
    const Ref<VXBackendRecord>& stored = created.value();
    Ref<VXBackendRecordReference> reference = stored->getBackendRecordReference();
    // A stored record without a reference is answered as a general error.
    if (!reference) return self->handleDatabaseError(DatabaseError::general());
    self->updateRelationships(reference, *appends, *removes)
        .then([self, stored] {
          FirstFailure failure;
          self->answerSuccess("New Record", stored->generateBackendModelWithValues(failure), failure);
        })
        .catchError([self](const DatabaseError& failure) { self->handleDatabaseError(failure); });
  });
}

void HandleDataRequestHelperDataRequestVXBackend::startUpdateRequest() {
  // A record id that cannot be had is refused before any field is set.
  const std::string recordId = getFirebaseUniqueId();
  Ref<VXBackendModel> model = requestedBackendModel(backendModelUniqueId());
  auto appends = std::make_shared<RelationshipChanges>();
  auto removes = std::make_shared<RelationshipChanges>();
  std::vector<Ref<VXVariable>> updatedVariables;
  // A field's "didSet " function that fails stops that function alone: the
  // field holds its value all the same, every other field is set and the
  // update goes to the store, whose answer is the run's response. The
  // failure goes on once the store has the update.
  FirstFailure failure;
  for (const auto& parameter : requestParameters()) {
    // Only parameters with a binding take part; the fields of unbound parameters keep their stored
    // values.
    if (!parameter->getCurrentBindableValuePlaceholder()) continue;
    // Parameters are matched to fields by display name; a parameter that names no field is
    // skipped.
    Ref<VXVariable> variable = model->getVariableWithName(parameter->displayName());
    if (!variable) continue;
    std::optional<id> fieldValue =
        updatedFieldValue(parameter->getCurrentValue(screenForValues()), variable, *appends, *removes);
    if (!fieldValue) continue;
    // The field is set inside failure.run, and the named place marks this set for failure
    // injection.
    failure.run([&] {
      const FailureInjection::NativePlace place("a backend update request: a field of its model set");
      variable->setValue(*fieldValue);
    });
    // The field is sent even when its "didSet " function failed.
    updatedVariables.push_back(variable);
  }
  // The reference is built from the model given by backendModelUniqueId(), even when the request
  // has a nested path.
  Ref<VXBackendRecordReference> reference =
      VXBackendRecordReference::referenceWithFirebaseUniqueId(recordId, "", backendModelUniqueId());
  // The manager gets only the fields that were set. Appends and removes follow the store's answer,
  // and only then does "Updated Record" answer the run.
  recordsManager()->updateRecordValues(
      reference, updatedVariables, [self = selfRef(), reference, appends, removes](const RecordResult& result) {
        if (auto error = result.error()) return self->handleDatabaseError(*error);
        const Ref<VXBackendRecord>& updated = result.value();
        self->updateRelationships(reference, *appends, *removes)
            .then([self, updated] {
              FirstFailure failure;
              self->answerSuccess("Updated Record", updated->generateBackendModelWithValues(failure), failure);
            })
            .catchError([self](const DatabaseError& failure) { self->handleDatabaseError(failure); });
      });
  if (!failure.failed()) return;
  // The store answers this run: what goes on is no failure of the start.
  startsAnswered_.back() = true;
  failure.rethrow();
}

void HandleDataRequestHelperDataRequestVXBackend::startDeleteRequest() {
  const std::string recordId = getFirebaseUniqueId();
  Ref<VXBackendRecordReference> reference =
      VXBackendRecordReference::referenceWithFirebaseUniqueId(recordId, "", backendModelUniqueId());
  // A delete changes no relationships; success answers "success" with a boolean true.
  recordsManager()->deleteRecord(reference, [self = selfRef()](const BackendRecordsManager::Result<void>& deleted) {
    if (auto error = deleted.error()) return self->handleDatabaseError(*error);
    self->answerSuccess("success", BooleanNumber::numberWithBool(true));
  });
}

Promise<void, DatabaseError> HandleDataRequestHelperDataRequestVXBackend::updateRelationships(
    const Ref<VXBackendRecordReference>& recordReference, const RelationshipChanges& appendRelationships,
    const RelationshipChanges& removeRelationships) const {
  using Change = Promise<void, DatabaseError>;
  std::vector<Change> changes;
  using RelationshipChange = BackendRecordsManager::RelationshipChange;
  auto changeOf = [&](RelationshipChange change, const Ref<VXVariable>& variable,
                      const std::vector<Ref<VXBackendRecordReference>>& references) {
    return Change::make([&](const Change::Fulfil& fulfil, const Change::Reject& reject) {
      // The manager's error rejects this field's change; otherwise the change is fulfilled.
      auto done = [fulfil, reject](const BackendRecordsManager::Result<void>& changed) {
        if (auto error = changed.error()) reject(*error);
        else fulfil();
      };
      // Each field's appends or removes are one manager call on the given record.
      recordsManager()->changeRecordRelationships(change, references, *variable, *recordReference, done);
    });
  };
  // Appends are listed before removes, one change each. Change::all combines them into the one
  // promise whose outcome the create and update starts answer.
  for (const auto& [variable, references] : appendRelationships)
    changes.push_back(changeOf(RelationshipChange::append, variable, references));
  for (const auto& [variable, references] : removeRelationships)
    changes.push_back(changeOf(RelationshipChange::remove, variable, references));
  return Change::all(changes);
}
