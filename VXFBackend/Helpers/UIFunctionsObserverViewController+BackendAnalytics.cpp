/*
 * Forwards a screen controller's logEvent:parameters: to the analytics service only while
 * BackendAnalyticsHelper reports the live mode, and binds that method, with the protocol it
 * answers, on the controller's runtime class.
 */
#include "VXFBackend/Helpers/UIFunctionsObserverViewController+BackendAnalytics.h"

#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"

void UIFunctionsObserverViewControllerBackendAnalytics::logEvent(UIFunctionsObserverViewController&,
                                                                 const std::string& name,
                                                                 const Ref<NSDictionary>& parameters) {
  // Outside the live mode the event is dropped, and the caller is told nothing either way.
  if (!BackendAnalyticsHelper::isLive()) return;
  FIRAnalytics::logEventWithNameParameters(name, parameters);
}

void UIFunctionsObserverViewControllerBackendAnalytics::declareRuntimeFace(
    objc::ClassDeclaration<UIFunctionsObserverViewController>& d) {
  d.adopts("UIFunctionsObserverViewControllerBackendAnalyticsHelperProtocol");
  d.method("logEvent:parameters:", &UIFunctionsObserverViewControllerBackendAnalytics::logEvent);
}
