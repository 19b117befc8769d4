#pragma once
// The archived object that owns variables, user functions and declared user
// protocols: the base of screens, views, cell templates and backend data
// types, and, as a plain VXModel, a user model of the app description.
//
// A model is the context its user functions run in, the did-set delegate of
// its variables (after a change it runs its user function "didSet " plus
// the variable's display name), the owner of a registry of live objects
// (ObjectUniqueIdIndexer) and the UIKit delegate of the views it hosts: it
// answers respondsToSelector: for delegate callbacks from the functions the
// app description gives it.
//
// Functions and protocols are not held: the model keeps their unique ids and
// every lookup goes to the current application's archives. Variables are
// held strongly; each holds the model weakly. The registry holds the model
// and its variables weakly.
//
// Made in two phases: std::make_shared, then init() or
// initWithJSONDictionary() (or the factories).
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MapKit/MKMapView.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXVariable/VXVariableDidSetDelegate.h"
#include "CoreGraphics/CGGeometry.h"

class NSBlock;
class NSError;
class NSIndexPath;
class NSString;
class ObjectUniqueIdIndexer;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;
class UIPickerView;
class NSValue;
class UIScrollView;
class UISearchBar;
class UITableView;
class UITableViewCell;
class UITextField;
class UITextView;
class VXMethod;
class VXMethodInvocation;
class VXProtocol;
class VXVariable;
class WKNavigation;
class WKNavigationAction;
class WKWebView;
template <class T> class VXClassDeclaration;

class VXModel : public VXObject, public VXVariableDidSetDelegate, public MKAnnotation {
  VX_OBJECT(VXModel, VXObject)
 public:
  /// Sets of unique ids (iterated in text order).
  using UniqueIds = std::set<std::string, std::less<>>;
  /// The variables; no two share a unique id.
  using Variables = std::vector<Ref<VXVariable>>;

  VXModel() = default;  // not initialised yet: use an initialiser or a factory

  /// A new model: a new registry, no functions, protocols or variables, a
  /// fresh unique id; the model is indexed in its registry.
  id init() override;
  /// Reads "functionUniqueIds", "protocolUniqueIds" (lists of text), the
  /// envelope, indexes the model, then adds each variable of "variablesSet"
  /// in order through setVariable (of two with one display name, the later
  /// stays). Malformed values read as empty.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, "functionUniqueIds", "protocolUniqueIds" and
  /// "variablesSet" (each variable's archive form).
  Ref<NSMutableDictionary> jsonDictionary() const override;

  static Ref<VXModel> model();
  static Ref<VXModel> modelWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  // Stored fields ("_functionUniqueIdsSet", "_variablesSet",
  // "_protocolUniqueIdsSet"), plain storage.
  const UniqueIds& functionUniqueIdsSet() const { return functionUniqueIds_; }
  void setFunctionUniqueIdsSet(UniqueIds uniqueIds) { functionUniqueIds_ = std::move(uniqueIds); }
  const Variables& variablesSet() const { return variables_; }
  /// Replaces the variables as they are (a later one with the unique id of
  /// an earlier one is dropped); no delegate or registry is touched.
  void setVariablesSet(Variables variables);
  const UniqueIds& protocolUniqueIdsSet() const { return protocolUniqueIds_; }
  void setProtocolUniqueIdsSet(UniqueIds uniqueIds) { protocolUniqueIds_ = std::move(uniqueIds); }

  /// The registry of live objects that the model uses; views answer the
  /// registry of their root. Every use in this class goes through it.
  virtual Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer() const { return objectUniqueIdIndexer_; }
  virtual void setObjectUniqueIdIndexer(Ref<ObjectUniqueIdIndexer> indexer) { objectUniqueIdIndexer_ = std::move(indexer); }
  /// The model's own registry ("_objectUniqueIdIndexer").
  const Ref<ObjectUniqueIdIndexer>& ownObjectUniqueIdIndexer() const { return objectUniqueIdIndexer_; }

  /// Stores a plain VXModel in the current application's models archive
  /// (nothing without a current application). Subclasses override it; the
  /// base version reached from a subclass is a broken invariant.
  virtual void save();

  // User functions. Functions (VXFunction) and signatures
  // (VXFunctionInterface) are objects of the interpreter; a function is a
  // signature and signatures compare with isEqual.
  /// The model's functions from the current application's functions
  /// archive, functions with equal signatures once. An id the archive does
  /// not hold, or ids without a current application, are broken invariants.
  virtual std::vector<Ref<VXObject>> functionsSet() const;
  /// Stores the function in the current application's functions archive,
  /// adds its id and saves the model.
  virtual void addFunction(const Ref<VXObject>& function);
  /// The first function whose signature equals `functionInterface`, or none.
  virtual Ref<VXObject> functionWithFunctionInterface(const id& functionInterface) const;
  virtual bool isFunctionImplemented(const id& functionInterface) const;

