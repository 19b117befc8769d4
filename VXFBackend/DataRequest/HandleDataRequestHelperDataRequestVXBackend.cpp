/*
 * Builds and reads back a backend data request: from a backend model and a request mode it picks
 * the request parameters and responses for that mode, and stores the model id and mode as text in
 * the extra-info dictionary. The accessors later read those entries back and stop with a fatal
 * error when they are missing. Settings for sort order, nested path and result limit live as
 * constant bindings on request parameters found by display name, with two parts joined by "-".
 * Changing the nested path clears the record-id binding and points the record-id parameter at the
 * root model. `problemWithSettingBindings` checks the same settings and returns a message where
 * the accessors would stop.
 */
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"

#include <algorithm>
#include <array>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperFirebaseIdRequestParameter.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

namespace {

using VXBackendRequest = HandleDataRequestHelperDataRequestVXBackend;
using RequestMode = VXBackendRequest::RequestMode;
using RequestParameter = HandleDataRequestHelperRequestParameter;
using Response = HandleDataRequestHelperResponse;
using ResponseParameter = HandleDataRequestHelperResponseParameter;
using Binding = BindableValuePlaceholderEnum;

// Indexed by the enum's underlying value in both directions: `requestModeFromRawValue` casts the
// matching index to a mode, and `rawValue` indexes by the mode. The order must follow the
// declaration order of `RequestMode`, so index 3 is "getOne".
constexpr std::array<std::string_view, 9> kRequestModeRawValues = {
    "create", "update", "delete", "getOne", "getMultiple", "login", "register", "forgotPassword", "logout"};
// Same index rule as the mode table: `rawValue(ParameterName)` indexes this array by the
// enumerator's value. The text is also each parameter's display name, which the by-name lookups
// compare against.
constexpr std::array<std::string_view, 6> kParameterNameRawValues = {
    "nestedPathInfo", "firebaseUniqueId", "sortBy", "limitResults", "email", "password"};
// Shared by `displayableMessage` and `what`, so both report the same text.
constexpr const char* kBindValueErrorMessage = "Record used to filter results has no value.";

/// The pieces of a setting's text split at every "-", empty pieces dropped.
std::vector<std::string> settingPieces(const std::string& text) {
  // Example: "path-true" gives find 4 and the piece "path", so start becomes 5. The next find
  // fails, is clamped to 9 and gives "true"; start becomes 10 and the loop ends. Running while
  // start equals the size lets the last piece be taken. Repeated or edge dashes give empty ranges
  // that are skipped, so "-a--b-" yields "a" and "b".
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('-', start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The non-null text type used by the nested path, sort, email and password parameters and by every
// error parameter.
Ref<SelectParameterTypeDTO> textType() {
  return SelectParameterTypeDTO::withMethodArg(VXMethodArgument::notNullNSStringClass());
}

// Every response after "On Success" carries this single "error" text parameter.
Ref<ResponseParameter> errorParameter() { return ResponseParameter::parameterWithDisplayName("error", textType()); }

/// The further responses of a mode, after "On Success".
std::vector<std::string_view> furtherResponseNames(RequestMode mode) {
  // Responses are appended in this order after "On Success". Logout gets no further response.
  switch (mode) {
    case RequestMode::create: return {"On Error", "When Offline"};
    case RequestMode::update:
    case RequestMode::delete_: return {"On Error", "When Wrong Filter Value", "When Offline"};
    case RequestMode::getOne: return {"When Offline", "When Wrong Filter Value", "When Not Found"};
    case RequestMode::getMultiple: return {"When Wrong Filter Value", "When Offline"};
    case RequestMode::login: return {"On Error", "When Offline", "When Invalid Email", "When Wrong Password"};
    case RequestMode::register_:
      return {"On Error", "When Offline", "When Email Exists", "When Invalid Email", "When Weak Password"};
    case RequestMode::forgotPassword: return {"On Error", "When Offline"};
    case RequestMode::logout: return {};
  }
  return {};
}

/// The success response's one parameter of a mode, or none (never: every
/// mode has one).
Ref<ResponseParameter> successParameter(RequestMode mode, const std::string& modelUniqueId) {
  // The success value is a record of the request's own model, referred to by its unique id.
  auto instance = [&] {
    return SelectParameterTypeDTO::withVariable(VXVariable::variableWithVxObjectUniqueId(modelUniqueId));
  };
  auto boolean = [] {
    return SelectParameterTypeDTO::withVariable(VXVariable::variableWithClass(BooleanNumber::staticClass()));
  };
  // Every enumerator returns here. The trailing null is reached only by a value outside the enum.
  switch (mode) {
    case RequestMode::create: return ResponseParameter::parameterWithDisplayName("New Record", instance());
    case RequestMode::update: return ResponseParameter::parameterWithDisplayName("Updated Record", instance());
    case RequestMode::getOne: return ResponseParameter::parameterWithDisplayName("record", instance());
    case RequestMode::getMultiple:
      return ResponseParameter::parameterWithDisplayName(
          "records", SelectParameterTypeDTO::withVariable(VXVariable::arrayVariableOfVXObjectUniqueId(modelUniqueId)));
    case RequestMode::login:
    case RequestMode::register_: return ResponseParameter::parameterWithDisplayName("user", instance());
    case RequestMode::delete_:
    case RequestMode::forgotPassword:
    case RequestMode::logout: return ResponseParameter::parameterWithDisplayName("success", boolean());
  }
  return nullptr;
}

/// One parameter per editable field of the model, by name in
/// case-insensitive order, none required.
std::vector<Ref<RequestParameter>> modelVariableParameters(const VXBackendModel& model) {
  // Fields listed in `notEditableVariableNames` are dropped before sorting. The stable sort keeps
  // names that differ only in case in the model's order.
  std::vector<std::string> names = model.allVariableNames();
  std::erase_if(names, [](const std::string& name) {
    return std::find(VXBackendModel::notEditableVariableNames.begin(), VXBackendModel::notEditableVariableNames.end(),
                     name) != VXBackendModel::notEditableVariableNames.end();
  });
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return NSString(a).caseInsensitiveCompare(b) == NSOrderedAscending;
  });
  std::vector<Ref<RequestParameter>> parameters;
  for (const std::string& name : names) {
    Ref<VXVariable> variable = model.getVariableWithName(name);
    // A name with no variable behind it gets no parameter.
    if (!variable) continue;
    const bool isArray = variable->arrayClass() != nullptr;
    // Relationship fields become record-id parameters aimed at the related model's id, or an empty
    // id when the variable has none. Image fields, single or array, are offered as `UIImage`. All
    // other fields reuse the variable's own type.
    if (model.isRelationshipVariable(name)) {
      parameters.push_back(HandleDataRequestHelperFirebaseIdRequestParameter::parameterWithDisplayName(
          name, variable->vxObjectUniqueId().value_or(std::string()), isArray, false));
    } else if (variable->variableClass() == VXBackendImage::staticClass() ||
               variable->arrayClass() == VXBackendImage::staticClass()) {
      parameters.push_back(RequestParameter::parameterWithDisplayName(
          name, std::nullopt, SelectParameterTypeDTO::withTypeClass(UIImage::staticClass(), std::nullopt, isArray),
          false));
    } else {
      parameters.push_back(RequestParameter::parameterWithDisplayName(
          name, std::nullopt, SelectParameterTypeDTO::withVariable(variable), false));
    }
  }
  return parameters;
}

}  // namespace

