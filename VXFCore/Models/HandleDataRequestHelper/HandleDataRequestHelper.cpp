#include "HandleDataRequestHelper.h"

#include "Log.h"
#include "Models/VXViewController/VXViewController.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"

void HandleDataRequestHelper::startRequest() {
  VXFLog::log()->warning("Data request " + uniqueId() + " not started: data requests are not available");
}

void HandleDataRequestHelper::startRequestIfAutoStartRequestWhenViewDidLoads() {
  if (autoStartRequestWhenViewDidLoad_) startRequest();
}

void HandleDataRequestHelper::declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d) {
  using H = HandleDataRequestHelper;
  d.method("initWithJSONDictionary:parentVc:", &H::initWithJSONDictionaryParentVc);
  d.method("JSONDictionary", &H::jsonDictionary);
  d.method("startRequest", &H::startRequest);
  d.method("startRequestIfAutoStartRequestWhenViewDidLoads", &H::startRequestIfAutoStartRequestWhenViewDidLoads);
  d.method("autoStartRequestWhenViewDidLoad", &H::autoStartRequestWhenViewDidLoad);
  d.method("parentVc", &H::parentVc);
}

