#pragma once
// One named outcome of a data request (HandleDataRequestHelper::Response):
// whether it is a success, the values it carries (each written to its
// bound target) and the event actions it fires. The holder reads and writes
// its bindings and actions as {"responseParameters": {name: binding},
// "eventActions": [...]}, each key only when not empty.
//
// Runtime: "VXFCore.HandleDataRequestHelper.Response"; JSONDictionary.
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class EventAction;
class HandleDataRequestHelperResponseParameter;
class NSDictionary;
class NSMutableDictionary;
class VXAPIResponse;

class HandleDataRequestHelperResponse : public NSObject {
  VX_OBJECT_NAMED(HandleDataRequestHelperResponse, NSObject, "VXFCore.HandleDataRequestHelper.Response")
 public:
  using ResponseParameters = std::vector<Ref<HandleDataRequestHelperResponseParameter>>;
  using EventActions = std::vector<Ref<EventAction>>;

  HandleDataRequestHelperResponse() = default;  // not initialised yet: use an initialiser

  Ref<HandleDataRequestHelperResponse> initWithDisplayName(std::string displayName, bool isSuccess,
                                                           ResponseParameters responseParameters);
  static Ref<HandleDataRequestHelperResponse> responseWithDisplayName(std::string displayName, bool isSuccess,
                                                                      ResponseParameters responseParameters = {});
  /// The response of a declared REST response: named by displayNameForAPIResponse,
  /// a success when its status code is, one parameter per value it reads.
  static Ref<HandleDataRequestHelperResponse> responseWithAPIResponse(const VXAPIResponse& apiResponse);
  /// The function name, " - " and the status code text: "Get Users - 200".
  static std::string displayNameForAPIResponse(const VXAPIResponse& apiResponse);

  const std::string& displayName() const { return displayName_; }
  bool isSuccess() const { return isSuccess_; }
  const ResponseParameters& responseParameters() const { return responseParameters_; }
  const EventActions& eventActions() const { return eventActions_; }
  void setEventActions(EventActions eventActions) { eventActions_ = std::move(eventActions); }

  /// Binds the parameters from "responseParameters" (or, when that is not
  /// an object, from the whole object) by their names, and replaces the
  /// event actions when "eventActions" is a list of objects.
  void updateWithJSONDictionary(const NSDictionary& jsonDictionary);
  /// The bindings and event actions; empty when it has neither.
  Ref<NSMutableDictionary> jsonDictionary() const;

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelperResponse>& d);

 private:
  std::string displayName_;
  bool isSuccess_ = false;
  ResponseParameters responseParameters_;
  EventActions eventActions_;
};
