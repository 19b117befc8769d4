/*
 * Registers the core with the object runtime once per process. The platform goes in first, then
 * the core's classes, categories, protocols and delegates in grouped declareClasses calls. After
 * them come the hooks that let descriptors, statements and models reach the classes built on them,
 * then a check against CoreClassNames::registered, and last a listener that logs UIKit reports as
 * errors. registerVXFCore keeps all of this inside the initialiser of a function-local static, so
 * any later call does nothing. The anonymous-namespace installHooks fills static and shared hook
 * slots with lambdas that build function interfaces and block descriptors and run user functions.
 */
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/SelectParameterTypeDTO+VXAPIResponseParameter.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/API/VXAPICall.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/API/VXAPIServer.h"

#include "Platform/PlatformRegistration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIKitReports.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/PickerViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/EventAction/EventActionHandleDataRequestHelperStart.h"
#include "VXFCore/Models/EventAction/EventActionMethodInvocation.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"
#include "VXFCore/Models/EventAction/EventActionSeguePerform.h"
#include "VXFCore/Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/AvailableMethodsHelper.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXConditionalInvocation.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodInvocationPerformer.h"
#include "VXFCore/Models/Tags/VXTag.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/ApplicationArgumentMethods.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+CollectionViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+MapViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+PickerViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+ScrollViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+SearchBarCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+TableViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+TextInputCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+WebViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelHooks.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/KeyboardShowHelper.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarController.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "VXFCore/Models/VXViewController/VXViewController+WebPanels.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViewController/VXWindow.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "VXFCore/Models/VXViews/VXBlurView/VXBlurView.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXDatePicker/VXDatePicker.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageViewBackendImageMethodProtocol.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "VXFCore/Models/VXViews/VXPageControl/VXPageControl.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"
#include "VXFCore/Models/VXViews/VXStackView/VXStackView.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFCore/Models/VXViews/VXTappableView/UITappableView.h"
#include "VXFCore/Models/VXViews/VXTappableView/VXTappableView.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/VXViews/VXView/ObjectUniqueIdIndexer+GetVXView.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/NSMutableArray+VXFCore.h"
#include "VXFCore/Models/Values/NSNull+VXFCore.h"
#include "VXFCore/Models/Values/NSNumber+Methods.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "VXFCore/Models/Values/UIImage+VXFCore.h"
#include "logging/Log.h"

namespace {

/// The hooks through which descriptors, statements and models reach the
/// classes built on them. Set here rather than by those classes'
/// declarations, which run only when each class is first used.
void installHooks() {
  // Points the statement reader at VXInvocation's own factory. Code that reads statements through
  // jsonReader reaches that factory only once registerVXFCore has run.
  VXInvocation::jsonReader = &VXInvocation::invocation;
  // A descriptor read from JSON with a "blockFuncInterface" dictionary is a
  // block descriptor, always nullable.
  VXMethodArgument::blockMethodArgumentReader = [](const Ref<NSDictionary>& blockFuncInterface,
                                                   const VXMethodArgument::Name& name) -> Ref<VXMethodArgument> {
    // initWithJSONDictionary returns an untyped object, so cast narrows it back to
    // VXFunctionInterface. If the result is not one, interface is null and is still passed on to
    // the block descriptor.
    auto interface =
        cast<VXFunctionInterface>(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(blockFuncInterface));
    // The descriptor keeps the name the reader was given, and the interface reference is moved in
    // rather than copied.
    return VXBlockMethodArgument::blockMethodArgument(std::move(interface), true, name);
  };
  // shared() gives one hooks object, so each assignment below replaces whatever lambda that slot
  // held before. The static guard in registerVXFCore keeps this to one time per process.
  VXModelHooks& hooks = VXModelHooks::shared();
  // The models make function interfaces and run their user functions
  // through these.
  hooks.makeFunctionInterface = [](ObjCClass* objectClass, const std::string& functionName,
                                   const VXFunctionInterface::Arguments& arguments,
                                   const Ref<VXMethodArgument>& returnArgument) -> id {
    // The result comes back as an untyped id, so whoever calls the hook has to cast it back to
    // VXFunctionInterface.
    return VXFunctionInterface::interfaceWithClass(objectClass, functionName, arguments, returnArgument);
  };
  // object is the model the function runs on, and argument is the single value handed to it.
  hooks.invokeFunction = [](const Ref<VXModel>& object, const Ref<VXObject>& function, const id& argument) {
    auto userFunction = cast<VXFunction>(function);
    // Anything that is not a VXFunction, a null function included, stops the program instead of
    // being skipped. The message names the class it got, or "none" when the function is null.
    if (!userFunction) fatalError("Only a VXFunction can be run, not " + (function ? function->className() : "none"));
    // The invocation is built and invoked in one expression and its result is dropped, so the hook
    // reports nothing back to the model.
    VXFunctionInvocation::functionInvocationWithObjectAndArgument(object, std::move(userFunction), argument)->invoke();
  };
}

}  // namespace