  // User protocols.
  /// The declared protocols from the current application's protocols
  /// archive, protocols with equal display names once. An id the archive
  /// does not hold, or ids without a current application, are broken invariants.
  virtual std::vector<Ref<VXProtocol>> protocolsSet() const;
  /// Declares the protocol's id; false when it was declared already.
  virtual bool addProtocol(const VXProtocol& vxProtocol);
  /// Removes the protocol's id; false when it was not declared.
  virtual bool removeProtocol(const VXProtocol& vxProtocol);
  /// Whether the model implements every required signature of the protocol,
  /// declared or not.
  virtual bool conformsToVXProtocol(const VXProtocol& vxProtocol) const;

  // Variables.
  /// The display names, ascending by character code.
  virtual std::vector<std::string> allVariableNames() const;
  virtual Ref<VXVariable> getVariableWithName(std::string_view name) const;
  /// A statement that answers this model's variable named `name` when
  /// invoked: the described method "getVariableWithName:" on the model.
  Ref<VXMethodInvocation> getVariableWithNameInvocation(const std::string& name);
  virtual Ref<VXVariable> getVariableWithUniqueId(std::string_view uniqueId) const;
  /// Removes the variable of the same display name, adds the variable (a
  /// variable with the unique id of one already held leaves the held one in
  /// place), makes the model its did-set delegate and indexes it.
  virtual void setVariable(const Ref<VXVariable>& variable);
  /// Removes the variable of that display name, clears its delegate and
  /// drops its registry entry. An unknown name changes nothing.
  virtual void removeVariableWithName(std::string_view name);
  /// Runs the model's "didSet " function of the variable, when there is
  /// one, with the variable as its argument.
  void variableValueDidSet(const Ref<VXVariable>& variable) override;

  /// For a UIKit delegate or data-source selector that a foundation protocol
  /// class maps to a signature: whether the model implements that signature
  /// (or must always answer the selector). Any other selector: whether the
  /// class implements it.
  bool respondsToSelector(std::string_view selector) const override;

