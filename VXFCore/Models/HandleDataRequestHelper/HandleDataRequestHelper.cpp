#include "HandleDataRequestHelper.h"

#include "Log.h"
#include "Models/VXViewController/VXViewController.h"
#include "Runtime/ObjCRuntime.h"

void HandleDataRequestHelper::startRequest() {
  VXFLog::log()->warning("Data request " + uniqueId() + " not started: data requests are not available");
}

void HandleDataRequestHelper::startRequestIfAutoStartRequestWhenViewDidLoads() {
  if (autoStartRequestWhenViewDidLoad_) startRequest();
}

void HandleDataRequestHelper::registerRuntimeInterface() {
  using H = HandleDataRequestHelper;
  ObjCClass* c = staticClass();
  c->addInstanceMethod("initWithJSONDictionary:parentVc:", +[](H* self, Ref<NSDictionary> json, Ref<VXViewController> parent) {
    return self->initWithJSONDictionaryParentVc(json, parent);
  });
  c->addInstanceMethod("JSONDictionary", +[](H* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  c->addInstanceMethod("startRequest", +[](H* self) { self->startRequest(); });
  c->addInstanceMethod("startRequestIfAutoStartRequestWhenViewDidLoads",
                       &H::startRequestIfAutoStartRequestWhenViewDidLoads);
  c->addInstanceMethod("autoStartRequestWhenViewDidLoad", &H::autoStartRequestWhenViewDidLoad);
  c->addInstanceMethod("parentVc", &H::parentVc);
  objc::registerClass(c);
}
