// Every described method of every class of the core, by the full identity
// an app description names it with: the class, the selector and the key-path
// target, in list order. The tables are written out byte for byte (the web
// view's five simple selectors carry the Greek capitals Epsilon and Alpha,
// every other selector Latin letters), so an identity that drifts by one
// character fails here before an app that names it stops at launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "Platform/Runtime/Errors.h"
#include "tests/VXFCore/TestSupport.h"

namespace MethodIdentitiesTests {

namespace {

/// One described method: its selector and its key-path target (none: the
/// object itself).
struct Row {
  // Text written verbatim as the second part of an identity, between the class name and the
  // target; it must match the selector the class describes byte for byte, so one changed letter or
  // colon fails the first test.
  const char* selector;
  // Key path from the described object to the receiver, such as "view" or "view.layer". When it is
  // null, identitiesOf ends the identity after the selector, with no trailing separator.
  const char* target;
};
// Lets the tables say that the object itself receives the call. Being null, it drops the third
// part of the identity: {"contentMode", self} listed for VXView gives "VXView|contentMode", while
// {"alpha", "view"} gives "VXView|alpha|view".
constexpr const char* self = nullptr;
using Rows = std::vector<Row>;

/// A class's list: the rows of its base's list, then its own. The base's
/// rows name the class asked, unless they are built for another class.
struct Listing {
  // Passed to NSClassFromStringVexluneSafe and used as the first part of every own-row identity.
  // The second test also matches it against the runtime name of each conforming class, so it must
  // be spelled as the runtime reports it, as with "VXFCore.VXNavigationController".
  const char* className;
  // Table whose rows come before the own rows in the expected list. It points at one of the
  // namespace-scope tables, which outlive every test. kNone stands for no inherited rows, since
  // identitiesOf turns an empty table into no identities.
  const Rows* base;
  // Rows the class adds after its base's rows. These are always named with className, even when
  // baseClassName is set.
  Rows own;
  // When set, the base rows take this name instead of className. IntNumber's rows therefore come
  // out as "NSNumber|stringValue" and so on, and BooleanNumber's five own rows are named
  // "BooleanNumber|...". When it is null, className names both parts.
  const char* baseClassName = nullptr;
};

// Starting rows of every view listing except the scroll and collection views, which reach them
// through kScrollView. The object-level getters and setters, such as getFrameX and
// setBorderColor:, carry no target, while plain property pairs go through "view" or "view.layer".
// Row order is part of what is tested, so a reordered row here fails every listing built on kView.
const Rows kView = {
    {"alpha", "view"},
    {"isHidden", "view"},
    {"tag", "view"},
    {"isUserInteractionEnabled", self},
    {"backgroundColor", "view"},
    {"contentMode", self},
    {"setAlpha:", "view"},
    {"setHidden:", "view"},
    {"setTag:", "view"},
    {"setUserInteractionEnabled:", self},
    {"setBackgroundColor:", "view"},
    {"setContentMode:", self},
    {"endEditing:", "view"},
    {"masksToBounds", "view.layer"},
    {"borderWidth", "view.layer"},
    {"getBorderColor", self},
    {"cornerRadius", "view.layer"},
    {"setMasksToBounds:", "view.layer"},
    {"setBorderWidth:", "view.layer"},
    {"setBorderColor:", self},
    {"setCornerRadius:", "view.layer"},
    {"getShadowUIColor", self},
    {"getShadowRadius", self},
    {"shadowOpacity", "view.layer"},
    {"getShadowOffsetWidth", self},
    {"getShadowOffsetHeight", self},
    {"setShadowUIColor:", self},
    {"setShadowRadius:", self},
    {"setShadowOpacity:", "view.layer"},
    {"setShadowOffsetWidth:", self},
    {"setShadowOffsetHeight:", self},
    {"getFrameSize", self},
    {"getFrameHeight", self},
    {"getFrameWidth", self},
    {"getFrameX", self},
    {"getFrameY", self},
    {"view", self},
    {"removeFromSuperview", self}};

// The scroll view's list is the view's and then its own; a collection view's
// starts with the scroll view's.
const Rows kScrollView = [] {
  // The copy runs during dynamic initialization of this translation unit, which follows definition
  // order. kView must therefore stay defined above this lambda, or the copy would read a vector
  // that is not yet built.
  Rows rows = kView;
  // Scroll-specific rows. They are appended after the view's rows instead of being merged, so the
  // expected list keeps the base-then-own order.
  const Rows own = {
      {"isScrollEnabled", "view"},
      {"isDirectionalLockEnabled", "view"},
      {"isPagingEnabled", "view"},
      {"scrollsToTop", "view"},
      {"bounces", "view"},
      {"alwaysBounceVertical", "view"},
      {"alwaysBounceHorizontal", "view"},
      {"setScrollEnabled:", "view"},
      {"setDirectionalLockEnabled:", "view"},
      {"setPagingEnabled:", "view"},
      {"setScrollsToTop:", "view"},
      {"setBounces:", "view"},
      {"setAlwaysBounceVertical:", "view"},
      {"setAlwaysBounceHorizontal:", "view"},
      {"isTracking", "view"},
      {"isDragging", "view"},
      {"isDecelerating", "view"},
      {"getIndicatorStyleRawValue", self},
      {"showsHorizontalScrollIndicator", "view"},
      {"showsVerticalScrollIndicator", "view"},
      {"setIndicatorStyleWith:", self},
      {"setShowsHorizontalScrollIndicator:", "view"},
      {"setShowsVerticalScrollIndicator:", "view"},
      {"getContentOffsetX", self},
      {"getContentOffsetY", self},
      {"setContentOffsetWithX:y:animated:", self}};
  // Appending at the end keeps every kView row at its original index. The scroll view's list
  // therefore has the view's 38 rows followed by these 26.
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}();

// Empty base for classes whose whole list is their own rows. Pointing base here adds nothing
// before the own rows.
const Rows kNone;

// Shared by VXModel and VXCell, which list exactly these three rows under their own class names.
const Rows kModel = {
    {"getVariableWithName:", self},
    {"getVariableWithUniqueId:", self},
    {"uniqueId", self}};

// A screen's list is its own: it does not start with the model's.
const Rows kScreen = {
    {"getTopVisibleVXViewController", self},
    {"presentWithViewController:", self},
    {"setTitle:", "viewController"},
    {"setNavigationBarHidden:animated:", "viewController.navigationController"},
    {"hideNavigationBar", self},
    {"hidesBarsOnTap", "viewController.navigationController"},
    {"setHidesBarsOnTap:", "viewController.navigationController"},
    {"hidesBarsOnSwipe", "viewController.navigationController"},
    {"setHidesBarsOnSwipe:", "viewController.navigationController"},
    {"hidesBarsWhenVerticallyCompact", "viewController.navigationController"},
    {"setHidesBarsWhenVerticallyCompact:", "viewController.navigationController"},
    {"hidesBarsWhenKeyboardAppears", "viewController.navigationController"},
    {"setHidesBarsWhenKeyboardAppears:", "viewController.navigationController"},
    {"setBarStyleToDefault", self},
    {"setBarStyleToBlack", self},
    {"isNavigationBarHidden", "viewController.navigationController"},
    {"setNavigationBarHidden:", "viewController.navigationController"},
    {"setBarTintColor:", "viewController.navigationController.navigationBar"},
    {"tintColor", "viewController.navigationController.navigationBar"},
    {"setTintColor:", "viewController.navigationController.navigationBar"},
    {"isTranslucent", "viewController.navigationController.navigationBar"},
    {"setTranslucent:", "viewController.navigationController.navigationBar"},
    {"presentViewController:animated:completion:", "viewController"},
    {"dismiss", self},
    {"dismissViewControllerAnimated:completion:", "viewController"},
    {"popViewControllerAnimated:", "viewController.navigationController"},
    {"presentWithVxviewController:", self},
    {"startRequestOfHandleDataRequestHelperWithUniqueId:", self}};

// Asked of a boolean number, the five truth-value methods follow.
const Rows kNumber = {
    {"binaryOperationWithSecondNum:operation:", self},
    {"unaryOperation:", self},
    {"roundToDecimal:", self},
    {"numberCheckWithOperation:", self},
    {"roundNumberWithOperation:", self},
    {"numberListOperationWithListOfNums:operation:", self},
    {"remainderOfNumber1:number2:", self},
    {"randomNumberFrom:to:", self},
    {"stringValue", self},
    {"stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:", self},
    {"stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:decimalSeparator:", self},
    {"integerValue", self}};

// Returns a reference to one function-local static, built on first use. The second test calls this
// twice inside std::any_of, once for begin() and once for end(), and that pairing is valid only
// because both calls return the same object. A by-value return would hand any_of iterators into
// two different vectors.
const std::vector<Listing>& listings() {
  // One entry per conforming class with a non-empty list, in no required order. The order of rows
  // inside each entry is what gets checked. Adding a class to the libraries that describes methods
  // without adding it here fails the second test.
  static const std::vector<Listing> all = {
      {"VXView", &kView, {}},
      // The stack view's own builders serve its archive only.
      {"VXStackView", &kView, {}},
      {"VXActivityIndicatorView",
       &kView,
       {
        {"startAnimating", "view"},
        {"stopAnimating", "view"},
        {"hidesWhenStopped", "view"},
        {"activityIndicatorViewStyle", "view"},
        {"color", "view"},
        {"setColor:", "view"},
        {"setHidesWhenStopped:", "view"},
        {"setActivityIndicatorViewStyle:", "view"}}},
      {"VXButton",
       &kView,
       {
        {"isEnabled", "view"},
        {"setEnabled:", "view"},
        {"titleForState:", "view"},
        {"getTitleForNormalState", self},
        {"setTitle:forState:", "view"},
        {"setTitleForNormalStateWithTitle:", self},
        {"imageAssetFor:", self},
        {"getImageAssetForNormalState", self},
        {"setImageAsset:for:", self},
        {"setImageAssetForNormalStateWithImageAsset:", self},
        {"backgroundImageAssetFor:", self},
        {"getBackgroundImageAssetForNormalState", self},
        {"setBackgroundImageAsset:for:", self},
        {"setBackgroundImageAssetForNormalStateWithImageAsset:", self},
        {"imageForState:", "view"},
        {"getImageForNormalState", self},
        {"setImage:forState:", "view"},
        {"setImageForNormalStateWithImage:", self},
        {"backgroundImageForState:", "view"},
        {"getBackgroundImageForNormalState", self},
        {"setBackgroundImage:forState:", "view"},
        {"setBackgroundImageForNormalStateWithImage:", self},
        {"titleColorForState:", "view"},
        {"getTitleColorForNormalState", self},
        {"setTitleColor:forState:", "view"},
        {"setTitleColorForNormalStateWithColor:", self},
        {"backgroundColorFor:", self},
        {"getBackgroundColorForNormalState", self},
        {"setBackgroundColor:for:", self},
        {"setBackgroundColorForNormalStateWithColor:", self},
        {"font", "view.titleLabel"},
        {"setFont:", "view.titleLabel"},
        {"isSelected", "view"},
        {"setSelected:", "view"},
        {"adjustsImageWhenDisabled", "view"},
        {"setAdjustsImageWhenDisabled:", "view"},
        {"adjustsImageWhenHighlighted", "view"},
        {"setAdjustsImageWhenHighlighted:", "view"}}},
      {"VXLabel",
       &kView,
       {
        {"text", "view"},
        {"textColor", "view"},
        {"font", "view"},
        {"textAlignment", self},
        {"numberOfLines", "view"},
        {"verticalTextAlignment", self},
        {"setText:", "view"},
        {"setTextColor:", "view"},
        {"setFont:", "view"},
        {"setTextAlignment:", self},
        {"setNumberOfLines:", "view"},
        {"setVerticalTextAlignment:", self}}},
      {"VXImageView",
       &kView,
       {
        {"imageAsset", self},
        {"image", "view"},
        {"setImageAsset:", self},
        {"setImage:", "view"},
        {"setImageWithURL:", self},
        {"setImageWithURL:placeholderImage:", self},
        {"cancelImageRequest", self}}},
      {"VXTextField",
       &kView,
       {
        {"text", "view"},
        {"placeholder", self},
        {"placeholderColor", self},
        {"font", "view"},
        {"textAlignment", self},
        {"textColor", "view"},
        {"borderStyle", "view"},
        {"setText:", "view"},
        {"setPlaceholder:", self},
        {"setPlaceholderColor:", self},
        {"setFont:", "view"},
        {"setTextAlignment:", self},
        {"setTextColor:", "view"},
        {"setBorderStyle:", "view"},
        {"becomeFirstResponder", "view"},
        {"resignFirstResponder", "view"},
        {"autocapitalizationType", "view"},
        {"setAutocapitalizationType:", "view"},
        {"getKeyboardType", self},
        {"setKeyboardType:", self},
        {"isSecureTextEntry", "view"},
        {"setSecureTextEntry:", "view"}}},
      {"VXTextView",
       &kView,
       {
        {"text", "view"},
        {"font", "view"},
        {"textAlignment", self},
        {"textColor", "view"},
        {"isEditable", self},
        {"setText:", "view"},
        {"setFont:", "view"},
        {"setTextAlignment:", self},
        {"setTextColor:", "view"},
        {"setContentInsetWithTop:left:bottom:right:", self},
        {"setIsEditable:", self},
        {"becomeFirstResponder", "view"},
        {"resignFirstResponder", "view"}}},
      {"VXSegmentedControl",
       &kView,
       {
        {"imageAssetFor:", self},
        {"setImageAsset:at:", self},
        {"titleForSegmentAtIndex:", "view"},
        {"setTitle:at:", self},
        {"numberOfSegments", "view"},
        {"setNumberOfSegments:", self},
        {"selectedSegmentIndex", "view"},
        {"setSelectedSegmentIndex:", "view"},
        {"isEnabledForSegmentAtIndex:", "view"},
        {"setEnabled:forSegmentAtIndex:", "view"},
        {"insertImageAsset:at:animated:", self},
        {"insertSegmentWithTitle:atIndex:animated:", "view"},
        {"removeSegmentAt:animated:", self},
        {"isMomentary", "view"},
        {"setMomentary:", "view"},
        {"setContentOffsetWidth:forSegmentAt:", self},
        {"setContentOffsetHeight:forSegmentAt:", self},
        {"contentOffsetWidthForSegmentAt:", self},
        {"contentOffsetHeightForSegmentAt:", self},
        {"widthForSegmentAtIndex:", "view"},
        {"setWidth:forSegmentAtIndex:", "view"},
        {"apportionsSegmentWidthsByContent", "view"},
        {"setApportionsSegmentWidthsByContent:", "view"},
        {"selectedSegmentTintColor", "view"},
        {"setSelectedSegmentTintColor:", "view"},
        {"getTitleColorSelected", self},
        {"getTitleColorNotSelected", self},
        {"setTitleColorSelected:", self},
        {"setTitleColorNotSelected:", self},
        {"getFontForSelectedState", self},
        {"getFontForNormalState", self},
        {"setFontForSelectedState:", self},
        {"setFontForNormalState:", self}}},
      {"VXSearchBar",
       &kView,
       {
        {"placeholder", "view"},
        {"setPlaceholder:", "view"},
        {"prompt", "view"},
        {"setPrompt:", "view"},
        {"backgroundColor", "view.searchTextField"},
        {"setBackgroundColor:", "view.searchTextField"},
        {"textColor", "view.searchTextField"},
        {"setTextColor:", "view.searchTextField"},
        {"text", "view"},
        {"setText:", "view"},
        {"showsBookmarkButton", "view"},
        {"setShowsBookmarkButton:", "view"},
        {"showsCancelButton", "view"},
        {"setShowsCancelButton:", "view"},
        {"setShowsCancelButton:animated:", "view"},
        {"showsSearchResultsButton", "view"},
        {"setShowsSearchResultsButton:", "view"},
        {"isSearchResultsButtonSelected", "view"},
        {"setSearchResultsButtonSelected:", "view"}}},
      {"VXPageControl",
       &kView,
       {
        {"currentPage", "view"},
        {"setCurrentPage:", "view"},
        {"numberOfPages", "view"},
        {"setNumberOfPages:", "view"},
        {"hidesForSinglePage", "view"},
        {"setHidesForSinglePage:", "view"},
        {"pageIndicatorTintColor", "view"},
        {"setPageIndicatorTintColor:", "view"},
        {"currentPageIndicatorTintColor", "view"},
        {"setCurrentPageIndicatorTintColor:", "view"},
        {"updateCurrentPageDisplay", "view"}}},
      {"VXDatePicker",
       &kView,
       {
        {"setDate:animated:", "view"},
        {"date", "view"},
        {"maximumDate", "view"},
        {"minimumDate", "view"},
        {"getDatePickerModeRawValue", self},
        {"minuteInterval", "view"},
        {"getCountDownDuration", self},
        {"setDate:", "view"},
        {"setMaximumDate:", "view"},
        {"setMinimumDate:", "view"},
        {"setDatePickerModeWith:", self},
        {"setMinuteInterval:", "view"},
        {"setCountDownDurationWith:", self}}},
      {"VXWebView",
       &kView,
       {
        {"URL", "view"},
        {"title", "view"},
        {"loadURLRequestWith:", self},
        {"loadURLRequest\u0395\u0391SimpleWith:", self},
        {"loadHTMLString:baseURL:", "view"},
        {"loadHTMLString\u0395\u0391Simple:", self},
        {"isLoading", "view"},
        {"reload", "view"},
        {"reload\u0395\u0391Simple", self},
        {"stopLoading", "view"},
        {"allowsBackForwardNavigationGestures", "view"},
        {"setAllowsBackForwardNavigationGestures:", "view"},
        {"canGoBack", "view"},
        {"canGoForward", "view"},
        {"goBack", "view"},
        {"goForward", "view"},
        {"goBack\u0395\u0391Simple", self},
        {"goForward\u0395\u0391Simple", self},
        {"isScrollEnabled", "view.scrollView"},
        {"setScrollEnabled:", "view.scrollView"},
        {"autoHeightBasedOnContent", self},
        {"setAutoHeightBasedOnContent:", self}}},
      {"VXSwitch",
       &kView,
       {
        {"isOn", "view"},
        {"tintColor", "view"},
        {"onTintColor", "view"},
        {"thumbTintColor", "view"},
        {"setOn:", "view"},
        {"setTintColor:", "view"},
        {"setOnTintColor:", "view"},
        {"setThumbTintColor:", "view"}}},
      {"VXMapView",
       &kView,
       {
        {"addAnnotation:", "view"},
        {"addVXAnnotationEASimpleWithLatitude:longitude:title:", self},
        {"getMapType", self},
        {"setMapTypeWith:", self},
        {"isZoomEnabled", "view"},
        {"setZoomEnabled:", "view"},
        {"isScrollEnabled", "view"},
        {"setScrollEnabled:", "view"},
        {"isPitchEnabled", "view"},
        {"setPitchEnabled:", "view"},
        {"isRotateEnabled", "view"},
        {"setRotateEnabled:", "view"},
        {"setRegionWithLatitude:longitude:latitudeDelta:longitudeDelta:animated:", self},
        {"showsBuildings", "view"},
        {"setShowsBuildings:", "view"},
        {"showsCompass", "view"},
        {"setShowsCompass:", "view"},
        {"showsScale", "view"},
        {"setShowsScale:", "view"},
        {"showsTraffic", "view"},
        {"setShowsTraffic:", "view"},
        {"showsUserLocation", "view"},
        {"setShowsUserLocation:", "view"},
        {"isUserLocationVisible", "view"}}},
      {"VXScrollView", &kScrollView, {}},
      {"VXPickerView",
       &kView,
       {
        {"reloadComponent:", "view"},
        {"reloadAllComponents", "view"},
        {"selectedRowInComponent:", "view"},
        {"selectRow:inComponent:animated:", "view"},
        {"selectRowEASimpleWithRow:animated:", self},
        {"numberOfComponents", "view"},
        {"numberOfRowsInComponent:", "view"}}},
      {"VXTableView",
       &kView,
       {
        {"reloadData", "view"},
        {"getRowAndSectionOfCell:", self},
        {"getRowAndSectionOfRowWithXPoint:yPoint:", self},
        {"separatorStyle", "view"},
        {"getRightSeparatorInset", self},
        {"getLeftSeparatorInset", self},
        {"separatorColor", "view"},
        {"allowsSelection", "view"},
        {"allowsMultipleSelection", "view"},
        {"isScrollEnabled", "view"},
        {"setSeparatorStyle:", "view"},
        {"selectRowWithRow:section:animated:", self},
        {"selectRowEASimpleWithRow:animated:", self},
        {"setRightEdgeInsetWithInset:", self},
        {"setLeftEdgeInsetWithInset:", self},
        {"setSeparatorColor:", "view"},
        {"setAllowsSelection:", "view"},
        {"setAllowsMultipleSelection:", "view"},
        {"endRefreshing", "view.refreshControl"},
        {"setScrollEnabled:", "view"}}},
      {"VXCollectionView",
       &kScrollView,
       {
        {"reloadData", "view"},
        {"selectItemWithItem:section:animated:", self},
        {"selectItemEASimpleWithItem:animated:", self},
        {"numberOfSections", "view"},
        {"numberOfItemsInSection:", "view"},
        {"allowsSelection", "view"},
        {"allowsMultipleSelection", "view"},
        {"getScrollDirectionRawValue", self},
        {"minimumLineSpacing", self},
        {"minimumInteritemSpacing", self},
        {"setAllowsSelection:", "view"},
        {"setAllowsMultipleSelection:", "view"},
        {"setScrollDirectionWith:", self},
        {"setMinimumLineSpacing:", self},
        {"endRefreshing", "view.refreshControl"},
        {"setMinimumInteritemSpacing:", self}}},
      {"VXLocationCoordinate2D", &kNone, {{"classInitWithLatitude:longitude:", self}}},
      // Views that add no method of their own list the view's.
      {"VXBlurView", &kView, {}},
      {"VXControl", &kView, {}},
      {"VXTappableView", &kView, {}},
      {"VXWindow", &kView, {}},
      {"VXModel", &kModel, {}},
      {"VXCell", &kModel, {}},
      {"VXViewController", &kScreen, {}},
      {"VXFCore.VXNavigationController", &kScreen, {}},
      {"VXTabBarController", &kScreen, {}},
      // The other six builders of a segue are not listed.
      {"VXSegue",
       &kNone,
       {
        {"performSegueInViewController:", self},
        {"performSegueInViewController:withAfterInitInvocations:andDestinationVcVariable:", self}}},
      {"VXVariable", &kNone, {{"value", self}, {"setValue:", self}}},
      {"VXSize",
       &kNone,
       {{"classInitWithWidth:height:", self},
        {"width", self},
        {"height", self},
        {"setWidth:", self},
        {"setHeight:", self}}},
      {"VXImageAsset", &kNone, {{"image", self}}},
      {"SingletonsHelper", &kNone, {{"getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:", self}}},
      {"VXModelJSONMapper",
       &kNone,
       {
        {"decodeJSONtoVXModelWithUniqueId:jsonDict:", self},
        {"encodeVXModelToJSON:", self}}},
      {"VXFunctionParameter", &kNone, {{"returnValueOf:", self}}},
      {"NSNumber", &kNone, kNumber},
      {"IntNumber", &kNumber, {}, "NSNumber"},
      {"BooleanNumber",
       &kNumber,
       {
        {"boolCompareWithFirstObject:secondObject:compareOperation:", self},
        {"boolLogicOperationWithFirstBool:secondBool:logicOperation:", self},
        {"boolNotWithBool:", self},
        {"boolConstantWithConstant:", self},
        {"boolIsNullWithObj:", self}},
       "NSNumber"},
      {"NSMutableArray",
       &kNone,
       {
        {"createEmptyList", self},
        {"insertObject:at:", self},
        {"addObject:", self},
        {"count", self},
        {"objectAtIndex:", self},
        {"replaceObjectAtIndex:withObject:", self},
        {"removeObjectAtIndex:", self},
        {"removeAllObjects", self},
        {"removeLastObject", self},
        {"customRemoveObject:", self},
        {"customContains:", self},
        {"indexOfObject:", self}}},
      {"NSNull", &kNone, {{"nullObject", self}}},
      {"VXUserDefaults",
       &kNone,
       {
        {"objectExistsForKey:", self},
        {"getStringForKey:", self},
        {"getStringsArrayForKey:", self},
        {"getIntegerForKey:", self},
        {"getFloatForKey:", self},
        {"getBoolForKey:", self},
        {"getDictionaryForKey:", self},
        {"getDictionaryArrayForKey:", self},
        {"setString:forKey:", self},
        {"setStringsArray:forKey:", self},
        {"setInteger:forKey:", self},
        {"setFloat:forKey:", self},
        {"setBool:forKey:", self},
        {"setDictionary:forKey:", self},
        {"setDictionaryArray:forKey:", self},
        {"removeObjectForKey:", self},
        {"resetUserDefaults", self}}},
      {"UIColor",
       &kNone,
       {
        {"classInitWithRed255:green255:blue255:alpha:", self},
        {"classInitWithHex:alpha:", self},
        {"getRedComponent", self},
        {"getBlueComponent", self},
        {"getGreenComponent", self},
        {"getAlphaComponent", self}}},
      {"VXAPICall",
       &kNone,
       {
        {"classInitWithRequest:", self},
        {"createAndImmediateStartWithRequest:withDelegate:andParameterValuesDict:", self},
        {"startRequestWithDelegate:", self},
        {"isConnectedToInternet", self}}},
  };
  // The vector stays alive for the rest of the program, so references and iterators into it stay
  // valid across both tests.
  return all;
}

// Builds identities in table order as "class|selector" or "class|selector|target". For example,
// ("VXView", {"masksToBounds", "view.layer"}) yields "VXView|masksToBounds|view.layer", and
// ("VXVariable", {"value", self}) yields "VXVariable|value".
std::vector<std::string> identitiesOf(const std::string& className, const Rows& rows) {
  // An empty table, such as kNone, returns an empty vector, which contributes nothing to the
  // expected list.
  std::vector<std::string> identities;
  // The ternary chooses between appending "|" plus the target and appending an empty string. A
  // null target therefore leaves no dangling separator.
  for (const Row& row : rows)
    identities.push_back(className + "|" + row.selector + (row.target ? "|" + std::string(row.target) : ""));
  // The size always equals the number of rows, and the positions match one to one.
  return identities;
}

// Checks each listing in both directions. The class's described methods must produce exactly the
// expected identities in order, and each expected identity must resolve back to a method that
// reports that same identity.
TEST(MethodIdentities, EveryCoreClassListsItsDescribedMethodsByTheirFullIdentitiesInOrder) {
  // The loop covers every class in the table. A fatal assertion below stops the whole test, so
  // classes after a failing one go unchecked in that run.
  for (const Listing& listing : listings()) {
    // Attaches the class name to every failure in this iteration, since the same assertions repeat
    // for each listing.
    SCOPED_TRACE(listing.className);
    // The name goes through the same safe lookup helper used for archived class names, so a
    // listing whose name the helper cannot resolve fails here.
    ObjCClass* cls = NSClassFromStringVexluneSafe(listing.className);
    // ASSERT returns from the test function, so a class that cannot be found ends the run here
    // rather than dereferencing a null class below.
    ASSERT_TRUE(cls);
    // availableMethods is asked only of conforming classes, so a listed class that stops
    // conforming ends the test here.
    ASSERT_TRUE(AvailableMethodsProtocol::conforms(cls));
    // Base rows come first. They are named with baseClassName when set, so BooleanNumber's
    // inherited rows read "NSNumber|..." rather than "BooleanNumber|...".
    std::vector<std::string> expected =
        identitiesOf(listing.baseClassName ? listing.baseClassName : listing.className, *listing.base);
    // Own rows follow the base rows in table order. Moving the strings out of the temporary vector
    // avoids copying them.
    for (std::string& identity : identitiesOf(listing.className, listing.own)) expected.push_back(std::move(identity));

    // Holds the class's actual list, in the order availableMethods returns it.
    std::vector<std::string> answered;
    // Each element is dereferenced with an arrow, and only its identity string is kept for
    // comparison.
    for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
      answered.push_back(method->methodUniqueIdentifier());
    // Vector equality checks both size and element order. A missing, extra, renamed or reordered
    // method each fails here. EXPECT keeps going, so the round-trip checks below still run for the
    // expected identities.
    EXPECT_EQ(answered, expected);
    // Each identity finds its method again, as an event action looks it up.
    for (const std::string& identity : expected) {
      // A BrokenInvariant thrown during lookup becomes a non-fatal failure for that one identity,
      // so the remaining identities and listings are still checked.
      try {
        // Compares the looked-up method's own identity with the string asked for. A lookup that
        // lands on a different method, for example one with the same selector under another
        // target, fails here even when no exception is thrown.
        EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier(identity)->methodUniqueIdentifier(), identity);
      } catch (const BrokenInvariant& error) {
        // The exception text goes into the failure message. The scoped trace adds the class name,
        // which is not part of what() itself.
        ADD_FAILURE() << error.what();
      }
    }
  }
}

// The reverse check of the table. Every class the libraries provide that conforms and describes at
// least one method must have a listing of the same name. Conforming classes with an empty list are
// not required to appear.
TEST(MethodIdentities, TheTableHoldsEveryCoreClassThatListsDescribedMethods) {
  // Collects every unlisted name rather than stopping at the first one, so a single run reports
  // all the gaps.
  std::vector<std::string> missing;
  // Walks every class classesOfTheLibraries returns. Classes absent from that set are never
  // examined, even if they conform.
  for (ObjCClass* cls : classesOfTheLibraries()) {
    // The || short-circuits, so availableMethods is called only on classes that conform.
    if (!AvailableMethodsProtocol::conforms(cls) || AvailableMethodsProtocol::availableMethods(cls).empty()) continue;
    // Listed means some entry's className names this class. Only names are compared here; the rows
    // are checked by the first test.
    const bool listed = std::any_of(listings().begin(), listings().end(),
                                    [&](const Listing& listing) { return cls->name() == listing.className; });
    // The runtime name is recorded as reported, which is the form a new listing's className must
    // use.
    if (!listed) missing.push_back(cls->name());
  }
  // Comparing against an empty vector rather than checking empty() makes a failure print the
  // missing class names.
  EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace

}  // namespace MethodIdentitiesTests
