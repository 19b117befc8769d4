/*
 * Reads and writes the archive of a screen's data request holder. Reading resets the state, reads
 * the envelope and keeps the whole dictionary. It then builds the request from "type": REST from
 * the application's request registry, backend through the backend archive protocol. Bindings and
 * the two flags are applied last. Writing starts from the kept dictionary so unknown keys survive,
 * and lays the envelope over it. Unless no request could be read, it replaces every request key
 * with the holder's current values.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperBackendArchive.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

namespace {

// The keys the data request writes; a holder without one writes back what
// it read under them.
constexpr const char* kRequestKeys[] = {
    "type", "extraInfoDict", "requestParameters", "responses", "autoShowInProgressSpinner", "editableAndLocalGroup"};

}  // namespace

bool HandleDataRequestHelper::adoptsBackendArchive() const {
  return conformsToProtocol(HandleDataRequestHelperBackendArchive::protocol());
}

Ref<HandleDataRequestHelper> HandleDataRequestHelper::initWithJSONDictionaryParentVc(
    const Ref<NSDictionary>& jsonDictionary, const Ref<VXViewController>& parentVc) {
  // Everything is reset first, so a holder read twice carries nothing over from the earlier read.
  dataRequest_ = nullptr;
  autoStartRequestWhenViewDidLoad_ = false;
  unreadAutoStartValue_ = nullptr;
  parentVc_.reset();
  VXObject::initWithJSONDictionary(jsonDictionary);
  // The screen must be set before readDataRequest, because the REST path needs parentVc.
  parentVc_ = parentVc;
  archive_ = jsonDictionary;
  const NSDictionary& json = *jsonDictionary;

  if (std::optional<std::string> problem = readDataRequest(jsonDictionary))
    VXFLog::log()->error("The data request " + uniqueId() + " has no request: " + *problem);
  // True only when no request was made; jsonDictionary then writes the six request keys back as
  // read.
  keepsArchivedRequestKeys_ = !dataRequest_;
  if (dataRequest_) bindFromJSON(json);

  // An absent key leaves the flag false, as reset above.
  if (id flag = json.objectForKey("autoStartRequestWhenViewDidLoad")) {
    if (auto value = JSONRead::boolean(json, "autoStartRequestWhenViewDidLoad")) {
      autoStartRequestWhenViewDidLoad_ = *value;
    } else {
      // The non-boolean value is kept as is for writing back, and the holder does not start on
      // load.
      unreadAutoStartValue_ = flag;
      VXFLog::log()->error("The data request " + uniqueId() +
                           " does not start on load: \"autoStartRequestWhenViewDidLoad\" is not a boolean");
    }
  }
  if (dataRequest_)
    dataRequest_->setAutoShowInProgressSpinner(JSONRead::boolean(json, "autoShowInProgressSpinner").value_or(false));
  // This runs for every holder whose class adopts the backend protocol, whatever the request kind
  // and even without a request.
  if (adoptsBackendArchive())
    objc::send<void>(self(), HandleDataRequestHelperBackendArchive::updateFirebaseIdRequestParameter);
  return selfRef();
}

Ref<HandleDataRequestHelper> HandleDataRequestHelper::helperWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                               const Ref<VXViewController>& parentVc) {
  return std::make_shared<HandleDataRequestHelper>()->initWithJSONDictionaryParentVc(jsonDictionary, parentVc);
}

// No "type", or a type naming no kind, gives no request and no problem, so nothing is logged.
std::optional<std::string> HandleDataRequestHelper::readDataRequest(const Ref<NSDictionary>& jsonDictionary) {
  const std::optional<std::string> type = JSONRead::optionalText(*jsonDictionary, "type");
  const auto kind = type ? DataRequest::dataRequestTypeFromRawValue(*type) : std::nullopt;
  if (!kind) return std::nullopt;
  if (*kind == DataRequestType::vxBackend) {
    if (!adoptsBackendArchive()) return std::string("backend requests are not available");
    // The backend initialiser is left to set the request itself; no problem is reported on this
    // path.
    objc::send<void>(self(), HandleDataRequestHelperBackendArchive::initWithJSONDictionaryForBackend, jsonDictionary);
    return std::nullopt;
  }
  Ref<NSDictionary> extraInfo = JSONRead::dictionary(*jsonDictionary, "extraInfoDict");
  const std::string* requestUniqueId =
      extraInfo ? JSONRead::text(*extraInfo, VXAPIDataRequest::apiRequestUniqueIdKey) : nullptr;
  if (!requestUniqueId) return std::string("\"extraInfoDict\" names no \"apiRequestUniqueId\"");
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) return "the REST request " + *requestUniqueId + " cannot be found without a current application";
  auto request = cast<VXAPIRequest>(application->archivedRequestsIndexer()->getRequestWithUniqueId(*requestUniqueId));
  if (!request) return "the application holds no REST request " + *requestUniqueId;
  // Checked here so that setVXAPIRequest, which stops the program without a screen, is never
  // reached without one; instead the problem is logged.
  if (!parentVc()) return std::string("a REST request needs the holder's screen");
  setVXAPIRequest(request);
  return std::nullopt;
}

void HandleDataRequestHelper::bindFromJSON(const NSDictionary& json) {
  // Bindings are matched by parameter display name: parameters without an entry stay unbound, and
  // entries without a parameter are ignored.
  if (Ref<NSDictionary> bindings = JSONRead::dictionary(json, "requestParameters"))
    for (const auto& parameter : dataRequest_->requestParameters())
      if (Ref<NSDictionary> binding = JSONRead::dictionary(*bindings, parameter->displayName()))
        parameter->bindWithBindableValuePlaceholder(BindableValuePlaceholderEnum::fromJSONDictionary(*binding));
  // Responses are matched by display name in the same way.
  if (Ref<NSDictionary> responses = JSONRead::dictionary(json, "responses"))
    for (const auto& response : dataRequest_->responses())
      if (Ref<NSDictionary> object = JSONRead::dictionary(*responses, response->displayName()))
        response->updateWithJSONDictionary(*object);
}

Ref<NSMutableDictionary> HandleDataRequestHelper::jsonDictionary() const {
  // The keys read keep their places; the holder's own values replace theirs.
  auto json =
      std::make_shared<NSMutableDictionary>(archive_ ? archive_->entries() : std::vector<NSDictionary::Entry>{});
  const Ref<NSMutableDictionary> envelope = VXObject::jsonDictionary();
  // Every envelope key overrides the archived one except "class", which keeps the archived value
  // when there is one.
  for (const NSDictionary::Entry& entry : envelope->entries())
    if (!(entry.keyText && *entry.keyText == "class" && json->objectForKey("class")))
      json->setObject(entry.value, entry.key);

  if (!keepsArchivedRequestKeys_) {
    // All six keys are removed first, so a key the current request no longer produces does not
    // linger from the archive.
    for (const char* key : kRequestKeys) json->removeObjectForKey(key);
    if (dataRequest_) {
      json->setObject(NSString::stringWithUTF8String(std::string(DataRequest::rawValue(dataRequest_->type()))), "type");
      json->setObject(dataRequest_->extraInfoDict(), "extraInfoDict");
      json->setObject(NSNumber::numberWithBool(dataRequest_->autoShowInProgressSpinner()), "autoShowInProgressSpinner");
    }
    auto bindings = NSMutableDictionary::dictionary();
    auto responses = NSMutableDictionary::dictionary();
    if (dataRequest_) {
      for (const auto& parameter : dataRequest_->requestParameters())
        if (auto binding = parameter->getCurrentBindableValuePlaceholder())
          bindings->setObject(binding->jsonDictionary(), parameter->displayName());
      for (const auto& response : dataRequest_->responses())
        if (Ref<NSMutableDictionary> object = response->jsonDictionary(); object->count())
          responses->setObject(object, response->displayName());
    }
    // Empty dictionaries are not written, so the keys then stay absent.
    if (bindings->count()) json->setObject(bindings, "requestParameters");
    if (responses->count()) json->setObject(responses, "responses");
    // The "editableAndLocalGroup" conditions are written only for backend requests, and only when
    // the protocol returns a dictionary.
    if (dataRequest_ && dataRequest_->type() == DataRequestType::vxBackend && adoptsBackendArchive())
      if (auto conditions = cast<NSDictionary>(
              objc::send<id>(self(), HandleDataRequestHelperBackendArchive::jsonDictionaryForEditableAndLocalGroup)))
        json->setObject(conditions, "editableAndLocalGroup");
  }
  // An archived non-boolean flag is written back until setAutoStartRequestWhenViewDidLoad clears
  // it.
  json->setObject(
      unreadAutoStartValue_ ? unreadAutoStartValue_ : NSNumber::numberWithBool(autoStartRequestWhenViewDidLoad_),
      "autoStartRequestWhenViewDidLoad");
  return json;
}
