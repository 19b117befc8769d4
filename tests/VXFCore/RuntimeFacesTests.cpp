// What classes show the runtime and what they keep off it: the empty UIKit
// view of the view classes that make their own (but the collection view,
// which makes its grid for the view base alone), the coordinate's
// initialiser and values, the builders of described methods that only
// "availableMethods" reaches, the view updates' requirements, the list
// views' array data sources and what other classes keep to C++.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "tests/RuntimeFaceTable.h"
#include "tests/VXFCore/TestSupport.h"

namespace RuntimeFacesTests {

namespace {

using namespace RuntimeFaceTable;

TEST(RuntimeFaces, EachClassShowsWhatItOffersAndKeepsTheRestOff) {
  // A view's update from a value and the support of a value's class: eight
  // view classes answer them as messages, the collection view and the
  // search bar from C++ only. The update from a variable and the support of
  // a variable are the protocol's own, never a message.
  const Selectors updateByMessage = {"updateUsingValue:", "isSupportingUpdateValueFromClass:isArray:"};
  const Selectors updateOfTheProtocol = {"updateUsingVXVariable:", "isSupportingUpdateValueFromVariable:"};
  const Selectors noUpdateMessage = joined(updateByMessage, updateOfTheProtocol);
  // The array data source operations, which the table and the picker answer
  // and the collection view keeps to C++, with its event-action lists.
  const Selectors arrayDatasource = {"automatedArrayDatasource",
                                     "setAutomatedArrayDatasource:", "hasEnabledAutomatedArrayDatasource",
                                     "disableAutomatedArrayDatasource", "canSupportArrayClass:"};
  const Selectors withCell = {"enableAutomatedArrayDatasourceWithVxCellUniqueId:",
                              "currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource"};
  const Selectors eventActionLists = {"selectItemEventActions",
                                      "setSelectItemEventActions:", "refreshControlEventActions",
                                      "setRefreshControlEventActions:"};
  expectRows({
      // The empty UIKit view is on the face of the classes that make their own.
      {"VXBlurView", {"emptyUIViewWithFrame:", "view"}, {}, {}, {}},
      // A label's text auto-adjust mode is for its own code.
      {"VXLabel",
       joined({"emptyUIViewWithFrame:", "textAlignment"}, updateByMessage),
       joined({"textAutoAdjustMode", "setTextAutoAdjustMode:"}, updateOfTheProtocol),
       {"method_getText"},
       {}},
      {"VXImageView",
       joined({"emptyUIViewWithFrame:", "imageAsset"}, updateByMessage),
       updateOfTheProtocol,
       {"method_getImageAsset"},
       {}},
      {"VXMapView", {"emptyUIViewWithFrame:"}, {}, {}, {}},
      // The collection view makes its own too, for the view base alone: its
      // face is its operations and property accessors.
      {"VXCollectionView",
       {"view",
        "getScrollDirectionRawValue",
        "setScrollDirectionWith:",
        "selectItemWithItem:section:animated:",
        "selectItemEASimpleWithItem:animated:",
        "initWithView:",
        "initWithFrame:",
        "initWithJSONDictionary:",
        "JSONDictionary",
        "setAllFoundationProtocolsTo:",
        "expectedVXFoundationProtocols",
        "addHandlersToFireEventActionsWithParentModel:",
        "collectionViewDatasource",
        "setCollectionViewDatasource:",
        "collectionViewDelegate",
        "setCollectionViewDelegate:",
        "minimumLineSpacing",
        "setMinimumLineSpacing:",
        "minimumInteritemSpacing",
        "setMinimumInteritemSpacing:"},
       joined(joined(joined({"emptyUIViewWithFrame:"}, arrayDatasource), joined(withCell, eventActionLists)),
              noUpdateMessage),
       {"availableMethods"},
       {}},
      {"VXTableView", joined(joined(arrayDatasource, withCell), updateByMessage), updateOfTheProtocol, {}, {}},
      {"VXPickerView",
       joined(joined(arrayDatasource, {"enableAutomatedArrayDatasource"}), updateByMessage),
       updateOfTheProtocol,
       {},
       {}},
      // The grid's array data source leaves the number of sections to UIKit.
      {"VXFCore.CollectionViewAutomatedArrayDatasource",
       {"collectionView:numberOfItemsInSection:", "collectionView:cellForItemAtIndexPath:"},
       {"numberOfSectionsInCollectionView:"},
       {},
       {}},
      // The web view's builders are reached through its list only.
      {"VXWebView",
       {"emptyUIViewWithFrame:", "loadURLRequestWith:", "setHardcodedURLFrom:"},
       {},
       {"availableMethods", "method_getAlpha"},  // the view's builders stay
       {"method_getURL", "method_loadURLEASimple", "method_setMinFontSize", "method_setHardcodedURLFromString"},
       ownBuilders},
      // Any model may be a map's annotation. It answers the scroll and search
      // bar callbacks it serves, no others.
      {"VXModel",
       {"coordinate", "title", "scrollViewDidScroll:", "searchBarSearchButtonClicked:"},
       {"scrollViewDidZoom:", "viewForZoomingInScrollView:", "scrollViewDidEndScrollingAnimation:",
        "scrollViewWillEndDragging:withVelocity:targetContentOffset:", "searchBar:selectedScopeButtonIndexDidChange:",
        "searchBar:shouldChangeTextInRange:replacementText:"},
       {},
       {}},
      // Classes that follow the name rule do not answer it.
      {"VXView",
       {"view"},
       joined({"emptyUIViewWithFrame:"}, noUpdateMessage),
       {"method_getAlpha", "availableMethods"},
       {}},
      {"VXButton",
       joined({"view"}, updateByMessage),
       joined({"emptyUIViewWithFrame:"}, updateOfTheProtocol),
       {"method_setTitleForState"},
       {}},
      {"VXSwitch", updateByMessage, joined({"emptyUIViewWithFrame:"}, updateOfTheProtocol), {"method_setOn"}, {}},
      {"VXTextView", updateByMessage, updateOfTheProtocol, {}, {}},
      {"VXTextField", updateByMessage, updateOfTheProtocol, {}, {}},
      {"VXActivityIndicatorView", {}, {"emptyUIViewWithFrame:"}, {"method_startAnimating"}, {}},
      {"VXSearchBar",
       {"view"},
       joined({"emptyUIViewWithFrame:"}, noUpdateMessage),
       {"availableMethods"},
       {"method_getPlaceholder", "method_setPlaceholder"},
       ownBuilders},
      {"VXViewController",
       {"presentWithViewController:", "startRequestOfHandleDataRequestHelperWithUniqueId:"},
       {"recommendedVXModelFunctionsProtocol"},
       {"availableMethods", "getTopVisibleVXViewController"},
       {"method_getTopVisibleVXViewController", "method_startRequestOfHandleDataRequestHelperWithUniqueId"},
       ownBuilders},
      // A constraint's last installation stays with the constraint.
      {"VXFCore.VXLayoutConstraint",
       {"firstViewUniqueId", "setPriority:", "applyNSLayoutConstraintIn:", "resetNSLayoutConstraintIfNeeded"},
       {"nsLayoutConstraint", "setNsLayoutConstraint:", "viewToAddNSLayoutConstraint",
        "setViewToAddNSLayoutConstraint:"},
       {"safeAreaLayoutGuideForView:"},
       {}},
      {"VXLocationCoordinate2D",
       {"initWithLatitude:longitude:", "toCLLocationCoordinate2D"},
       {"latitude", "longitude", "setLatitude:", "setLongitude:"},
       {"classInitWithLatitude:longitude:", "method_classInit", "availableMethods"},
       {}},
      // A data request is reached through its holder and its C++ members.
      {"VXFCore.HandleDataRequestHelper.DataRequest", {}, {}, {}, {}, ownInstanceSelectors | ownClassSelectors},
      {"VXAPIRequestParameter", {"name", "setName:", "isImage"}, {"location", "setLocation:"}, {}, {}},
      {"VXAPIResponseParameter", {"path", "parameterName"}, {"objectType", "setObjectType:"}, {}, {}},
  });
}

TEST(RuntimeFaces, EmptyViewMessageAnswersTheClassesOwnView) {
  const CGRect frame = CGRectMake(1, 2, 30, 40);
  const struct {
    const char* className;
    const char* uiKitClass;
  } cases[] = {
      {"VXBlurView", "UIVisualEffectView"}, {"VXLabel", "VXFCore.UILabelCustom"}, {"VXImageView", "UIImageView"},
      {"VXMapView", "MKMapView"},           {"VXWebView", "WKWebView"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    ObjCClass* cls = NSClassFromStringVexluneSafe(c.className);
    ASSERT_TRUE(cls);
    auto model = cast<VXView>(objc::send<id>(cls->createInstance(), "initWithFrame:", CGRectMake(0, 0, 5, 5)));
    ASSERT_TRUE(model);
    auto made = objc::send<Ref<UIView>>(model, "emptyUIViewWithFrame:", frame);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->className(), c.uiKitClass);
    EXPECT_TRUE(made->frame() == frame);
    EXPECT_NE(made, model->view()) << "a new view each time";
  }
}

TEST(RuntimeFaces, CollectionViewMakesItsGridWithoutAnsweringTheEmptyViewMessage) {
  const CGRect frame = CGRectMake(1, 2, 30, 40);
  ObjCClass* cls = NSClassFromStringVexluneSafe("VXCollectionView");
  ASSERT_TRUE(cls);
  auto model = cast<VXCollectionView>(objc::send<id>(cls->createInstance(), "initWithFrame:", frame));
  ASSERT_TRUE(model);
  // Its own view, with the flow layout the name rule would not give it.
  Ref<UICollectionView> grid = model->collectionView();
  EXPECT_EQ(grid->className(), "UICollectionView");
  EXPECT_TRUE(grid->frame() == frame);
  EXPECT_TRUE(cast<UICollectionViewFlowLayout>(grid->collectionViewLayout()));
  EXPECT_FALSE(model->respondsToSelector("emptyUIViewWithFrame:"));
  EXPECT_THROW(objc::send<Ref<UIView>>(model, "emptyUIViewWithFrame:", frame), NSException);
}

/// An image view of the editor, which makes its own UIKit view.
class RFTStudioImageView : public VXImageView {
  VX_OBJECT(RFTStudioImageView, VXImageView)
 public:
  static inline int made = 0;
  static Ref<UIView> getEmptyUIViewWithFrame(const RFTStudioImageView*, CGRect frame) {
    ++made;
    auto view = UIImageView::viewWithFrame<UIImageView>(frame);
    view->setTag(7);
    return view;
  }
  static void declareRuntimeFace(objc::ClassDeclaration<RFTStudioImageView>& d) {
    d.method("getEmptyUIViewWithFrame:", &RFTStudioImageView::getEmptyUIViewWithFrame);
    d.adopts("VXImageViewStudioDelegate");
  }
};

TEST(RuntimeFaces, ImageViewOfTheEditorTakesTheEditorsView) {
  objc::declareClasses<RFTStudioImageView>();
  auto plain = std::make_shared<VXImageView>();
  plain->initWithFrame(CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(plain->view()->tag(), 0);
  auto studio = std::make_shared<RFTStudioImageView>();
  studio->initWithFrame(CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(studio->view()->tag(), 7);
  EXPECT_EQ(RFTStudioImageView::made, 1);
  EXPECT_EQ(objc::send<Ref<UIView>>(studio, "emptyUIViewWithFrame:", CGRectMake(0, 0, 1, 1))->tag(), 7);
}

TEST(RuntimeFaces, CoordinateIsMadeByItsInitialiser) {
  ObjCClass* cls = VXLocationCoordinate2D::staticClass();
  auto made =
      cast<VXLocationCoordinate2D>(objc::send<id>(cls->createInstance(), "initWithLatitude:longitude:", 52.5, 13.4));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->latitude(), 52.5);
  EXPECT_EQ(made->longitude(), 13.4);
  EXPECT_TRUE(made->isEqual(VXLocationCoordinate2D::coordinate(52.5, 13.4).get()));
  // The platform coordinate crosses the runtime as its structure.
  EXPECT_EQ(objc::send<CLLocationCoordinate2D>(made, "toCLLocationCoordinate2D"), (CLLocationCoordinate2D{52.5, 13.4}));
  EXPECT_EQ(cls->instanceMethod("toCLLocationCoordinate2D")->signature->typeEncoding(),
            "{CLLocationCoordinate2D=dd}@:");
}

std::vector<std::string> identities(ObjCClass* cls) {
  std::vector<std::string> ids;
  for (const Ref<VXMethod>& method : AvailableMethodsProtocol::availableMethods(cls))
    ids.push_back(method->methodUniqueIdentifier());
  return ids;
}

TEST(RuntimeFaces, BuildersOffTheRuntimeAreListedAndBuiltForTheClassAsked) {
  ObjCClass* web = VXWebView::staticClass();
  std::vector<std::string> listed = identities(web);
  const std::string title = "VXWebView|title|view";
  EXPECT_NE(std::find(listed.begin(), listed.end(), title), listed.end());
  EXPECT_EQ(describedMethod(web, "method_getTitle")->methodUniqueIdentifier(), title);
  // An unlisted one is built for the class's own code.
  Ref<VXMethod> minFont = describedMethodIfDeclared(web, "method_setMinFontSize");
  ASSERT_TRUE(minFont);
  EXPECT_EQ(minFont->selector(), "setMinimumFontSize:");
  EXPECT_EQ(std::find(listed.begin(), listed.end(), minFont->methodUniqueIdentifier()), listed.end());
  EXPECT_FALSE(describedMethodIfDeclared(web, "method_noSuchBuilder"));
  // Inherited builders (visible ones included) come from the nearest class.
  EXPECT_EQ(describedMethodIfDeclared(web, "method_getAlpha")->methodUniqueIdentifier(), "VXWebView|alpha|view");
}

/// A web view whose title entry is its own, with a builder the runtime sees.
class RFTTitledWebView : public VXWebView {
  VX_OBJECT(RFTTitledWebView, VXWebView)
 public:
  static void declareRuntimeFace(VXClassDeclaration<RFTTitledWebView>& d) {
    d.described("method_getTitle", "customTitle");
  }
};

/// A view that keeps its builders off the runtime and replaces one of the
/// view's.
class RFTQuietView : public VXView {
  VX_OBJECT(RFTQuietView, VXView)
 public:
  static void declareRuntimeFace(VXClassDeclaration<RFTQuietView>& d) {
    d.keepsBuildersOffRuntime();
    d.described("method_getAlpha", "quietAlpha");
  }
};

TEST(RuntimeFaces, SubclassBuilderReplacesTheEntryWhicheverSideOfTheRuntime) {
  objc::declareClasses<RFTTitledWebView, RFTQuietView>();
  const struct {
    ObjCClass* cls;
    ObjCClass* base;
    const char* builder;
    const char* selector;
  } cases[] = {
      {RFTTitledWebView::staticClass(), VXWebView::staticClass(), "method_getTitle", "customTitle"},
      {RFTQuietView::staticClass(), VXView::staticClass(), "method_getAlpha", "quietAlpha"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.builder);
    const std::string replaced = c.cls->name() + "|" + c.selector;
    std::vector<std::string> messages = c.cls->ownClassSelectors();
    EXPECT_EQ(std::find(messages.begin(), messages.end(), c.builder) != messages.end(),
              c.cls == RFTTitledWebView::staticClass());
    std::vector<std::string> own = identities(c.cls), base = identities(c.base);
    ASSERT_EQ(own.size(), base.size());
    size_t at = 0;
    while (at < base.size() && describedMethod(c.base, c.builder)->methodUniqueIdentifier() != base[at]) ++at;
    ASSERT_LT(at, own.size());
    EXPECT_EQ(own[at], replaced) << "in the place of the entry it replaces";
    EXPECT_EQ(describedMethod(c.cls, c.builder)->methodUniqueIdentifier(), replaced);
  }
}

TEST(RuntimeFaces, ClassesMadeOnlyWithArgumentsAnswerNoPlainInitialiser) {
  // The object base and a model answer "init"; every class below that is
  // made only with its arguments does not, whatever its C++ init() does.
  const Selectors plain = {"init"};
  expectRows({
      {"VXObject", plain, {}, {}, {}},
      {"VXModel", plain, {}, {}, {}},
      {"VXVariable", {"initWithVariableClass:", "initWithVxMethodArgument:"}, plain, {}, {}},
      {"VXTag", {}, plain, {}, {}},
      {"VXTagsManager", {"initWithApplication:fileManager:"}, plain, {}, {}},
      {"VXFunctionInterface", {}, plain, {}, {}},
      {"VXFunction", {}, plain, {}, {}},
      {"VXImageAsset", {"initWithName:source:"}, plain, {}, {}},
      {"VXFCore.VXObjectPlaceholder", {"initWithUniqueId:andIsArchived:"}, plain, {}, {}},
      {"VXSize", {"initWithWidth:height:"}, plain, {}, {}},
      {"VXMethod", {}, plain, {}, {}},
      {"VXInvocation", {}, plain, {}, {}},
      {"VXMethodInvocation", {}, plain, {}, {}},
      {"VXFunctionInvocation", {}, plain, {}, {}},
      {"VXIfInvocation", {}, plain, {}, {}},
      {"VXForInvocation", {}, plain, {}, {}},
      {"VXEvaluatedFunctionInvocationParameters", {}, plain, {}, {}},
      {"CustomFontsHelper",
       {"initWithApplication:fileManager:", "initWithJsonDictionary:application:fileManager:"},
       plain,
       {},
       {}},
      {"VXFCore.VXAppDelegate", {"initWithUIWindow:"}, plain, {}, {}},
      {"EventActionParameter", {}, plain, {}, {}},
      // The event action kinds: each is made with its target.
      {"EventActionMethodInvocation", {}, plain, {}, {}},
      {"EventActionUpdateVXVariableValue", {}, plain, {}, {}},
      {"EventActionFunctionInvocation", {}, plain, {}, {}},
      {"EventActionHandleDataRequestHelperStart", {}, plain, {}, {}},
      {"EventActionSeguePerform", {}, plain, {}, {}},
      {"VXViewWithRefreshControlEventActionsFireDelegate",
       {"initWithVxViewWithRefreshControlEventActions:parentModel:"},
       plain,
       {},
       {}},
      {"VXFCore.VXLayoutConstraint", {"initWithJSONDictionary:"}, plain, {}, {}},
      {"VXFCore.KeyboardShowHelper", {"initWithBottomConstraint:view:"}, plain, {}, {}},
      {"VXAPICall", {"initWithRequest:"}, plain, {}, {}},
      {"VXAPIRequest", {"initWithServer:"}, plain, {}, {}},
      {"VXAPIResponse", {"initWithStatusCode:functionName:responseParameters:"}, plain, {}, {}},
      {"VXAPIServer", {"initWithUrl:"}, plain, {}, {}},
      {"VXSegue", {}, plain, {}, {}},
      {"VXCell", {}, plain, {}, {}},
      {"VXFCore.ArchivedMergedVXObjectsIndexer", {"getVxObjectWithUniqueId:"}, plain, {}, {}},
      {"VXFCore.AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate",
       {"initWithAutomatedArrayVXView:parentModel:"},
       plain,
       {},
       {}},
      // The array data sources' base answers "init"; those of a list view do not.
      {"VXFCore.AutomatedArrayDatasource", plain, {}, {}, {}},
      {"VXFCore.TableViewAutomatedArrayDatasource", {"initWithJSONDictionary:tableView:"}, plain, {}, {}},
      {"VXFCore.CollectionViewAutomatedArrayDatasource", {"initWithJSONDictionary:collectionView:"}, plain, {}, {}},
      {"VXFCore.PickerViewAutomatedArrayDatasource", {"initWithJSONDictionary:pickerView:"}, plain, {}, {}},
  });
}

TEST(RuntimeFaces, PlainInitialisersAClassShowsButDoesNotSupportAreStops) {
  struct Case {
    const char* className;
    bool stops;
  };
  for (const Case& c : {
           // Shown, as the holder and the API list it, but not supported.
           Case{"HandleDataRequestHelper", true},
           Case{"VXAPI", true},
           // A view, a navigation or tab bar screen, the functions observer
           // and a coordinate are made with their arguments; so is a
           // subclass that does not answer "init" with its own method.
           Case{"VXView", true},
           Case{"VXLabel", true},
           Case{"VXFCore.VXNavigationController", true},
           Case{"VXTabBarController", true},
           Case{"UIFunctionsObserverViewController", true},
           Case{"VXLocationCoordinate2D", true},
           // The screen their plain init comes from makes one.
           Case{"VXViewController", false},
           Case{"UIViewController", false},
           Case{"VXObject", false},
       }) {
    SCOPED_TRACE(c.className);
    ObjCClass* cls = objc::classNamed(c.className);
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->instancesRespondToSelector("init"));
    EXPECT_EQ(cls->instanceSelectorStops("init"), c.stops);
  }
  expectEveryPlainInitialiserMakesAnObjectOrIsMarkedAStop();
}

TEST(RuntimeFaces, ArchiveInitialisersAnswerNone) {
  expectRows({
      {"UITappableView", {"initWithCoder:"}, {}, {}, {}},
      {"VXFCore.UILabelCustom", {"initWithCoder:"}, {}, {}, {}},
      {"NSDateOnly", {"initWithCoder:"}, {}, {}, {}},
      {"BooleanNumber", {"initWithCoder:"}, {}, {}, {}},
      {"IntNumber", {"initWithCoder:"}, {}, {}, {}},
  });
  for (const char* name : {"UITappableView", "VXFCore.UILabelCustom", "NSDateOnly", "BooleanNumber", "IntNumber"}) {
    SCOPED_TRACE(name);
    ObjCClass* cls = objc::classNamed(name);
    ASSERT_TRUE(cls && cls->canCreateInstances());
    EXPECT_EQ(objc::send<id>(cls->createInstance(), "initWithCoder:", std::make_shared<NSObject>()), nullptr);
  }
}

// What the object model's and the values' classes keep to C++.
TEST(RuntimeFaces, ObjectModelAndValueClassesKeepTheirOwnStepsOff) {
  expectRows({
      // The helper's one message is the object writer; the application's
      // writer and both readers are C++.
      {"VXFCore.ArchiveHelper",
       {"init", "JSONStringForVXObject:"},
       {"jsonStringFor:", "JSONStringForVXApplication:", "vxApplicationFromJSONString:", "vxObjectFromJSONString:"},
       {},
       {},
       onlyListedOwnSelectors},
      // An archive hands out no stored text by message.
      {"VXFCore.ArchivedGeneralObjectsIndexer",
       {"init", "initWithJSONDictionary:", "JSONDictionary", "jsonStringsDict",
        "setJsonStringsDict:", "displayNameForKey:", "setArchivedObjectJSONString:forKey:",
        "setArchivedObjectJSONString:forKey:withFirebaseSync:", "deleteArchivedObjectForKey:",
        "deleteArchivedObjectForKey:withFirebaseSync:", "allKeys", "numberOfKeys", "keyAtIndex:"},
       {"archivedObjectJSONStringForKey:", "archivedObjectJSONString:"},
       {},
       {},
       onlyListedOwnSelectors},
      // The archives of the REST descriptions and of the tags set, get and
      // delete from C++ only.
      {"VXFCore.ArchivedAPIsIndexer",
       {"init", "initWithJSONDictionary:"},
       {"setAPI:", "getAPIWithUniqueId:", "deleteAPI:"},
       {},
       {},
       onlyListedOwnSelectors},
      {"ArchivedVXTagsIndexer",
       {"init", "initWithJSONDictionary:"},
       {"setTag:", "setTagWithVxTag:", "getTagWithUniqueId:", "getTagWithUniqueIdWithUniqueId:", "deleteTag:",
        "deleteTagWithVxTag:"},
       {},
       {},
       onlyListedOwnSelectors},
      // The information's dictionary is read and written by its properties
      // alone.
      {"ApplicationInfoHelper",
       {"init", "initWithJSONDictionary:", "JSONDictionary", "updateWith:completionBlock:", "bundleVersionNumber",
        "setBundleVersionNumber:", "launchSegue"},
       {"setInfoValue:forKey:", "infoValueForKey:", "applicationInfo", "setApplicationInfo:"},
       {},
       {},
       onlyListedOwnSelectors},
      // A model's routing of the delegate callbacks and its variables'
      // did-set call are C++.
      {"VXModel",
       {"setVariable:", "removeVariableWithName:", "save"},
       {"functionInterfaceFor:", "shouldAlwaysRespondTo:", "variableValueDidSet:"},
       {"availableMethods", "method_getVariableWithName"},
       {"functionInterfaceFor:", "shouldAlwaysRespondTo:"}},
      // The registry's lookups of the model view that wraps a UIKit view.
      {"VXFCore.ObjectUniqueIdIndexer",
       {"init", "setObject:", "removeObject:", "removeVXViewAndSubviews:", "reIndexVXView:",
        "actualObjectForObjectPlaceholder:", "allAvailableIndexedObjects"},
       {"getVXOf:", "uniqueIdsDict", "setUniqueIdsDict:"},
       {},
       {},
       onlyListedOwnSelectors},
      // The fonts helper's files and its record of families.
      {"CustomFontsHelper",
       {"loadFonts", "unloadFonts", "initWithApplication:fileManager:"},
       {"allFontURLs", "localUrlForFontWithFontFileName:", "localUrlForFont:", "installedFontFamilies",
        "setInstalledFontFamilies:"},
       {},
       {}},
      // A tag is made with its name from C++, or read from its archive.
      {"VXTag", {"initWithJSONDictionary:"}, {"initWithDisplayName:"}, {}, {}},
  });
  // The retry wrapper is no runtime object.
  expectUnregistered({"RetryableErrorBlock", "VXFCore.RetryableErrorBlock"});
}

// What the interpreter's classes keep to C++.
TEST(RuntimeFaces, InterpreterClassesKeepTheirOwnStepsOff) {
  const char* baseInitialiser = "initWithInvocationObject:argumentsArray:returnValueVariable:";
  expectRows({
      // The archive's kind reader and value codecs are no messages.
      {"VXInvocation",
       {baseInitialiser, "invoke", "JSONDictionary", "initWithJSONDictionary:andVariablesArray:"},
       {"invocationWithJSONDictionary:andVariablesArray:", "archiveValue:", "unarchiveValue:andVariablesArray:",
        "isInvocationClassName:", "variableWithUniqueId:inVariablesArray:"},
       {},
       {"invocationWithJSONDictionary:andVariablesArray:", "archiveValue:", "unarchiveValue:andVariablesArray:",
        "isInvocationClassName:", "variableWithUniqueId:inVariablesArray:"}},
      // Each kind is made through its own initialisers only, not the base's.
      {"VXMethodInvocation",
       {"method", "setMethod:", "invoke", "nestedMethodInvocationsWithSearchedFunctions:", "initWithObject:andMethod:",
        "initWithObject:andMethod:andArgument:", "initWithObject:andMethod:andArgument:andReturnValueVariable:",
        "initWithObject:andMethod:andArgumentsArray:", "initWithObject:andMethod:andReturnValueVariable:",
        "initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:"},
       {baseInitialiser},
       {"methodInvocationWithObject:andMethod:", "methodInvocationWithObject:andMethod:andArgument:",
        "methodInvocationWithObject:andMethod:andArgument:andReturnValueVariable:",
        "methodInvocationWithObject:andMethod:andArgumentsArray:",
        "methodInvocationWithObject:andMethod:andReturnValueVariable:",
        "methodInvocationWithObject:andMethod:andArgumentsArray:andReturnValueVariable:"},
       {},
       onlyListedOwnSelectors},
      {"VXFunctionInvocation",
       {"function", "setFunction:", "initWithObject:andFunction:andArgumentsArray:andReturnValueVariable:",
        "initWithObject:andFunction:andArgument:andReturnValueVariable:"},
       {baseInitialiser},
       {"functionInvocationWithObject:andFunction:"},
       {}},
      {"VXIfInvocation",
       {"initWithInvocationObject:andConditionalInvocationsArray:andElseInvocationsArray:"},
       {baseInitialiser},
       {},
       {}},
      {"VXForInvocation",
       {"initWithInvocationObject:andArray:andElementVariable:andIndexVariable:andArchivedInvocationDictsArray:"
        "andVariablesArray:"},
       {baseInitialiser},
       {},
       {}},
      // The helper offers its table in order; the sorted one is C++.
      {"VXFCore.AvailableMethodsHelper",
       {"init", "classNamesWithMethodsArray", "numberOfClassesWithMethods",
        "classWithMethodsAtIndex:", "numberOfMethodsForClass:", "methodAtIndex:forClass:"},
       {"sortedClassNamesWithMethodsArray"},
       {},
       {},
       onlyListedOwnSelectors},
      // A variable update is made for its variable, not for a method.
      {"EventActionUpdateVXVariableValue", {}, {"initWithVxMethod:"}, {}, {}},
  });
}

// What the view classes and the model's callbacks keep to C++.
TEST(RuntimeFaces, ViewsAndCallbacksKeepTheirOwnStepsOff) {
  const Selectors treeSteps = {"updateWithTranslatesAutoresizingMaskIntoConstraints:toViewAndSubviewsOf:",
                               "updateTranslatesAutoresizingMaskIntoConstraints:toViewAndSubviewsOf:",
                               "removeAllConstraintsOfViewAndSubviewsOf:", "isRootContentViewOfVXCell:"};
  expectRows({
      // Applying a tree's constraints is a message; its inner steps are not.
      {"VXView",
       {"applyAllConstraints", "applyAllConstraintsForEditWithScreenContainerView:"},
       treeSteps,
       {},
       treeSteps},
      // A model is a web view's navigation delegate for three callbacks, and
      // an annotation's image has no selector.
      {"VXModel",
       {"webView:didFinishNavigation:", "webView:didFailNavigation:withError:",
        "webView:decidePolicyForNavigationAction:decisionHandler:"},
       {"webView:didStartProvisionalNavigation:", "webView:didCommitNavigation:",
        "webView:didFailProvisionalNavigation:withError:", "webView:decidePolicyForNavigationResponse:decisionHandler:",
        "webView:didReceiveServerRedirectForProvisionalNavigation:",
        "webView:didReceiveAuthenticationChallenge:completionHandler:", "webViewWebContentProcessDidTerminate:",
        "imageForAnnotation"},
       {},
       {}},
      // The table's array data source leaves the number of sections to UIKit.
      {"VXFCore.TableViewAutomatedArrayDatasource",
       {"tableView:numberOfRowsInSection:", "tableView:cellForRowAtIndexPath:"},
       {"numberOfSectionsInTableView:"},
       {},
       {}},
  });
}

}  // namespace

}  // namespace RuntimeFacesTests
