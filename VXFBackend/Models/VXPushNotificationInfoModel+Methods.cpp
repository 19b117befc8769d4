/*
 * Registers the push message model's runtime face. The plain initialiser is withheld. The full
 * initialiser and customData are registered as plain methods. Title, body, badge and
 * getUserInfoValueWithKey: are also described, with their argument and result types.
 */
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

void VXPushNotificationInfoModel::declareRuntimeFace(VXClassDeclaration<VXPushNotificationInfoModel>& d) {
  using M = VXPushNotificationInfoModel;
  using A = VXMethodArgument;
  d.withholds("init");  // made only with its title, body and data
  d.method("initWithTitle:body:badge:customData:", &M::initWithTitle);
  d.method("customData", &M::customData);
  // The described methods, in list order (no superclass list before them).
  d.method("title", &M::title).described("method_title", {}, A::notNullNSStringClass("Title"));
  d.method("body", &M::body).described("method_body", {}, A::notNullNSStringClass("Body"));
  // Badge is nullable because a message may carry none, unlike title and body, which are never
  // null.
  d.method("badge", &M::badge).described("method_badge", {}, A::nullableNSNumberClass("Badge"));
  // The only described method with an argument and its own display name; its result is nullable
  // because the key may be absent.
  d.method("getUserInfoValueWithKey:", &M::getUserInfoValueWithKey)
      .described("method_getUserInfoValueWithKey", {A::notNullNSStringClass("Key")}, A::nullableNSString("Value"))
      .displayed("Get Data Value For Key");
}
