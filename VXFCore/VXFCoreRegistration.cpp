#include "VXFCoreRegistration.h"

#include "Helpers/VXModelDataBinderHelper/DataBindingRegistration.h"
#include "Models/ApplicationInfo/ApplicationResourcesRegistration.h"
#include "Models/EventAction/EventAction.h"
#include "Models/Invocations/FunctionsRegistration.h"
#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "Models/Invocations/VXMethodInvocationRegistration.h"
#include "Models/Values/ValueClassesRegistration.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXModel/VXModelRegistration.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXViewController/KeyboardShowHelper.h"
#include "Models/VXViewController/SeguesRegistration.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXViewController+WebPanels.h"
#include "Models/VXViews/VXLabel/VXLabel.h"
#include "Models/VXViews/VXViewsRegistration.h"
#include "PlatformRegistration.h"

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    registerVXObjectClasses();
    registerVXApplicationClasses();
    registerVXFCoreMethodDescriptors();
    registerVXModelClasses();
    registerVXFCoreFunctions();
    registerVXFCoreMethodInvocations();
    registerVXFCoreValueClasses();
    registerApplicationResourcesClasses();
    registerVXViewClasses();
    VXLabel::registerRuntimeInterface();
    KeyboardShowHelper::registerRuntimeInterface();
    registerDataBindingClasses();
    registerEventActionClasses();
    registerVXViewControllerClasses();
    registerVXViewControllerWebPanels();
    registerVXCellClasses();
    registerSegueClasses();
    return true;
  }();
  (void)done;
}