// --- Modes and errors ---

std::optional<RequestMode> VXBackendRequest::requestModeFromRawValue(std::string_view rawValue) {
  // Linear search. Text that names no mode yields nullopt rather than a default.
  for (size_t i = 0; i < kRequestModeRawValues.size(); ++i)
    if (kRequestModeRawValues[i] == rawValue) return static_cast<RequestMode>(i);
  return std::nullopt;
}

// The mode must be one of the declared enumerators, because the value indexes the table directly.
std::string_view VXBackendRequest::rawValue(RequestMode mode) {
  return kRequestModeRawValues[static_cast<size_t>(mode)];
}

// True for the five modes that work on model records. Login, register, forgot-password and logout
// return false.
bool VXBackendRequest::isRecordMode(RequestMode mode) {
  switch (mode) {
    case RequestMode::create:
    case RequestMode::update:
    case RequestMode::delete_:
    case RequestMode::getOne:
    case RequestMode::getMultiple: return true;
    default: return false;
  }
}

std::string_view VXBackendRequest::rawValue(ParameterName name) {
  return kParameterNameRawValues[static_cast<size_t>(name)];
}

std::string VXBackendRequest::BindValueError::displayableMessage() const { return kBindValueErrorMessage; }

const char* VXBackendRequest::BindValueError::what() const noexcept { return kBindValueErrorMessage; }