  // The table callbacks (VXModel+TableViewCallbacks.cpp): each runs the
  // model's function of its interface with the table's view model and the
  // row and section (or the section) as numbers, and gives its default
  // when there is no function or it answers no number.
  /// 0 by default.
  NSInteger tableViewNumberOfRowsInSection(const Ref<UITableView>& tableView, NSInteger section) const;
  /// 1 by default.
  NSInteger numberOfSectionsInTableView(const Ref<UITableView>& tableView) const;
  /// The returned cell model hosted in a cell the table reuses under the
  /// model's unique id; a plain cell without a function, without a hosting
  /// cell, or when the function answers no cell model (logged).
  Ref<UITableViewCell> tableViewCellForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                      const Ref<NSIndexPath>& indexPath) const;
  /// The number narrowed to 32 bits; UITableViewAutomaticDimension by default.
  CGFloat tableViewHeightForRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;
  /// The number narrowed to 32 bits; 44 by default.
  CGFloat tableViewEstimatedHeightForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                    const Ref<NSIndexPath>& indexPath) const;
  /// The number's truth; true by default.
  bool tableViewShouldHighlightRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;
  void tableViewDidHighlightRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;
  void tableViewDidUnhighlightRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;
  void tableViewDidSelectRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;
  void tableViewDidDeselectRowAtIndexPath(const Ref<UITableView>& tableView, const Ref<NSIndexPath>& indexPath) const;

  // The collection callbacks (VXModel+CollectionViewCallbacks.cpp): each
  // runs the model's function of its interface with the collection's view
  // model, the layout (flow-layout callbacks), and the item and section (or
  // the section) as numbers, and gives its default when there is no
  // function or it answers no value of the expected kind.
  /// 0 by default.
  NSInteger collectionViewNumberOfItemsInSection(const Ref<UICollectionView>& collectionView, NSInteger section) const;
  /// 0 by default.
  NSInteger numberOfSectionsInCollectionView(const Ref<UICollectionView>& collectionView) const;
  /// The returned cell model hosted in a cell dequeued under
  /// "MasterCollectionViewCell"; without a function, or when the function
  /// answers no cell model, an empty cell of that identifier (logged).
  Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                                 const Ref<NSIndexPath>& indexPath) const;
  /// The number's truth; true by default.
  bool collectionViewShouldHighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                    const Ref<NSIndexPath>& indexPath) const;
  void collectionViewDidHighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                 const Ref<NSIndexPath>& indexPath) const;
  void collectionViewDidUnhighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                   const Ref<NSIndexPath>& indexPath) const;
  bool collectionViewShouldSelectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                 const Ref<NSIndexPath>& indexPath) const;
  void collectionViewDidSelectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                              const Ref<NSIndexPath>& indexPath) const;
  bool collectionViewShouldDeselectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                   const Ref<NSIndexPath>& indexPath) const;
  void collectionViewDidDeselectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                const Ref<NSIndexPath>& indexPath) const;
  /// The returned VXSize; 50 by 50 by default.
  CGSize collectionViewLayoutSizeForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                    const Ref<UICollectionViewLayout>& layout,
                                                    const Ref<NSIndexPath>& indexPath) const;
  /// The number at double precision; 10 by default.
  CGFloat collectionViewLayoutMinimumLineSpacingForSectionAtIndex(const Ref<UICollectionView>& collectionView,
                                                                  const Ref<UICollectionViewLayout>& layout,
                                                                  NSInteger section) const;
  CGFloat collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(const Ref<UICollectionView>& collectionView,
                                                                       const Ref<UICollectionViewLayout>& layout,
                                                                       NSInteger section) const;
  /// The returned VXSize; zero by default.
  CGSize collectionViewLayoutReferenceSizeForHeaderInSection(const Ref<UICollectionView>& collectionView,
                                                             const Ref<UICollectionViewLayout>& layout,
                                                             NSInteger section) const;
  CGSize collectionViewLayoutReferenceSizeForFooterInSection(const Ref<UICollectionView>& collectionView,
                                                             const Ref<UICollectionViewLayout>& layout,
                                                             NSInteger section) const;

  // The picker callbacks (VXModel+PickerViewCallbacks.cpp): the picker's
  // view model, then the row and the component (or the component) as
  // numbers; the default when there is no function or it answers no value
  // of the expected kind.
  /// 0 by default.
  NSInteger numberOfComponentsInPickerView(const Ref<UIPickerView>& pickerView) const;
  NSInteger pickerViewNumberOfRowsInComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const;
  void pickerViewDidSelectRowInComponent(const Ref<UIPickerView>& pickerView, NSInteger row, NSInteger component) const;
  /// The number narrowed to 32 bits; 0 by default.
  CGFloat pickerViewWidthForComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const;
  CGFloat pickerViewRowHeightForComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const;
  /// The returned text; none by default and for any other answer.
  Ref<NSString> pickerViewTitleForRowForComponent(const Ref<UIPickerView>& pickerView, NSInteger row,
                                                  NSInteger component) const;

  // The scroll callbacks (VXModel+ScrollViewCallbacks.cpp): the scroll
  // view's model first; a scroll view that is no VXScrollView of the
  // model's index runs nothing.
  void scrollViewDidScroll(const Ref<UIScrollView>& scrollView) const;
  void scrollViewWillBeginDragging(const Ref<UIScrollView>& scrollView) const;
  void scrollViewDidEndDraggingWillDecelerate(const Ref<UIScrollView>& scrollView, bool decelerate) const;
  /// The returned boolean (or a number that is exactly 0 or 1); true by
  /// default and for any other answer.
  bool scrollViewShouldScrollToTop(const Ref<UIScrollView>& scrollView) const;
  void scrollViewDidScrollToTop(const Ref<UIScrollView>& scrollView) const;
  void scrollViewWillBeginDecelerating(const Ref<UIScrollView>& scrollView) const;
  void scrollViewDidEndDecelerating(const Ref<UIScrollView>& scrollView) const;

  // The text field and text view callbacks (VXModel+TextInputCallbacks.cpp):
  // the view's model first, then for a change the range's location and
  // length as numbers and the replacement. A should-callback answers its
  // function's boolean (a boolean, or a number that is exactly 0 or 1);
  // true without a function and for any other answer.
  bool textFieldShouldBeginEditing(const Ref<UITextField>& textField) const;
  bool textFieldShouldEndEditing(const Ref<UITextField>& textField) const;
  void textFieldDidBeginEditing(const Ref<UITextField>& textField) const;
  void textFieldDidEndEditing(const Ref<UITextField>& textField) const;
  bool textFieldShouldClear(const Ref<UITextField>& textField) const;
  bool textFieldShouldReturn(const Ref<UITextField>& textField) const;
  /// First runs "textFieldDidChange:newText:", when the model has it, with
  /// the field's text as the edit would leave it (the range in UTF-16 code
  /// units); then answers as a should-callback.
  bool textFieldShouldChangeCharactersInRangeReplacementString(const Ref<UITextField>& textField,
                                                               const Ref<NSValue>& range,
                                                               const std::string& replacement) const;
  bool textViewShouldBeginEditing(const Ref<UITextView>& textView) const;
  bool textViewShouldEndEditing(const Ref<UITextView>& textView) const;
  void textViewDidBeginEditing(const Ref<UITextView>& textView) const;
  void textViewDidEndEditing(const Ref<UITextView>& textView) const;
  bool textViewShouldChangeTextInRangeReplacementText(const Ref<UITextView>& textView, const Ref<NSValue>& range,
                                                      const std::string& replacement) const;

  // The search bar callbacks (VXModel+SearchBarCallbacks.cpp): the bar's
  // model first; the should-callbacks answer as the text inputs' do.
  void searchBarTextDidChange(const Ref<UISearchBar>& searchBar, const std::string& searchText) const;
  bool searchBarShouldBeginEditing(const Ref<UISearchBar>& searchBar) const;
  void searchBarTextDidBeginEditing(const Ref<UISearchBar>& searchBar) const;
  bool searchBarShouldEndEditing(const Ref<UISearchBar>& searchBar) const;
  void searchBarTextDidEndEditing(const Ref<UISearchBar>& searchBar) const;
  void searchBarBookmarkButtonClicked(const Ref<UISearchBar>& searchBar) const;
  void searchBarCancelButtonClicked(const Ref<UISearchBar>& searchBar) const;
  void searchBarSearchButtonClicked(const Ref<UISearchBar>& searchBar) const;
  void searchBarResultsListButtonClicked(const Ref<UISearchBar>& searchBar) const;

  // The web view's navigation callbacks (VXModel+WebViewCallbacks.cpp).
  /// When the web view's model sizes it to its page, measures the page's
  /// height eleven times, at 0, 0.5, ..., 5 s on the main queue, each time
  /// replacing the web view's height constraint in the model's root view
  /// by one of that height (a failed script, or an answer that is not a
  /// finite, non-negative number, keeps the constraint it finds); then runs
  /// "webView:didFinishNavigation".
  void webViewDidFinishNavigation(const Ref<WKWebView>& webView, const Ref<WKNavigation>& navigation) const;
  /// Runs "webView:didFailNavigation:withError" with the error's description.
  void webViewDidFailNavigationWithError(const Ref<WKWebView>& webView, const Ref<WKNavigation>& navigation,
                                         const Ref<NSError>& error) const;
  /// Asks "webview:handleOpenOfUrl:" when there is one and the request has
  /// a URL: false cancels, anything else allows; without it, allows.
  void webViewDecidePolicyForNavigationAction(const Ref<WKWebView>& webView, const Ref<WKNavigationAction>& action,
                                              const Ref<NSBlock>& decisionHandler) const;

  // The map callbacks (VXModel+MapViewCallbacks.cpp): each runs the
  // matching function of VXMapViewDelegateProtocol with the map's model
  // (and the flag as a boolean number).
  void mapViewRegionWillChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const;
  void mapViewDidChangeVisibleRegion(const Ref<MKMapView>& mapView) const;
  void mapViewRegionDidChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const;
  void mapViewWillStartLoadingMap(const Ref<MKMapView>& mapView) const;
  void mapViewDidFinishLoadingMap(const Ref<MKMapView>& mapView) const;
  void mapViewWillStartRenderingMap(const Ref<MKMapView>& mapView) const;
  void mapViewDidFinishRenderingMapFullyRendered(const Ref<MKMapView>& mapView, bool fullyRendered) const;
  void mapViewWillStartLocatingUser(const Ref<MKMapView>& mapView) const;
  void mapViewDidStopLocatingUser(const Ref<MKMapView>& mapView) const;
  /// A new view for an annotation that is a model: a pin when the model
  /// has no "imageForAnnotation" function, else a plain view with the image
  /// that function answers (run on this model, the map's delegate); either
  /// shows a callout when the model has a "title" function. None, logged,
  /// for any other annotation: the map's standard view.
  Ref<MKAnnotationView> mapViewViewForAnnotation(const Ref<MKMapView>& mapView, const id& annotation) const;
  /// A model added to a map as its annotation: its "coordinate" function's
  /// VXLocationCoordinate2D; kCLLocationCoordinate2DInvalid, logged, without
  /// one or for another answer.
  CLLocationCoordinate2D annotationCoordinate() const override;
  /// Its "title" function's text, or none without one or for another answer.
  std::optional<std::string> annotationTitle() const override;

  /// Its selectors, the UIKit delegate protocols it may answer, and three
  /// described methods, each naming the class whose list is built.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);

 private:
  /// The signature the foundation protocol classes give the selector, or none.
  static id functionInterface(std::string_view selector);
  static bool shouldAlwaysRespond(std::string_view selector);
  /// Resets the fields and makes a new registry.
  void resetFields();

  UniqueIds functionUniqueIds_;
  Variables variables_;
  UniqueIds protocolUniqueIds_;
  Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer_;
};
