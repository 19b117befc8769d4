#include "VXFCoreRegistration.h"

#include "Helpers/VXModelDataBinderHelper/DataBindingRegistration.h"
#include "Models/ApplicationInfo/ApplicationResourcesRegistration.h"
#include "Models/EventAction/EventAction.h"
#include "Models/EventAction/EventActionFunctionInvocation.h"
#include "Models/EventAction/EventActionHandleDataRequestHelperStart.h"
#include "Models/EventAction/EventActionMethodInvocation.h"
#include "Models/EventAction/EventActionParameter.h"
#include "Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"
#include "Models/EventAction/EventActionSeguePerform.h"
#include "Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "Models/Invocations/AvailableMethodsHelper.h"
#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "Models/Invocations/VXConditionalInvocation.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXForInvocation.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXFunctionParameter.h"
#include "Models/Invocations/VXIfInvocation.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/Invocations/VXMethodInvocationPerformer.h"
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
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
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
    objc::declareClasses<VXMethodArgument, VXMethod, VXFunctionParameter>();
    registerVXFCoreMethodDescriptors();
    registerVXModelClasses();
    objc::declareClasses<VXInvocation, VXEvaluatedFunctionInvocationParameters, VXFunctionInterface, VXFunction,
                         VXFunctionInvocation, VXConditionalInvocation, VXIfInvocation, VXForInvocation,
                         AvailableMethodsHelper, EventActionParameterBlockMethodArgumentHandleValueHelper>();
    objc::declareClasses<VXMethodInvocationPerformer, VXMethodInvocation, VXBlockMethodArgument,
                         VXBlockMethodArgumentMaker, VXInvocationReplaceVXObjectPlaceholder, NSArrayVXFCore,
                         NSDictionaryVXFCore>();
    registerVXFCoreValueClasses();
    registerApplicationResourcesClasses();
    objc::declareClasses<VXView, VXLayoutConstraint, VXPinConstraint, UILabelCustom, VXLabel, VXControl,
                         UITappableView, VXTappableView, VXViewWithRefreshControlEventActionsFireDelegate>();
    VXViewCurrentValueDescription::protocol();
    VXViewUpdateFromVXVariableProtocol::protocol();
    VXViewWithRefreshControlEventActionsProtocol::protocol();
    KeyboardShowHelper::registerRuntimeInterface();
    registerDataBindingClasses();
    objc::declareClasses<EventAction, EventActionParameter, EventActionMethodInvocation, EventActionFunctionInvocation,
                         EventActionHandleDataRequestHelperStart, EventActionSeguePerform,
                         EventActionUpdateVXVariableValue>();
    registerVXViewControllerClasses();
    registerVXViewControllerWebPanels();
    registerVXCellClasses();
    registerSegueClasses();
    return true;
  }();
  (void)done;
}
