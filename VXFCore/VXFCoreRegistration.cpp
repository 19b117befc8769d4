#include "Models/API/SelectParameterTypeDTO+VXAPIResponseParameter.h"
#include "Models/API/APIDataResponse.h"
#include "Models/API/VXAPI.h"
#include "Models/API/VXAPICall.h"
#include "Models/API/VXAPIRequest.h"
#include "Models/API/VXAPIRequestParameter.h"
#include "Models/API/VXAPIResponse.h"
#include "Models/API/VXAPIResponseParameter.h"
#include "Models/API/VXAPIServer.h"
#include "VXFCoreRegistration.h"

#include "Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "Helpers/ArchiveHelper/ArchiveHelper.h"
#include "Helpers/ClassObjects/CoreClassNames.h"
#include "Helpers/Singletons/SingletonsHelper.h"
#include "Helpers/UserDefaults/VXUserDefaults.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "Models/CustomFonts/CustomFontsHelper.h"
#include "Models/EventAction/EventAction.h"
#include "Models/EventAction/EventActionFunctionInvocation.h"
#include "Models/EventAction/EventActionHandleDataRequestHelperStart.h"
#include "Models/EventAction/EventActionMethodInvocation.h"
#include "Models/EventAction/EventActionParameter.h"
#include "Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"
#include "Models/EventAction/EventActionSeguePerform.h"
#include "Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"
#include "Models/AutomatedArrayDatasource/PickerViewAutomatedArrayDatasource.h"
#include "Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "Models/ImageAssets/VXImageAsset.h"
#include "Models/Invocations/AvailableMethodsHelper.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Invocations/VXConditionalInvocation.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXForInvocation.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXFunctionParameter.h"
#include "Models/Invocations/VXIfInvocation.h"
#include "Models/Invocations/VXInvocation.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/Invocations/VXMethodInvocationPerformer.h"
#include "Models/Tags/VXTag.h"
#include "Models/Tags/VXTagsManager.h"
#include "Models/VXApplication/ApplicationArgumentMethods.h"
#include "Models/VXApplication/VXAppDelegate.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "Models/VXModel/Callbacks/VXModel+CollectionViewCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+MapViewCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+PickerViewCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+ScrollViewCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+SearchBarCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+TableViewCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+TextInputCallbacks.h"
#include "Models/VXModel/Callbacks/VXModel+WebViewCallbacks.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"
#include "Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Log.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXModel/VXModelHooks.h"
#include "Models/VXModel/VXModelJSONMapper.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXObject/VXObjectPlaceholder.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXVariable/VXVariable.h"
#include "Models/VXViewController/KeyboardShowHelper.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViewController/VXNavigationController.h"
#include "Models/VXViewController/VXSegue.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarController.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "Models/VXViewController/VXViewController+WebPanels.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXWindow.h"
#include "Models/VXViews/VXView/ObjectUniqueIdIndexer+GetVXView.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/UIMasterCollectionViewCell.h"
#include "Models/VXViews/UIMasterTableViewCell.h"
#include "Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "Models/VXViews/VXBlurView/VXBlurView.h"
#include "Models/VXViews/VXButton/VXButton.h"
#include "Models/VXViews/VXDatePicker/VXDatePicker.h"
#include "Models/VXViews/VXImageView/VXImageView.h"
#include "Models/VXViews/VXLabel/VXLabel.h"
#include "Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "Models/VXViews/VXMapView/VXMapView.h"
#include "Models/VXViews/VXPageControl/VXPageControl.h"
#include "Models/VXViews/VXPickerView/VXPickerView.h"
#include "Models/VXViews/VXScrollView/VXScrollView.h"
#include "Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"
#include "Models/VXViews/VXStackView/VXStackView.h"
#include "Models/VXViews/VXSwitch/VXSwitch.h"
#include "Models/VXViews/VXTableView/VXTableView.h"
#include "Models/VXViews/VXTappableView/UITappableView.h"
#include "Models/VXViews/VXTextField/VXTextField.h"
#include "Models/VXViews/VXTextView/VXTextView.h"
#include "Models/VXViews/VXTappableView/VXTappableView.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"
#include "Models/VXViews/VXWebView/VXWebView.h"
#include "Models/Values/BooleanNumber.h"
#include "Models/Values/IntNumber.h"
#include "Models/Values/NSDateOnly.h"
#include "Models/Values/NSMutableArray+VXFCore.h"
#include "Models/Values/NSNull+VXFCore.h"
#include "Models/Values/NSNumber+Methods.h"
#include "Models/Values/SelectParameterTypeDTO.h"
#include "Models/Values/UIColor+VXFCore.h"
#include "Models/Values/UIFont+VXFCore.h"
#include "Models/Values/UIImage+VXFCore.h"
#include "PlatformRegistration.h"
#include "Runtime/Errors.h"
#include "UIKit/UIKitReports.h"

