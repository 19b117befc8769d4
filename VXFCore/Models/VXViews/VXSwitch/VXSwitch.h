#pragma once
// The on/off control of an app description: the model of one UISwitch. It
// archives the state and three tint colours, offers described methods,
// fires its "On Value Change" actions when a person flips it, and
// answers a bound parameter that asks for a BooleanNumber with its state.
//
// A switch made while no application runs (the editor builds the same
// models) ignores touches for its whole life: the touch lock takes the
// recognisers off the switch's first subview. The on and off image assets
// are plain properties, neither archived nor offered as methods.
//
// Runtime: "VXSwitch", adopting "VXViewGetValueProtocol"; its face is listed
// in docs/runtime-faces.md.
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UISwitch;
class VXImageAsset;

class VXSwitch;
extern template class VXTypedView<VXSwitch, UISwitch, VXControl>;

class VXSwitch : public VXTypedView<VXSwitch, UISwitch, VXControl> {
  VX_OBJECT(VXSwitch, VXControl)
 public:
  VXSwitch() = default;  // not initialised yet: use an initialiser

  // Each starts without image assets and ends with the touch lock.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The control keys, then "tintColor", "onTintColor", "thumbTintColor"
  /// (a value that is no object sets nothing; one that makes no colour
  /// clears it) and "isOn" (needed: when missing or no boolean it is
  /// skipped with a log line and the switch stays off).
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The control keys, "isOn", then each tint colour the switch has.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UISwitch.
  Ref<UISwitch> switchView() const { return typedUIView(); }

  /// "On Value Change".
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::valueChanged()}; }

  const Ref<VXImageAsset>& onImageAsset() const { return onImageAsset_; }
  /// Shows the asset's image as the switch's on image (none: no image).
  void setOnImageAsset(const Ref<VXImageAsset>& asset);
  const Ref<VXImageAsset>& offImageAsset() const { return offImageAsset_; }
  void setOffImageAsset(const Ref<VXImageAsset>& asset);

  // VXViewGetValueProtocol: exactly BooleanNumber (not NSNumber), answered
  // with a plain boolean number of the state.
  bool isSupportingGetCurrentValueForClass(const ObjCClass* cls) const;
  id getCurrentValueForClass(const ObjCClass* cls) const;

  /// Unless the current application runs, takes every gesture recogniser
  /// off the switch's first subview. A switch without a subview, or whose
  /// first subview has no recognisers, is left as it is.
  void removeGestureRecognizersIfAppIsNotRunning();

  /// Its selectors and its described methods: VXView's entries, then the
  /// switch's own (VXSwitch+Methods.cpp).
  static void declareRuntimeFace(VXClassDeclaration<VXSwitch>& d);

 private:
  Ref<VXImageAsset> onImageAsset_;
  Ref<VXImageAsset> offImageAsset_;
};