// --- Making a request ---

Ref<VXBackendRequest> VXBackendRequest::initWithBackendModel(const VXBackendModel& backendModel,
                                                             RequestMode requestMode,
                                                             const Ref<VXViewController>& parentVc) {
  // The model id and mode are kept only as text in this dictionary. `backendModelUniqueId()` and
  // `requestMode()` read them back and are fatal without them.
  const std::string& modelUniqueId = backendModel.uniqueId();
  auto extraInfo = NSMutableDictionary::dictionary();
  extraInfo->setObject(NSString::stringWithUTF8String(modelUniqueId), backendModelUniqueIdKey);
  extraInfo->setObject(NSString::stringWithUTF8String(std::string(rawValue(requestMode))), requestModeKey);

  // Every candidate parameter is built up front, and the switch below picks the ones the mode
  // uses. The same `firebaseUniqueId` object serves every mode that needs a record id.
  const Ref<RequestParameter> nestedPathInfo = RequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::nestedPathInfo)), std::nullopt, textType(), false);
  const Ref<RequestParameter> firebaseUniqueId = FirebaseIdRequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::firebaseUniqueId)), modelUniqueId, false, true);
  const Ref<RequestParameter> sortBy = RequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::sortBy)), std::nullopt, textType(), true);
  const Ref<RequestParameter> limitResults = RequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::limitResults)), std::nullopt,
      SelectParameterTypeDTO::withMethodArg(VXMethodArgument::notNullInt()), false);
  const Ref<RequestParameter> email = RequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::email)), std::nullopt, textType(), true);
  const Ref<RequestParameter> password = RequestParameter::parameterWithDisplayName(
      std::string(rawValue(ParameterName::password)), std::nullopt, textType(), true);

  RequestParameters parameters;
  switch (requestMode) {
    case RequestMode::create: parameters = modelVariableParameters(backendModel); break;
    case RequestMode::update:
      // Update puts the record-id parameter first, followed by the editable fields in their sorted
      // order.
      parameters = {firebaseUniqueId};
      for (auto& parameter : modelVariableParameters(backendModel)) parameters.push_back(std::move(parameter));
      break;
    case RequestMode::delete_: parameters = {firebaseUniqueId}; break;
    case RequestMode::getOne: parameters = {firebaseUniqueId, nestedPathInfo}; break;
    case RequestMode::getMultiple: parameters = {firebaseUniqueId, nestedPathInfo, sortBy, limitResults}; break;
    case RequestMode::login:
    case RequestMode::register_: parameters = {email, password}; break;
    case RequestMode::forgotPassword: parameters = {email}; break;
    case RequestMode::logout: break;
  }

  // "On Success" is always the first response and the only one created with true. Its single
  // parameter comes from `successParameter`.
  Responses responses = {
      Response::responseWithDisplayName("On Success", true, {successParameter(requestMode, modelUniqueId)})};
  for (std::string_view name : furtherResponseNames(requestMode))
    responses.push_back(Response::responseWithDisplayName(std::string(name), false, {errorParameter()}));

  // This dispatches to this class's override, which resets the editable group before the base
  // setup. It must run before `hasRequestParameter` below, which reads the parameters it stores.
  initWithType(DataRequestType::vxBackend, true, std::move(parameters), std::move(responses), extraInfo, parentVc);

  // Only getMultiple has a sort parameter. It defaults to the model's "createdAt" variable, not
  // ascending, stored as "<createdAt id>-false". A model without "createdAt" is fatal here.
  if (hasRequestParameter(ParameterName::sortBy)) {
    Ref<VXVariable> createdAt = backendModel.getVariableWithName("createdAt");
    if (!createdAt) fatalError("The backend model " + modelUniqueId + " has no \"createdAt\" variable");
    setSortBy(SortBy{createdAt->uniqueId(), false});
  }
  return selfRef();
}

