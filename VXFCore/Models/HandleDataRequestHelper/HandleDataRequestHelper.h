#pragma once
// One data request of a screen, and the unit in which the app description
// keeps it: the request of one kind ("type" "api": REST; "vxBackend": the
// backend deliverable's, reached through HandleDataRequestHelperBackendArchive),
// the bindings of its request parameters and responses, whether it starts
// when the screen's view has loaded, and a weak reference to its screen.
//
// A holder whose kind cannot be made (no or another "type", a REST request
// the application does not hold, a backend request without the backend)
// has no data request: the problem is logged, starting it does nothing, and
// it writes its archive back as it was read. Keys the holder does not know
// are kept and written back too, as is an "autoStartRequestWhenViewDidLoad"
// that is not a boolean (the holder then does not start on load).
//
// Runtime: "HandleDataRequestHelper"; initWithParentVc:,
// initWithJSONDictionary:parentVc: (and initWithJSONDictionary:andParentVc:),
// JSONDictionary, startRequest, startRequestIfAutoStartRequestWhenViewDidLoads,
// autoStartRequestWhenViewDidLoad, parentVc, isFullyImplemented. The
// screen-less initWithJSONDictionary: and the plain init are broken
// invariants.
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequest.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequestVXAPI.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class VXAPIRequest;
class VXViewController;

class HandleDataRequestHelper : public VXObject {
  VX_OBJECT(HandleDataRequestHelper, VXObject)
 public:
  using DataRequest = HandleDataRequestHelperDataRequest;
  using DataRequestType = HandleDataRequestHelperDataRequest::DataRequestType;
  using RequestParameter = HandleDataRequestHelperRequestParameter;
  using Response = HandleDataRequestHelperResponse;
  using ResponseParameter = HandleDataRequestHelperResponseParameter;
  using VXAPIDataRequest = HandleDataRequestHelperDataRequestVXAPI;

  HandleDataRequestHelper() = default;  // not initialised yet: use the initialiser

  /// A new holder of `parentVc` without a data request, not starting on load.
  Ref<HandleDataRequestHelper> initWithParentVc(const Ref<VXViewController>& parentVc);
  /// Reads the holder of `parentVc` from its JSON (the envelope's
  /// "uniqueId" is required).
  virtual Ref<HandleDataRequestHelper> initWithJSONDictionaryParentVc(const Ref<NSDictionary>& jsonDictionary,
                                                                      const Ref<VXViewController>& parentVc);
  static Ref<HandleDataRequestHelper> helperWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                               const Ref<VXViewController>& parentVc);
  id init() override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, the kind's keys, the bindings, the backend's conditions
  /// and "autoStartRequestWhenViewDidLoad", over the keys read that the
  /// holder does not write itself.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const Ref<DataRequest>& dataRequest() const { return dataRequest_; }
  /// Replaces the data request, and with it every binding.
  void setDataRequest(Ref<DataRequest> dataRequest);
  /// Replaces the data request by the REST kind of `apiRequest`; a holder
  /// without a screen is a broken invariant.
  void setVXAPIRequest(const Ref<VXAPIRequest>& apiRequest);
  Ref<VXViewController> parentVc() const { return parentVc_.lock(); }
  void setParentVc(const Ref<VXViewController>& parentVc) { parentVc_ = parentVc; }
  bool autoStartRequestWhenViewDidLoad() const { return autoStartRequestWhenViewDidLoad_; }
  void setAutoStartRequestWhenViewDidLoad(bool autoStart);

  /// Starts a run of the data request; nothing without one.
  virtual void startRequest();
  /// startRequest when the request starts on load; otherwise nothing.
  void startRequestIfAutoStartRequestWhenViewDidLoads();
  /// The data request's answer; false without one.
  bool isFullyImplemented() const;

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d);

 private:
  /// The data request the JSON's "type" names, or none (logged).
  /// Why the JSON's "type" gives no data request; none when it gives one
  /// or names no kind.
  std::optional<std::string> readDataRequest(const Ref<NSDictionary>& jsonDictionary);
  void bindFromJSON(const NSDictionary& json);
  bool adoptsBackendArchive() const;

  Ref<DataRequest> dataRequest_;
  WeakRef<VXViewController> parentVc_;
  bool autoStartRequestWhenViewDidLoad_ = false;
  Ref<NSDictionary> archive_;              // as read; none for a holder made in code
  bool keepsArchivedRequestKeys_ = false;  // no data request could be read: its keys go back as read
  id unreadAutoStartValue_;                // an archived flag that is not a boolean
};
