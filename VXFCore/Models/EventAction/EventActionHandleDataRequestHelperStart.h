#pragma once
// The action "Start a Datasource request": starts one of the firing
// screen's data requests, named by its unique id, through the screen's
// described method "startRequestOfHandleDataRequestHelperWithUniqueId:".
// It has no parameters and works only in screens.
//
// JSON: the envelope and "handleDataRequestHelperUniqueId" (required).
#include <optional>
#include <string>

#include "VXFCore/Models/EventAction/EventAction.h"

class EventActionHandleDataRequestHelperStart : public EventAction {
  VX_OBJECT_NAMED(EventActionHandleDataRequestHelperStart, EventAction, "EventActionHandleDataRequestHelperStart")
 public:
  /// No plain `init` on the runtime: an action of this kind is made with
  /// its data request.
  static void declareRuntimeFace(objc::ClassDeclaration<EventActionHandleDataRequestHelperStart>& d);
  EventActionHandleDataRequestHelperStart() = default;  // not initialised yet: use an initialiser or JSON

  /// An action starting the data request `handleDataRequestHelper` (any
  /// VXObject: its uniqueId and displayName are read), named
  /// "Start <displayName> request".
  virtual Ref<EventActionHandleDataRequestHelperStart> initWithHandleDataRequestHelper(
      const Ref<VXObject>& handleDataRequestHelper);
  static Ref<EventActionHandleDataRequestHelperStart> actionWithHandleDataRequestHelper(
      const Ref<VXObject>& handleDataRequestHelper);
  /// Unavailable: an action always names its data request (a broken invariant).
  id init() override;

  const std::string& handleDataRequestHelperUniqueId() const { return handleDataRequestHelperUniqueId_; }

  std::optional<EventActionType> type() const override { return EventActionType::HandleDataRequestHelperStart; }
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  bool isFullyImplemented() const override { return true; }
  /// Asks the firing screen to start the request. Fired in a model that is
  /// not a screen, or while no screen class is registered, it logs
  /// "EventActionHandleDataRequestHelperStart should only fire in
  /// VXViewControllers" and starts nothing.
  void fireEventAction(const Ref<VXModel>& model,
                       const std::optional<ExtraFireValues>& extraProperties = std::nullopt) override;

 private:
  std::string handleDataRequestHelperUniqueId_;
};