Ref<VXBackendRequest> VXBackendRequest::requestWithBackendModel(const VXBackendModel& backendModel,
                                                                RequestMode requestMode,
                                                                const Ref<VXViewController>& parentVc) {
  // The request is created under shared ownership first, and the init then returns `selfRef()`.
  return std::make_shared<VXBackendRequest>()->initWithBackendModel(backendModel, requestMode, parentVc);
}

Ref<HandleDataRequestHelperDataRequest> VXBackendRequest::initWithType(DataRequestType type, bool isAsync,
                                                                       RequestParameters requestParameters,
                                                                       Responses responses,
                                                                       Ref<NSDictionary> extraInfoDict,
                                                                       const Ref<VXViewController>& parentVc) {
  // Each init drops any editable group left from an earlier setup, so `isFullyImplemented` starts
  // without one.
  editableAndLocalGroup_ = nullptr;
  return HandleDataRequestHelperDataRequest::initWithType(type, isAsync, std::move(requestParameters),
                                                          std::move(responses), std::move(extraInfoDict), parentVc);
}

// --- What extraInfoDict names ---

std::string VXBackendRequest::backendModelUniqueId() const {
  // Fatal when the dictionary is absent or the entry is not a string.
  auto text = cast<NSString>(extraInfoDict() ? extraInfoDict()->objectForKey(backendModelUniqueIdKey) : nullptr);
  if (!text) fatalError("The backend data request has no \"backendModelUniqueId\"");
  return text->UTF8String();
}

RequestMode VXBackendRequest::requestMode() const {
  auto text = cast<NSString>(extraInfoDict() ? extraInfoDict()->objectForKey(requestModeKey) : nullptr);
  if (!text) fatalError("The backend data request has no \"requestMode\"");
  // Text that names no mode is fatal rather than falling back to a default.
  std::optional<RequestMode> mode = requestModeFromRawValue(text->UTF8String());
  if (!mode) fatalError("The backend data request's \"requestMode\" names no mode: " + text->UTF8String());
  return *mode;
}

// --- Parameters by name ---

Ref<RequestParameter> VXBackendRequest::getRequestParameter(ParameterName name) const {
  // The first parameter whose display name equals the raw value is returned. Absence is fatal, so
  // callers that may lack the parameter check `hasRequestParameter` first.
  for (const auto& parameter : requestParameters())
    if (parameter->displayName() == rawValue(name)) return parameter;
  fatalError("The backend data request has no request parameter \"" + std::string(rawValue(name)) + "\"");
}

bool VXBackendRequest::hasRequestParameter(ParameterName name) const {
  return std::any_of(requestParameters().begin(), requestParameters().end(),
                     [&](const auto& parameter) { return parameter->displayName() == rawValue(name); });
}

id VXBackendRequest::getStaticValue(ParameterName name) const {
  // An unbound parameter yields null. Any binding other than a constant is fatal here, while
  // `problemWithSettingBindings` reports the same case as text.
  std::optional<Binding> binding = getRequestParameter(name)->getCurrentBindableValuePlaceholder();
  if (!binding) return nullptr;
  const auto* constant = binding->get<Binding::StaticValue>();
  if (!constant) fatalError("Should always be staticValue");
  return constant->value;
}

// --- Typed accessors ---

