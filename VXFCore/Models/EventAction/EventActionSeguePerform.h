#pragma once
// The action "Navigate to a different Screen": performs one archived segue
// and stores bound values in the destination screen's variables before the
// screen is first shown. It has one parameter per variable of the
// destination screen (keyed by the variable's unique id, in ascending order
// of display name, none required); a tab-bar segue has none.
//
// JSON: the envelope, "segueUniqueId" (required) and "destinationVcModelVars"
// (variable unique id to binding, for the bound parameters only).
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/EventAction/EventAction.h"

class EventActionSeguePerform : public EventAction {
  VX_OBJECT_NAMED(EventActionSeguePerform, EventAction, "EventActionSeguePerform")
 public:
  /// No plain `init` on the runtime: an action of this kind is made with
  /// its segue.
  static void declareRuntimeFace(objc::ClassDeclaration<EventActionSeguePerform>& d);
  using Parameters = std::vector<Ref<EventActionParameter>>;

  EventActionSeguePerform() = default;  // not initialised yet: use initWithVxSegue or JSON

  /// An action performing `vxSegue` (any VXObject: its uniqueId and
  /// displayName are read), named "Perform <displayName> screen navigation".
  virtual Ref<EventActionSeguePerform> initWithVxSegue(const Ref<VXObject>& vxSegue);
  static Ref<EventActionSeguePerform> actionWithVxSegue(const Ref<VXObject>& vxSegue);
  /// Unavailable: an action always names its segue (a broken invariant).
  id init() override;

  const std::string& segueUniqueId() const { return segueUniqueId_; }
  /// Built on first read from the archived segue and destination screen;
  /// empty when either is missing.
  virtual const Parameters& destinationVcModelVars() const;
  virtual void setDestinationVcModelVars(Parameters parameters) { destinationVcModelVars_ = std::move(parameters); }

  std::optional<EventActionType> type() const override { return EventActionType::SeguePerform; }
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// Every parameter has a binding.
  bool isFullyImplemented() const override;
  /// Finds the source screen (the model, or the first screen in its
  /// registry), fetches the segue and performs it, with the bound values
  /// taken now in `model` for the destination screen's variables. No source
  /// screen or no archived segue: logged, nothing navigates.
  void fireEventAction(const Ref<VXModel>& model,
                       const std::optional<ExtraFireValues>& extraProperties = std::nullopt) override;

 private:
  std::string segueUniqueId_;
  mutable std::optional<Parameters> destinationVcModelVars_;
};