namespace {

/// The hooks through which descriptors, statements and models reach the
/// classes built on them. Set here rather than by those classes'
/// declarations, which run only when each class is first used.
void installHooks() {
  VXInvocation::jsonReader = &VXInvocation::invocation;
  // A descriptor read from JSON with a "blockFuncInterface" dictionary is a
  // block descriptor, always nullable.
  VXMethodArgument::blockMethodArgumentReader = [](const Ref<NSDictionary>& blockFuncInterface,
                                                   const VXMethodArgument::Name& name) -> Ref<VXMethodArgument> {
    auto interface =
        cast<VXFunctionInterface>(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(blockFuncInterface));
    return VXBlockMethodArgument::blockMethodArgument(std::move(interface), true, name);
  };
  VXModelHooks& hooks = VXModelHooks::shared();
  // The models make function interfaces and run their user functions
  // through these.
  hooks.makeFunctionInterface = [](ObjCClass* objectClass, const std::string& functionName,
                                   const VXFunctionInterface::Arguments& arguments,
                                   const Ref<VXMethodArgument>& returnArgument) -> id {
    return VXFunctionInterface::interfaceWithClass(objectClass, functionName, arguments, returnArgument);
  };
  hooks.invokeFunction = [](const Ref<VXModel>& object, const Ref<VXObject>& function, const id& argument) {
    auto userFunction = cast<VXFunction>(function);
    if (!userFunction) fatalError("Only a VXFunction can be run, not " + (function ? function->className() : "none"));
    VXFunctionInvocation::functionInvocationWithObjectAndArgument(object, std::move(userFunction), argument)->invoke();
  };
}

}  // namespace

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    objc::declareClasses<VXObject, VXObjectPlaceholder>();
    objc::declareClasses<ArchiveHelper, ArchivedGeneralObjectsIndexer, ArchivedVXViewControllersIndexer,
                         ArchivedVXFunctionsIndexer, ArchivedVXModelsIndexer, ArchivedVXProtocolsIndexer,
                         ArchivedVXImageAssetsIndexer, ArchivedVXSeguesIndexer, ArchivedVXCellsIndexer,
                         ArchivedAPIServersIndexer, ArchivedAPIRequestsIndexer, ArchivedAPIsIndexer,
                         ArchivedVXTagsIndexer, ArchivedMergedVXObjectsIndexer, VXApplication, VXAppDelegate>();
    objc::declareClasses<VXMethodArgument, VXMethod, VXFunctionParameter>();
    objc::declareClasses<SelectParameterTypeDTO, NSNumberVXFCore, IntNumber, BooleanNumber>();
    objc::declareClasses<SelectParameterTypeDTOResponseParameterMethods>();
    objc::declareClasses<VXModel, ObjectUniqueIdIndexer, VXVariable, VXModelJSONMapper>();
    objc::declareClasses<ObjectUniqueIdIndexerVXViewMethods>();
    objc::declareClasses<VXModelTableViewCallbacks, VXModelCollectionViewCallbacks, VXModelPickerViewCallbacks,
                         VXModelScrollViewCallbacks, VXModelTextInputCallbacks, VXModelSearchBarCallbacks,
                         VXModelWebViewCallbacks, VXModelMapViewCallbacks>();
    objc::declareClasses<VXInvocation, VXEvaluatedFunctionInvocationParameters, VXFunctionInterface, VXFunction,
                         VXFunctionInvocation, VXConditionalInvocation, VXIfInvocation, VXForInvocation,
                         AvailableMethodsHelper, EventActionParameterBlockMethodArgumentHandleValueHelper>();
    objc::declareClasses<VXMethodInvocationPerformer, VXMethodInvocation, VXBlockMethodArgument,
                         VXBlockMethodArgumentMaker, VXInvocationReplaceVXObjectPlaceholder, NSArrayVXFCore,
                         NSDictionaryVXFCore>();
    objc::declareClasses<VXSize, NSDateOnly, NSMutableArrayVXFCore, NSNullVXFCore, UIColorVXFCore, UIFontVXFCore,
                         UIImageVXFCore>();
    objc::declareClasses<ApplicationsManagerPath, ApplicationInfoHelper, VXImageAsset, VXProtocol, CustomFontsHelper,
                         VXTag, VXTagsManager>();
    objc::declareClasses<ArchivedMergedVXObjectsIndexerApplicationMethods, CustomFontsHelperApplicationMethods,
                         VXTagsManagerApplicationMethods, VXImageAssetApplicationMethods>();
    objc::declareClasses<VXView, VXLayoutConstraint, VXPinConstraint, UILabelCustom, VXLabel, VXControl,
                         VXButton, UITappableView, VXTappableView, VXViewWithRefreshControlEventActionsFireDelegate>();
    objc::declareClasses<VXSwitch, VXSegmentedControl, VXPageControl, VXDatePicker, VXTextField, VXTextView,
                         VXSearchBar, VXTextFieldDelegateProtocol, VXTextViewDelegateProtocol,
                         VXSearchBarDelegateProtocol>();
    objc::declareClasses<VXActivityIndicatorView, VXBlurView, VXImageView, VXStackView, VXWebView,
                         VXWebViewDelegateProtocol, VXLocationCoordinate2D, VXMapView, VXMapViewDelegateProtocol,
                         VXAnnotationProtocol>();
    VXViewCurrentValueDescription::protocol();
    VXViewUpdateFromVXVariableProtocol::protocol();
    VXViewWithRefreshControlEventActionsProtocol::protocol();
    objc::declareClasses<KeyboardShowHelper>();
    objc::declareClasses<VXModelDataBinderHelper, VXUserDefaults, SingletonsHelper>();
    objc::declareClasses<EventAction, EventActionParameter, EventActionMethodInvocation, EventActionFunctionInvocation,
                         EventActionHandleDataRequestHelperStart, EventActionSeguePerform,
                         EventActionUpdateVXVariableValue>();
    objc::declareClasses<APIDataResponse, VXAPIServer, VXAPIRequestParameter, VXAPIResponseParameter, VXAPIResponse,
                         VXAPIRequest, VXAPI, VXAPICall>();
    objc::declareClasses<VXViewController, UIFunctionsObserverViewController, VXWindow, VXNavigationController,
                         HandleDataRequestHelperRequestParameter, HandleDataRequestHelperResponseParameter,
                         HandleDataRequestHelperResponse, HandleDataRequestHelperDataRequest,
                         HandleDataRequestHelperDataRequestVXAPI, HandleDataRequestHelper>();
    objc::declareClasses<VXViewControllerWebPanels, VXCell, UIMasterTableViewCell, UIMasterCollectionViewCell,
                         VXTabBarSegueInfo, VXTabBarItem, VXTabBarController, VXSegue>();
    objc::declareClasses<VXScrollView, VXTableView, AutomatedArrayDatasource, TableViewAutomatedArrayDatasource,
                         AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate, VXTableViewDatasourceProtocol,
                         VXTableViewDelegateProtocol, VXScrollViewDelegateProtocol,
                         VXImagePickerControllerDelegate, VXModelImagePickerCallbacks>();
    objc::declareClasses<VXCollectionView, CollectionViewAutomatedArrayDatasource, VXCollectionViewDatasourceProtocol,
                         VXCollectionViewDelegateProtocol, VXCollectionViewDelegateFlowLayout>();
    objc::declareClasses<VXPickerView, PickerViewAutomatedArrayDatasource, VXPickerViewDatasourceProtocol,
                         VXPickerViewDelegateProtocol>();
    AutomatedArrayVXViewWithSelectItemEventActionsProtocol::protocol();
    VXFoundationProtocols::install();
    installHooks();
    objc::requireRegisteredClasses("VXFCore", CoreClassNames::registered);
    // What the UIKit views ignore of a user function's values is the app's error.
    UIKitReports::setListener([](const std::string& message) { VXFLog::log()->error(message); });
    return true;
  }();
  (void)done;
}