std::optional<VXBackendRequest::NestedPathInfo> VXBackendRequest::nestedPathInfo() const {
  // Modes without a nested-path parameter yield nullopt instead of failing, as does an unbound
  // one.
  if (!hasRequestParameter(ParameterName::nestedPathInfo)) return std::nullopt;
  id value = getStaticValue(ParameterName::nestedPathInfo);
  if (!value) return std::nullopt;
  auto text = cast<NSString>(value);
  // A non-string value, or one with fewer than two pieces, is fatal. For example, "abc-items"
  // gives the root model id "abc" and the nested path "items".
  const std::vector<std::string> pieces = text ? settingPieces(text->UTF8String()) : std::vector<std::string>{};
  if (pieces.size() < 2) fatalError("\"nestedPathInfo\" is not made of a model id, \"-\" and a nested path");
  return NestedPathInfo{pieces[0], pieces[1]};
}

void VXBackendRequest::setNestedPathInfo(const std::optional<NestedPathInfo>& nestedPathInfo) {
  if (!hasRequestParameter(ParameterName::nestedPathInfo))
    fatalError("Tried to change nestedPathInfo when no nestedPath request parameter");
  const Ref<RequestParameter> parameter = getRequestParameter(ParameterName::nestedPathInfo);
  if (nestedPathInfo)
    parameter->bindWithBindableValuePlaceholder(Binding::StaticValue{
        NSString::stringWithUTF8String(nestedPathInfo->rootBackendModelUniqueId + "-" + nestedPathInfo->nestedPath)});
  else parameter->unbindCurrentValuePlaceholder();
  // The record-id binding is cleared before re-targeting, since a chosen record may belong to the
  // previously targeted model.
  if (hasRequestParameter(ParameterName::firebaseUniqueId))
    getRequestParameter(ParameterName::firebaseUniqueId)->unbindCurrentValuePlaceholder();
  updateFirebaseIdRequestParameter();
}

Ref<HandleDataRequestHelperFirebaseIdRequestParameter> VXBackendRequest::firebaseUniqueIdRequestParameter() const {
  // Fatal if the parameter exists but is not the record-id kind. A missing parameter is already
  // fatal in `getRequestParameter`.
  auto parameter = cast<FirebaseIdRequestParameter>(getRequestParameter(ParameterName::firebaseUniqueId));
  if (!parameter) fatalError("The \"firebaseUniqueId\" request parameter is not a record-id parameter");
  return parameter;
}

VXBackendRequest::SortBy VXBackendRequest::sortBy() const {
  // An unbound sort parameter gives null and then the fatal error, so getMultiple relies on the
  // default bound at init. For example, "xyz-false" gives the path "xyz" with ascending false.
  auto text = cast<NSString>(getStaticValue(ParameterName::sortBy));
  const std::vector<std::string> pieces = text ? settingPieces(text->UTF8String()) : std::vector<std::string>{};
  if (pieces.size() < 2 || (pieces[1] != "true" && pieces[1] != "false"))
    fatalError("\"sortBy\" is not made of a path, \"-\" and \"true\" or \"false\"");
  return SortBy{pieces[0], pieces[1] == "true"};
}

void VXBackendRequest::setSortBy(const SortBy& sortBy) {
  getRequestParameter(ParameterName::sortBy)
      ->bindWithBindableValuePlaceholder(Binding::StaticValue{
          // Produces the "path-true" or "path-false" form that `sortBy()` parses.
          NSString::stringWithUTF8String(sortBy.path + "-" + (sortBy.ascending ? "true" : "false"))});
}

// Unbound gives nullopt, meaning no limit. A bound value that is not a number is fatal.
std::optional<NSUInteger> VXBackendRequest::limitResults() const {
  id value = getStaticValue(ParameterName::limitResults);
  if (!value) return std::nullopt;
  auto number = cast<NSNumber>(value);
  if (!number) fatalError("\"limitResults\" is not a number");
  return number->unsignedIntegerValue();
}

