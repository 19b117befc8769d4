/*
 * Implements the shared run of a data request. startRequest shows a progress overlay over the
 * screen controller's view, and a run ends through endRequestWithFailure or
 * handleFinishedResponse, both of which hide that overlay again. handleFinishedResponse finds the
 * response by display name, writes each response value to its bound target, then fires the
 * response's event actions with the values, and shows an "Error" alert only when nothing else
 * would show the outcome. Alerts are presented on the main queue after a short delay, on whatever
 * controller the screen has at that moment. The screen is held weakly, so each step checks that it
 * is still there.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequest.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/ProgressOverlay.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIViewController.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

namespace {

// Indexed by the enum's underlying value, so this order must match DataRequestType's declaration
// order: api is 0 and vxBackend is 1. A new kind needs its raw text at the same position.
constexpr std::string_view kTypeRawValues[] = {"api", "vxBackend"};
// The delay before an alert is presented, in seconds (100 ms).
constexpr double kAlertDelay = 0.1;

/// The view the screen's overlay shows over: its controller's view, or none
/// while the screen has no controller.
Ref<UIView> overlayView(const Ref<VXViewController>& screen) {
  // Either the screen or its stored controller may be gone; either case gives a null view, which
  // is passed on to the overlay calls as it is.
  Ref<UIViewController> controller = screen ? screen->storedViewController() : nullptr;
  return controller ? controller->view() : nullptr;
}

}  // namespace

std::optional<HandleDataRequestHelperDataRequest::DataRequestType>
HandleDataRequestHelperDataRequest::dataRequestTypeFromRawValue(std::string_view rawValue) {
  // Linear search over the raw texts, where the index of the match is the enum value: "vxBackend"
  // matches at 1 and gives DataRequestType::vxBackend. Matching is exact and case-sensitive, and
  // any other text gives nullopt.
  for (size_t i = 0; i < std::size(kTypeRawValues); ++i)
    if (kTypeRawValues[i] == rawValue) return static_cast<DataRequestType>(i);
  return std::nullopt;
}

std::string_view HandleDataRequestHelperDataRequest::rawValue(DataRequestType type) {
  // Precondition: type is a declared enumerator, because its value indexes kTypeRawValues
  // directly.
  return kTypeRawValues[static_cast<size_t>(type)];
}

Ref<HandleDataRequestHelperDataRequest> HandleDataRequestHelperDataRequest::initWithType(
    DataRequestType type, bool isAsync, RequestParameters requestParameters, Responses responses,
    Ref<NSDictionary> extraInfoDict, const Ref<VXViewController>& parentVc) {
  type_ = type;
  isAsync_ = isAsync;
  requestParameters_ = std::move(requestParameters);
  responses_ = std::move(responses);
  // A null extra-info dictionary is replaced by an empty one, so extraInfoDict() is non-null after
  // initialisation and readers dereference it freely.
  extraInfoDict_ = extraInfoDict ? std::move(extraInfoDict) : std::make_shared<NSDictionary>();
  // Set back to true on each initialisation, even if a caller changed it on this object before.
  autoShowInProgressSpinner_ = true;
  // Kept weakly; parentVc() locks it and answers null once the screen has been released.
  parentVc_ = parentVc;
  return selfRef();
}

void HandleDataRequestHelperDataRequest::startRequest() {
  // hideProgressOverlay checks the same flag, so changing the flag during a run leaves a show
  // without its hide or a hide without its show.
  if (autoShowInProgressSpinner_) ProgressOverlay::show(overlayView(parentVc()), true);
}

void HandleDataRequestHelperDataRequest::hideProgressOverlay() const {
  if (autoShowInProgressSpinner_) ProgressOverlay::hide(overlayView(parentVc()), true);
}

void HandleDataRequestHelperDataRequest::endRequestWithFailure(const std::string& reason) {
  // Hidden before logging, so the overlay goes away even when the run never reached the network.
  hideProgressOverlay();
  VXFLog::log()->error(reason);
  // Nothing answers a request that was never sent: the reason is all there
  // is to see of it.
  std::fprintf(stderr, "%s\n", reason.c_str());
}

void HandleDataRequestHelperDataRequest::handleFinishedResponse(const std::string& responseName,
                                                                const Ref<NSDictionary>& responseValues) {
  // Hidden first, so the overlay goes away even when the screen is gone, no response matches or a
  // value fails below.
  hideProgressOverlay();
  Ref<VXViewController> screen = parentVc();
  // Without the screen there is nothing to write values to, and the outcome is dropped.
  if (!screen) return;
  // Takes the first response whose display name equals responseName, so a later duplicate name is
  // never used. An unknown name ends the run silently.
  auto found = std::find_if(responses_.begin(), responses_.end(),
                            [&](const auto& response) { return response->displayName() == responseName; });
  if (found == responses_.end()) return;
  const Ref<HandleDataRequestHelperResponse> response = *found;
  // Null values become an empty dictionary, so each lookup below gives none instead of
  // dereferencing null.
  const Ref<NSDictionary> values = responseValues ? responseValues : std::make_shared<NSDictionary>();

  // Every response value is taken, whatever taking one before it did (a
  // variable's "didSet " function that failed); such a failure then goes
  // on, and the response's event actions, later statements of its run, do
  // not run.
  bool anyBound = false;
  FirstFailure failure;
  for (const auto& parameter : response->responseParameters()) {
    // anyBound records whether any response parameter has a binding, read before its value is
    // handled. It only gates the fallback alert at the end.
    anyBound = anyBound || parameter->getCurrentBindableValuePlaceholder().has_value();
    failure.run([&] {
      const FailureInjection::NativePlace place(
          "a data request's response: a value put into the screen's variable, function or view");
      // The value is looked up by the response parameter's display name; a missing key hands none
      // to handleValue.
      parameter->handleValue(values->objectForKey(parameter->displayName()), screen);
    });
  }
  // When a failure was kept, control leaves here, and neither the event actions nor the fallback
  // alert run.
  failure.rethrow();
  {
    const FailureInjection::NativePlace place("a data request's response: its event actions");
    // The actions receive the whole values dictionary, including keys that no parameter took.
    EventAction::fireEventActions(response->eventActions(), screen,
                                  EventAction::ExtraFireValues(EventAction::ResponseValues{values}));
  }

  // Only a string "error" counts; cast gives null for a value of any other class.
  auto error = cast<NSString>(values->objectForKey("error"));
  // For example, a response with isSuccess false, no bound parameter, no event action and values
  // {"error": "Timeout"} shows "Error" / "Timeout". If any one of these conditions fails, no alert
  // shows.
  if (!response->isSuccess() && !anyBound && error && response->eventActions().empty())
    presentAlertLater(screen, "Error", error->UTF8String());
}

// Unbound optional parameters do not count against it; one required parameter without a binding
// makes it false. An empty list gives true.
bool HandleDataRequestHelperDataRequest::isFullyImplemented() const {
  return std::none_of(requestParameters_.begin(), requestParameters_.end(), [](const auto& parameter) {
    return parameter->isRequired() && !parameter->getCurrentBindableValuePlaceholder();
  });
}

void HandleDataRequestHelperDataRequest::presentAlertLater(const Ref<VXViewController>& screen,
                                                           const std::string& title, const std::string& message) {
  Ref<UIAlertController> alert =
      UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
  // The only action has no handler. No notShown is passed on, so a screen without a controller
  // only logs.
  alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
  presentAlertLater(screen, alert);
}

void HandleDataRequestHelperDataRequest::presentAlertLater(const Ref<VXViewController>& screen,
                                                           const Ref<UIAlertController>& alert,
                                                           std::function<void()> notShown) {
  // The lambda holds the screen and the alert strongly until it runs. The controller is read when
  // the delay has passed, not now.
  DispatchQueue::main().asyncAfter(kAlertDelay, [screen, alert, notShown = std::move(notShown)] {
    Ref<UIViewController> controller = screen->storedViewController();
    // This happens, for example, when the controller was released during the wait.
    if (!controller) {
      VXFLog::log()->error("The alert \"" + alert->title() + "\" is not shown: the screen " + screen->uniqueId() +
                           " has no view controller");
      if (notShown) notShown();
      return;
    }
    controller->presentViewController(alert, true, nullptr);
  });
}
