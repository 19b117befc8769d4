/*
 * Builds and drives a data request holder. initWithParentVc makes an empty holder tied weakly to
 * its screen. The setters replace the request or the auto-start flag, and the start methods run
 * the request only when there is one. declareRuntimeFace exposes these to the runtime, keeping
 * init visible but stopped.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperBackendArchive.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

Ref<HandleDataRequestHelper> HandleDataRequestHelper::initWithParentVc(const Ref<VXViewController>& parentVc) {
  // The base initialiser runs first; every field is then reset, so an object initialised again
  // holds no earlier request or archive.
  VXObject::init();
  dataRequest_ = nullptr;
  autoStartRequestWhenViewDidLoad_ = false;
  archive_ = nullptr;
  keepsArchivedRequestKeys_ = false;
  unreadAutoStartValue_ = nullptr;
  parentVc_ = parentVc;
  return selfRef();
}

id HandleDataRequestHelper::init() {
  fatalError("HandleDataRequestHelper has no plain initialiser: use initWithParentVc:");
}

id HandleDataRequestHelper::initWithJSONDictionary(const Ref<NSDictionary>&) {
  fatalError("init(jsonDictionary:) has not been implemented");
}

void HandleDataRequestHelper::setVXAPIRequest(const Ref<VXAPIRequest>& apiRequest) {
  Ref<VXViewController> screen = parentVc();
  // parentVc_ is weak, so a released screen ends here just as a missing one does.
  if (!screen) fatalError("Cannot set apiRequest without parentVC");
  setDataRequest(VXAPIDataRequest::requestWithAPIRequest(apiRequest, screen));
}

void HandleDataRequestHelper::setDataRequest(Ref<DataRequest> dataRequest) {
  dataRequest_ = std::move(dataRequest);
  // From now on the holder writes its own request keys and drops the archived ones.
  keepsArchivedRequestKeys_ = false;
}

void HandleDataRequestHelper::setAutoStartRequestWhenViewDidLoad(bool autoStart) {
  autoStartRequestWhenViewDidLoad_ = autoStart;
  // The stored non-boolean value is dropped, so the written flag is the one set here.
  unreadAutoStartValue_ = nullptr;
}

void HandleDataRequestHelper::startRequest() {
  if (dataRequest_) dataRequest_->startRequest();
}

void HandleDataRequestHelper::startRequestIfAutoStartRequestWhenViewDidLoads() {
  if (autoStartRequestWhenViewDidLoad_) startRequest();
}

// Without a request the holder counts as incomplete.
bool HandleDataRequestHelper::isFullyImplemented() const { return dataRequest_ && dataRequest_->isFullyImplemented(); }

void HandleDataRequestHelper::declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d) {
  using H = HandleDataRequestHelper;
  d.method("init", &H::init);
  d.stops("init");  // shown, but not supported: made only with its screen
  d.method("initWithParentVc:", &H::initWithParentVc);
  d.method("initWithJSONDictionary:parentVc:", &H::initWithJSONDictionaryParentVc);
  // Both selector spellings map to the same initialiser.
  d.method("initWithJSONDictionary:andParentVc:", &H::initWithJSONDictionaryParentVc);
  d.method("JSONDictionary", &H::jsonDictionary);
  d.method("startRequest", &H::startRequest);
  d.method("startRequestIfAutoStartRequestWhenViewDidLoads", &H::startRequestIfAutoStartRequestWhenViewDidLoads);
  d.method("autoStartRequestWhenViewDidLoad", &H::autoStartRequestWhenViewDidLoad);
  d.method("parentVc", &H::parentVc);
  d.method("isFullyImplemented", &H::isFullyImplemented);
  HandleDataRequestHelperBackendArchive::protocol();
}