void VXBackendRequest::setLimitResults(std::optional<NSUInteger> limitResults) {
  // Fatal when the mode has no limit parameter, since only getMultiple creates one.
  const Ref<RequestParameter> parameter = getRequestParameter(ParameterName::limitResults);
  if (limitResults)
    parameter->bindWithBindableValuePlaceholder(
        Binding::StaticValue{NSNumber::numberWithUnsignedLongLong(*limitResults)});
  else parameter->unbindCurrentValuePlaceholder();
}

// Checks sort, nested path and limit in that order and returns the first problem found, or nullopt
// when all pass. It returns the same cases the accessors treat as fatal, so they can be reported
// instead.
std::optional<std::string> VXBackendRequest::problemWithSettingBindings() const {
  auto constantOf = [&](ParameterName name, id& value) -> std::optional<std::string> {
    // Reset on every call, so a value from an earlier parameter cannot carry over when this one is
    // absent or unbound.
    value = nullptr;
    if (!hasRequestParameter(name)) return std::nullopt;
    std::optional<Binding> binding = getRequestParameter(name)->getCurrentBindableValuePlaceholder();
    if (!binding) return std::nullopt;
    const auto* constant = binding->get<Binding::StaticValue>();
    if (!constant) return "\"" + std::string(rawValue(name)) + "\" is not bound to a constant";
    value = constant->value;
    return std::nullopt;
  };
  id value;
  if (auto problem = constantOf(ParameterName::sortBy, value)) return problem;
  // A present but unbound sort parameter leaves the value null, which gives no pieces and is
  // reported. An unbound nested path or limit is accepted.
  if (hasRequestParameter(ParameterName::sortBy)) {
    auto text = cast<NSString>(value);
    const std::vector<std::string> pieces = text ? settingPieces(text->UTF8String()) : std::vector<std::string>{};
    if (pieces.size() < 2 || (pieces[1] != "true" && pieces[1] != "false"))
      return std::string("\"sortBy\" is not a text made of a variable path, \"-\" and \"true\" or \"false\"");
  }
  if (auto problem = constantOf(ParameterName::nestedPathInfo, value)) return problem;
  if (value) {
    auto text = cast<NSString>(value);
    if (!text || settingPieces(text->UTF8String()).size() < 2)
      return std::string("\"nestedPathInfo\" is not a text made of a model unique id, \"-\" and a nested path");
  }
  if (auto problem = constantOf(ParameterName::limitResults, value)) return problem;
  if (value) {
    auto number = cast<NSNumber>(value);
    // Negative numbers such as -3 are reported. The check reads the value through `doubleValue`.
    if (!number || number->doubleValue() < 0) return std::string("\"limitResults\" is not an unsigned integer");
  }
  return std::nullopt;
}

// --- Re-targeting and completeness ---

void VXBackendRequest::updateFirebaseIdRequestParameter() {
  // Modes without a record-id parameter are left as they are.
  if (!hasRequestParameter(ParameterName::firebaseUniqueId)) return;
  std::optional<NestedPathInfo> nesting = nestedPathInfo();
  // A nested request targets the root model named in the nested path. Otherwise it targets the
  // request's own model.
  firebaseUniqueIdRequestParameter()->setBackendModelUniqueId(nesting ? nesting->rootBackendModelUniqueId
                                                                      : backendModelUniqueId());
}

bool VXBackendRequest::isFullyImplemented() const {
  // An incomplete editable group fails the check before anything else is looked at.
  if (editableAndLocalGroup_ && !editableAndLocalGroup_->isFullyImplemented()) return false;
  // For getMultiple without a nested path, the base check is skipped. Every required parameter
  // except the record id must have a binding. In all other cases the base class decides.
  if (requestMode() == RequestMode::getMultiple && !nestedPathInfo()) {
    return std::none_of(requestParameters().begin(), requestParameters().end(), [](const auto& parameter) {
      return parameter->isRequired() && parameter->displayName() != rawValue(ParameterName::firebaseUniqueId) &&
             !parameter->getCurrentBindableValuePlaceholder();
    });
  }
  return HandleDataRequestHelperDataRequest::isFullyImplemented();
}