void registerVXFCore() {
  // C++ runs a function-local static's initialiser once and makes concurrent first callers wait
  // for it. If the lambda throws, the static stays uninitialised and the next call runs the whole
  // sequence again.
  static const bool done = [] {
    registerPlatform();
    // Declarations go in groups by area, and this pair comes before every other core class.
    objc::declareClasses<VXObject, VXObjectPlaceholder>();
    // The archive helper and one indexer per archived kind share this call with the application
    // and its delegate.
    objc::declareClasses<ArchiveHelper, ArchivedGeneralObjectsIndexer, ArchivedVXViewControllersIndexer,
                         ArchivedVXFunctionsIndexer, ArchivedVXModelsIndexer, ArchivedVXProtocolsIndexer,
                         ArchivedVXImageAssetsIndexer, ArchivedVXSeguesIndexer, ArchivedVXCellsIndexer,
                         ArchivedAPIServersIndexer, ArchivedAPIRequestsIndexer, ArchivedAPIsIndexer,
                         ArchivedVXTagsIndexer, ArchivedMergedVXObjectsIndexer, VXApplication, VXAppDelegate>();
    // Method argument descriptors and methods, with function parameters, go in before the value
    // classes and models that use them in their descriptions.
    objc::declareClasses<VXMethodArgument, VXMethod, VXFunctionParameter>();
    // Select-parameter DTOs and the number classes are declared here, and the DTO's
    // response-parameter methods follow in a call of their own.
    objc::declareClasses<SelectParameterTypeDTO, NSNumberVXFCore, IntNumber, BooleanNumber>();
    objc::declareClasses<SelectParameterTypeDTOResponseParameterMethods>();
    // Models, the unique-id indexer, variables and the JSON mapper. The indexer's view-lookup
    // methods follow in the next call.
    objc::declareClasses<VXModel, ObjectUniqueIdIndexer, VXVariable, VXModelJSONMapper>();
    objc::declareClasses<ObjectUniqueIdIndexerVXViewMethods>();
    // One callbacks class per kind of view the models answer for: table, collection, picker,
    // scroll, text input, search bar, web and map.
    objc::declareClasses<VXModelTableViewCallbacks, VXModelCollectionViewCallbacks, VXModelPickerViewCallbacks,
                         VXModelScrollViewCallbacks, VXModelTextInputCallbacks, VXModelSearchBarCallbacks,
                         VXModelWebViewCallbacks, VXModelMapViewCallbacks>();
    // The statement classes (functions, conditionals, if and for) with the helpers that list
    // available methods and handle block argument values.
    objc::declareClasses<VXInvocation, VXEvaluatedFunctionInvocationParameters, VXFunctionInterface, VXFunction,
                         VXFunctionInvocation, VXConditionalInvocation, VXIfInvocation, VXForInvocation,
                         AvailableMethodsHelper, EventActionParameterBlockMethodArgumentHandleValueHelper>();
    // Method performers, block arguments and the placeholder-replacing category and its array and
    // dictionary counterparts.
    objc::declareClasses<VXMethodInvocationPerformer, VXMethodInvocation, VXBlockMethodArgument,
                         VXBlockMethodArgumentMaker, VXInvocationReplaceVXObjectPlaceholder, NSArrayVXFCore,
                         NSDictionaryVXFCore>();
    // Sizes, date-only dates and the categories on lists, the null object, colours, fonts and
    // images.
    objc::declareClasses<VXSize, NSDateOnly, NSMutableArrayVXFCore, NSNullVXFCore, UIColorVXFCore, UIFontVXFCore,
                         UIImageVXFCore>();
    // Application paths and info, image assets, protocols, custom fonts and tags. Their
    // application-method classes are declared in the call after this one.
    objc::declareClasses<ApplicationsManagerPath, ApplicationInfoHelper, VXImageAsset, VXProtocol, CustomFontsHelper,
                         VXTag, VXTagsManager>();
    objc::declareClasses<ArchivedMergedVXObjectsIndexerApplicationMethods, CustomFontsHelperApplicationMethods,
                         VXTagsManagerApplicationMethods, VXImageAssetApplicationMethods>();
    // Base views, layout and pin constraints, labels, controls, buttons and tappable views, with
    // the refresh-control delegate.
    objc::declareClasses<VXView, VXLayoutConstraint, VXPinConstraint, UILabelCustom, VXLabel, VXControl, VXButton,
                         UITappableView, VXTappableView, VXViewWithRefreshControlEventActionsFireDelegate>();
    // Input views are declared alongside the delegate protocols of the text field, text view and
    // search bar.
    objc::declareClasses<VXSwitch, VXSegmentedControl, VXPageControl, VXDatePicker, VXTextField, VXTextView,
                         VXSearchBar, VXTextFieldDelegateProtocol, VXTextViewDelegateProtocol,
                         VXSearchBarDelegateProtocol>();
    // Activity, blur, image, stack, web and map views, with the web and map delegate protocols and
    // the annotation protocol.
    objc::declareClasses<VXActivityIndicatorView, VXBlurView, VXImageView, VXStackView, VXWebView,
                         VXWebViewDelegateProtocol, VXLocationCoordinate2D, VXMapView, VXMapViewDelegateProtocol,
                         VXAnnotationProtocol>();
    objc::declareClasses<VXImageViewBackendImageMethodProtocol>();
    // These three protocols are brought in by calling protocol() on each rather than through
    // declareClasses. The call is made for its effect, and its result is dropped.
    VXViewCurrentValueDescription::protocol();
    VXViewUpdateFromVXVariableProtocol::protocol();
    VXViewWithRefreshControlEventActionsProtocol::protocol();
    objc::declareClasses<KeyboardShowHelper>();
    // The data-binder helper, user defaults and the singletons helper.
    objc::declareClasses<VXModelDataBinderHelper, VXUserDefaults, SingletonsHelper>();
    // Event actions, their parameters and one class per kind of action: method or function
    // invocation, data request start, segue and variable update.
    objc::declareClasses<EventAction, EventActionParameter, EventActionMethodInvocation, EventActionFunctionInvocation,
                         EventActionHandleDataRequestHelperStart, EventActionSeguePerform,
                         EventActionUpdateVXVariableValue>();
    // API classes from the data response and server through to the call.
    objc::declareClasses<APIDataResponse, VXAPIServer, VXAPIRequestParameter, VXAPIResponseParameter, VXAPIResponse,
                         VXAPIRequest, VXAPI, VXAPICall>();
    // View controllers, window and navigation come in the same call as the data-request helper and
    // its request and response classes.
    objc::declareClasses<VXViewController, UIFunctionsObserverViewController, VXWindow, VXNavigationController,
                         HandleDataRequestHelperRequestParameter, HandleDataRequestHelperResponseParameter,
                         HandleDataRequestHelperResponse, HandleDataRequestHelperDataRequest,
                         HandleDataRequestHelperDataRequestVXAPI, HandleDataRequestHelper>();
    // Web-panel methods, cells, tab bar pieces and segues.
    objc::declareClasses<VXViewControllerWebPanels, VXCell, UIMasterTableViewCell, UIMasterCollectionViewCell,
                         VXTabBarSegueInfo, VXTabBarItem, VXTabBarController, VXSegue>();
    // Scroll and table views come with the array data source, its table form, the select-item
    // delegate, the table, scroll and image-picker protocols, and the models' image-picker
    // callbacks.
    objc::declareClasses<VXScrollView, VXTableView, AutomatedArrayDatasource, TableViewAutomatedArrayDatasource,
                         AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate, VXTableViewDatasourceProtocol,
                         VXTableViewDelegateProtocol, VXScrollViewDelegateProtocol, VXImagePickerControllerDelegate,
                         VXModelImagePickerCallbacks>();
    // The collection view and its array data source, with the data source, delegate and
    // flow-layout protocols.
    objc::declareClasses<VXCollectionView, CollectionViewAutomatedArrayDatasource, VXCollectionViewDatasourceProtocol,
                         VXCollectionViewDelegateProtocol, VXCollectionViewDelegateFlowLayout>();
    // The picker view and its array data source, with the data source and delegate protocols.
    objc::declareClasses<VXPickerView, PickerViewAutomatedArrayDatasource, VXPickerViewDatasourceProtocol,
                         VXPickerViewDelegateProtocol>();
    // Like the three protocols above, this one is made by calling protocol() on it.
    AutomatedArrayVXViewWithSelectItemEventActionsProtocol::protocol();
    // Runs once every view, model and delegate class above has been declared.
    VXFoundationProtocols::install();
    // The hooks are set after every declaration and before the class-name check.
    installHooks();
    // Handed the label "VXFCore" and the name list CoreClassNames::registered, and run only after
    // every declaration above.
    objc::requireRegisteredClasses("VXFCore", CoreClassNames::registered);
    // What the UIKit views ignore of a user function's values is the app's error.
    UIKitReports::setListener([](const std::string& message) { VXFLog::log()->error(message); });
    // The value only marks that the sequence ran, and nothing reads it except the void cast that
    // follows.
    return true;
  }();
  (void)done;
}
