#pragma once
// The base of every kind of data request (HandleDataRequestHelper::DataRequest):
// its inputs (request parameters), its possible outcomes (responses), the
// kind's own settings, and a progress overlay on the screen while a run
// goes on. A run is startRequest (the overlay shows), the kind's work, then
// exactly one end: handleFinishedResponse with the outcome's name and values,
// or endRequestWithFailure when the run cannot finish. Either hides the
// overlay, so every run leaves the overlay count where it found it.
//
// Applying an outcome: the response of that name writes each value to its
// bound target, then fires its event actions with all the values; a failed
// response with no bound value and no event action, given an "error" text,
// shows the "Error" alert 100 ms later on the main queue.
//
// Owned by its holder; refers to its screen weakly.
//
// Runtime: "VXFCore.HandleDataRequestHelper.DataRequest", with no messages of
// its own.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class HandleDataRequestHelperRequestParameter;
class HandleDataRequestHelperResponse;
class NSDictionary;
class UIAlertController;
class UIViewController;
class VXViewController;

class HandleDataRequestHelperDataRequest : public NSObject {
  VX_OBJECT_NAMED(HandleDataRequestHelperDataRequest, NSObject, "VXFCore.HandleDataRequestHelper.DataRequest")
 public:
  /// The kinds; raw texts "api" and "vxBackend".
  enum class DataRequestType { api, vxBackend };
  static std::optional<DataRequestType> dataRequestTypeFromRawValue(std::string_view rawValue);
  static std::string_view rawValue(DataRequestType type);

  using RequestParameters = std::vector<Ref<HandleDataRequestHelperRequestParameter>>;
  using Responses = std::vector<Ref<HandleDataRequestHelperResponse>>;

  HandleDataRequestHelperDataRequest() = default;  // not initialised yet: use an initialiser

  /// The designated initialiser of every kind; the overlay shows by default.
  virtual Ref<HandleDataRequestHelperDataRequest> initWithType(DataRequestType type, bool isAsync,
                                                               RequestParameters requestParameters, Responses responses,
                                                               Ref<NSDictionary> extraInfoDict,
                                                               const Ref<VXViewController>& parentVc);

  DataRequestType type() const { return type_; }
  bool isAsync() const { return isAsync_; }
  const RequestParameters& requestParameters() const { return requestParameters_; }
  const Responses& responses() const { return responses_; }
  const Ref<NSDictionary>& extraInfoDict() const { return extraInfoDict_; }
  bool autoShowInProgressSpinner() const { return autoShowInProgressSpinner_; }
  void setAutoShowInProgressSpinner(bool show) { autoShowInProgressSpinner_ = show; }
  Ref<VXViewController> parentVc() const { return parentVc_.lock(); }
  void setParentVc(const Ref<VXViewController>& parentVc) { parentVc_ = parentVc; }

  /// Begins a run: shows the overlay (when it shows). A kind calls this
  /// first, then starts its work.
  virtual void startRequest();
  /// Ends a run with its outcome (see above).
  virtual void handleFinishedResponse(const std::string& responseName, const Ref<NSDictionary>& responseValues);
  /// Ends a run that cannot finish: hides the overlay and logs why.
  virtual void endRequestWithFailure(const std::string& reason);
  /// Every required request parameter is bound.
  virtual bool isFullyImplemented() const;

  /// Presents an alert with one "OK" action on the screen's controller,
  /// 100 ms later on the main queue; the pending presentation keeps the
  /// screen and the alert. Nothing when the screen has no controller then.
  static void presentAlertLater(const Ref<VXViewController>& screen, const std::string& title,
                                const std::string& message);
  /// Presents the alert on the screen's controller 100 ms later on the
  /// main queue; when the screen has no controller then, logs it and runs
  /// `notShown` (when given).
  static void presentAlertLater(const Ref<VXViewController>& screen, const Ref<UIAlertController>& alert,
                                std::function<void()> notShown = {});

 protected:
  /// Hides one overlay of the screen (when it shows).
  void hideProgressOverlay() const;

 private:
  DataRequestType type_ = DataRequestType::api;
  bool isAsync_ = false;
  RequestParameters requestParameters_;
  Responses responses_;
  Ref<NSDictionary> extraInfoDict_;
  bool autoShowInProgressSpinner_ = true;
  WeakRef<VXViewController> parentVc_;
};
