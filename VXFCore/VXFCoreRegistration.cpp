#include "VXFCoreRegistration.h"

#include "Helpers/VXModelDataBinderHelper/DataBindingRegistration.h"
#include "Models/ApplicationInfo/ApplicationResourcesRegistration.h"
#include "Models/EventAction/EventAction.h"
#include "Models/Invocations/FunctionsRegistration.h"
#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "Models/Invocations/VXMethodInvocationRegistration.h"
#include "Models/Values/ValueClassesRegistration.h"
#include "Models/VXCell/VXCell.h"
#include "Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXModel/VXModelRegistration.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXViewController/KeyboardShowHelper.h"
#include "Models/VXViewController/VXNavigationController.h"
#include "Models/VXViewController/VXSegue.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarController.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXViewController+WebPanels.h"
#include "Models/VXViewController/VXWindow.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViews/VXLabel/VXLabel.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/UIMasterCollectionViewCell.h"
#include "Models/VXViews/UIMasterTableViewCell.h"
#include "Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "Models/VXViews/VXTappableView/UITappableView.h"
#include "Models/VXViews/VXTappableView/VXTappableView.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"
#include "Models/Invocations/VXClassDeclaration.h"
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
    objc::declareClasses<VXView, VXLayoutConstraint, VXPinConstraint, UILabelCustom, VXLabel, VXControl,
                         UITappableView, VXTappableView, VXViewWithRefreshControlEventActionsFireDelegate>();
    VXViewCurrentValueDescription::protocol();
    VXViewUpdateFromVXVariableProtocol::protocol();
    VXViewWithRefreshControlEventActionsProtocol::protocol();
    objc::declareClasses<KeyboardShowHelper>();
    registerDataBindingClasses();
    registerEventActionClasses();
    objc::declareClasses<VXViewController, UIFunctionsObserverViewController, VXWindow, VXNavigationController>();
    HandleDataRequestHelper::registerRuntimeInterface();
    objc::declareClasses<VXViewControllerWebPanels, VXCell, UIMasterTableViewCell, UIMasterCollectionViewCell,
                         VXTabBarSegueInfo, VXTabBarItem, VXTabBarController, VXSegue>();
    return true;
  }();
  (void)done;
}
