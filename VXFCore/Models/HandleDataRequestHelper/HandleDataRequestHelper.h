#pragma once
// One data request of a screen, as far as the screens need it: it keeps its
// archive dictionary whole (so writing it back loses no key), its unique id
// and whether it starts when the screen's view has loaded
// ("autoStartRequestWhenViewDidLoad"). The request kinds (REST and backend)
// are not available in this build: starting a request only logs so.
//
// The parent screen is held weakly.
//
// Runtime: "HandleDataRequestHelper"; selectors initWithJSONDictionary:parentVc:,
// JSONDictionary, startRequest, startRequestIfAutoStartRequestWhenViewDidLoads,
// autoStartRequestWhenViewDidLoad, parentVc.
#include "Models/VXObject/VXObject.h"

class VXViewController;

class HandleDataRequestHelper : public VXObject {
  VX_OBJECT(HandleDataRequestHelper, VXObject)
 public:
  HandleDataRequestHelper() = default;  // not initialised yet: use the initialiser

  /// Reads the envelope ("uniqueId" required) and
  /// "autoStartRequestWhenViewDidLoad" (a boolean; anything else is false),
  /// and keeps the whole dictionary.
  virtual Ref<HandleDataRequestHelper> initWithJSONDictionaryParentVc(const Ref<NSDictionary>& jsonDictionary,
                                                                      const Ref<VXViewController>& parentVc);
  static Ref<HandleDataRequestHelper> helperWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                               const Ref<VXViewController>& parentVc);
  /// The kept dictionary with the current envelope values.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  Ref<VXViewController> parentVc() const { return parentVc_.lock(); }
  bool autoStartRequestWhenViewDidLoad() const { return autoStartRequestWhenViewDidLoad_; }

  /// Starts the request; without a request kind it logs that requests are
  /// not available and does nothing.
  virtual void startRequest();
  /// startRequest when the request starts on load; otherwise nothing.
  void startRequestIfAutoStartRequestWhenViewDidLoads();

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d);

 private:
  Ref<NSDictionary> archive_;
  WeakRef<VXViewController> parentVc_;
  bool autoStartRequestWhenViewDidLoad_ = false;
};
