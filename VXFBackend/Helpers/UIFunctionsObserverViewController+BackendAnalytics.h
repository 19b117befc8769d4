#pragma once
// The backend's category of the screens' view controller: it adopts the
// core's "UIFunctionsObserverViewControllerBackendAnalyticsHelperProtocol",
// so each screen's event (the "screen_view" event a screen logs when it
// appears) reaches the analytics service, in the live mode only
// (BackendAnalyticsHelper); otherwise nothing happens.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class UIFunctionsObserverViewController;

struct UIFunctionsObserverViewControllerBackendAnalytics {
  static void logEvent(UIFunctionsObserverViewController& controller, const std::string& name,
                       const Ref<NSDictionary>& parameters);

  static void declareRuntimeFace(objc::ClassDeclaration<UIFunctionsObserverViewController>& d);
};
