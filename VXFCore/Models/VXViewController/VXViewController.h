#pragma once
// The model of one screen of the described app: a VXModel (variables, user
// functions, protocols) that owns the root of a view tree, a data binder,
// the screen's data requests, its screen event actions and the UIKit view
// controller that shows it (a UIFunctionsObserverViewController for an
// ordinary screen; navigation and tab bar screens put a container there).
//
// Setting the root view wires the screen: the tree joins the screen's
// registry, the after-setup invocations of every registered object run,
// and, while the application runs, views get the screen as delegate, controls
// fire their event actions in it and objects that need the UIKit controller
// receive it; then the tree's constraints are installed and a new host
// controller is made.
//
// Ownership, without cycles: the screen holds its UIKit controller strongly
// and the controller refers back weakly. The controller the screen hands out
// shares the screen's ownership, so whoever holds it to show it (the window,
// a navigation stack, a tab bar, a presentation) keeps the screen alive too,
// and a screen that is no longer shown but still in use (by the event
// actions of a tap that replaced it) still has its controller. A screen is
// freed once it is dismissed, popped or replaced and nothing uses it.
//
// Runtime: "VXViewController", adopting "HasRootVXViewProtocol",
// "WKUIDelegate" and "AvailableMethodsProtocol"; its face is declared in
// Methods/VXViewController/VXViewController+Methods.cpp and listed in
// docs/runtime-faces.md.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/RecommendedVXModelFunctionsProtocol.h"

class EventAction;
class HandleDataRequestHelper;
class NSArray;
class NSNumber;
class UIViewController;
class VXModelDataBinderHelper;
class VXView;
template <class T> class VXClassDeclaration;

class VXViewController : public VXModel, public HasRootVXViewProtocol, public RecommendedVXModelFunctionsProtocol {
  VX_OBJECT(VXViewController, VXModel)
 public:
  /// The screen events that carry event actions, with the lifecycle call
  /// that fires each.
  class ViewEvent {
   public:
    enum Case { viewLoaded, viewAppeared, viewDisappeared };
    constexpr ViewEvent(Case value) : value_(value) {}
    /// "viewLoaded", "viewAppeared", "viewDisappeared"; none for other text.
    static std::optional<ViewEvent> initWithRawValue(std::string_view rawValue);
    /// "viewDidLoad", "viewDidAppear", "viewDidDisappear"; none for other text.
    static std::optional<ViewEvent> fromLifecycleName(std::string_view functionName);
    /// The three events in this order.
    static const std::array<ViewEvent, 3>& all();
    constexpr Case value() const { return value_; }
    std::string_view rawValue() const;
    bool operator==(const ViewEvent&) const = default;

   private:
    Case value_;
  };
  using EventActions = std::vector<Ref<EventAction>>;
  /// Event raw value to its actions in firing order.
  using ViewEventActionsDict = std::map<std::string, EventActions, std::less<>>;
  using HandleDataRequestHelpers = std::vector<Ref<HandleDataRequestHelper>>;

  VXViewController() = default;  // not initialised yet: use an initialiser or a factory

  /// An empty screen: a new binder, no data requests, three empty event
  /// lists; no root view and no UIKit controller.
  id init() override;
  /// A screen around an existing root view (wired), then a new binder, no
  /// data requests and empty event lists.
  virtual id initWithVXView(const Ref<VXView>& rootVXView);
  /// The model keys, then "rootVXView" (required object, always read as a
  /// plain VXView and wired), "dataBinderHelper", "handleDataRequestHelpersArray"
  /// and "viewEventActions". A missing or malformed "rootVXView" and an
  /// unknown event key are broken invariants.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The model keys, "rootVXView", "dataBinderHelper", and
  /// "handleDataRequestHelpersArray" / "viewEventActions" only when not empty.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  static Ref<VXViewController> screen();
  static Ref<VXViewController> screenWithVXView(const Ref<VXView>& rootVXView);
  static Ref<VXViewController> screenWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  // UIKit controller -------------------------------------------------------

  /// The UIKit controller that shows the screen, sharing the screen's
  /// ownership; a broken invariant while there is none (no root view yet).
  virtual Ref<UIViewController> viewController() const;
  /// "_viewController": the stored controller, sharing the screen's
  /// ownership, or none. Setting it stores it (owned by the screen) and
  /// wires nothing; a controller it replaces is kept while the screen
  /// lives, since what UIKit holds of it keeps the screen, not it.
  Ref<UIViewController> storedViewController() const;
  void setStoredViewController(const Ref<UIViewController>& viewController);

  // Root view ----------------------------------------------------------------

  /// The root of the view tree; a broken invariant while there is none.
  Ref<VXView> rootVXView() const override;
  /// Stores the view and wires the screen (see above). Main thread only.
  virtual void setRootVXView(const Ref<VXView>& rootVXView);
  /// "_rootVXView": plain storage, no wiring.
  const Ref<VXView>& storedRootVXView() const { return rootVXView_; }
  void setStoredRootVXView(Ref<VXView> rootVXView) { rootVXView_ = std::move(rootVXView); }
  /// Replaces the root without wiring: the old tree leaves the registry, the
  /// new one joins it.
  void updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) override;

  // Binder and data requests ---------------------------------------------

  /// The binder; a broken invariant while there is none.
  Ref<VXModelDataBinderHelper> dataBinderHelper() const override;
  /// Stores the binder, makes the screen its model and binds every variable
  /// of the screen to it.
  virtual void setDataBinderHelper(const Ref<VXModelDataBinderHelper>& binder);
  const Ref<VXModelDataBinderHelper>& storedDataBinderHelper() const { return dataBinderHelper_; }
  /// The data requests in archive order; none only after the runtime setter
  /// cleared them.
  const std::optional<HandleDataRequestHelpers>& handleDataRequestHelpersArray() const {
    return handleDataRequestHelpersArray_;
  }
  void setHandleDataRequestHelpersArray(std::optional<HandleDataRequestHelpers> helpers) {
    handleDataRequestHelpersArray_ = std::move(helpers);
  }
  /// Starts the first data request with that unique id; nothing when none
  /// has it. A cleared request list is a broken invariant.
  void startRequestOfHandleDataRequestHelperWithUniqueId(std::string_view uniqueId);
  /// Starts, in order, each data request that starts when the view loads
  /// (over a copy of the list: a request may change it while the requests
  /// start). A cleared request list is a broken invariant.
  void startRequestsThatStartWhenViewDidLoad();

  // Model overrides --------------------------------------------------------

  /// As VXModel, then binds the variable to the screen's binder.
  void setVariable(const Ref<VXVariable>& variable) override;
  /// Stores the screen in the current application's screen archive; nothing
  /// without a current application.
  void save() override;

  // Screen event actions ---------------------------------------------------

  /// "_viewEventActionsDict": the whole dictionary.
  const ViewEventActionsDict& viewEventActionsDict() const { return viewEventActionsDict_; }
  void setViewEventActionsDict(ViewEventActionsDict dict) { viewEventActionsDict_ = std::move(dict); }
  /// An empty list under each of the three events (nothing else kept).
  void emptyInitViewEventActionsDict();
  /// Rebuilds the lists from the archive form (event raw value to list of
  /// action dictionaries). An unknown event key is a broken invariant.
  void initViewEventActionsWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// The archive form: each event with at least one action, in event order.
  Ref<NSMutableDictionary> jsonDictionaryForViewEventActions() const;
  /// Fires, in order and in this screen, the actions of the event that the
  /// lifecycle call ("viewDidLoad", "viewDidAppear", "viewDidDisappear")
  /// fires; any other name is a broken invariant.
  void invokeViewEventActionsForFunctionName(std::string_view functionName);

  /// The event's list (a copy); empty when there is none.
  EventActions allViewEventActions(ViewEvent event) const;
  size_t numberOfViewEventActions(ViewEvent event) const;
  bool hasViewEventActions() const;
  // The editing operations need the event's list and an index inside it
  // (broken invariants otherwise).
  Ref<EventAction> viewEventActionAtIndex(size_t index, ViewEvent event) const;
  void addViewEventAction(const Ref<EventAction>& eventAction, ViewEvent event);
  void removeViewEventActionAtIndex(size_t index, ViewEvent event);
  /// Takes the action out of the first list, then inserts it at `toIndex`
  /// of the second (counted after the removal when both are the same).
  void moveViewEventAction(size_t fromIndex, ViewEvent fromEvent, size_t toIndex, ViewEvent toEvent);

  // Runtime face (VXViewController+Methods.cpp) -----------------------------

  /// Its methods and properties, and the described methods: the screen's
  /// own listed entries (VXModel's are not among them) and a few more
  /// answered by their builders but not listed.
  static void declareRuntimeFace(VXClassDeclaration<VXViewController>& d);
  /// The screen functions the host runs by name, offered to the author.
  Ref<VXProtocol> recommendedVXModelFunctionsProtocol() const override {
    return viewControllerRecommendedFunctionsProtocol();
  }

  // What the self-targeted entries call; all but the first need the
  // screen's UIKit controller.
  /// The screen on top of the running application's window: the deepest
  /// screen shown through navigation stacks, selected tabs and presented
  /// controllers (alerts and controllers that host no screen are passed
  /// over). No running application or window model is a broken invariant.
  static Ref<VXViewController> getTopVisibleVXViewController();
  /// Presents the controller (none is a broken invariant), animated.
  void presentWithViewController(const Ref<UIViewController>& controller);
  /// Presents that screen's controller (none is a broken invariant), animated.
  void presentWithVxviewController(const Ref<VXViewController>& screen);
  /// Dismisses what the controller presents, animated.
  void dismiss();
  /// Hides the bar of the navigation controller holding the screen, if any.
  void hideNavigationBar();
  /// The style of that navigation bar; none, logged, without one.
  std::optional<NSInteger> getBarStyle() const;
  /// Sets the bar's style (none is a broken invariant); without a bar it is
  /// logged and nothing changes. The other two set the default and the
  /// black style.
  void setBarStyle(const Ref<NSNumber>& style);
  void setBarStyleToDefault();
  void setBarStyleToBlack();

  /// The runtime protocol "NeedLoadedUIViewControllerReferenceProtocol"
  /// (selector setLoadedUIViewControllerReferenceTo:) of objects in a view
  /// tree that want the screen's UIKit controller once it exists.
  static ObjCProtocol* needLoadedUIViewControllerReferenceProtocol();

 private:
  // The data requests' archive, defined with the requests
  // (HandleDataRequestHelper/VXViewController+HandleDataRequestHelpers.cpp).
  /// Reads "handleDataRequestHelpersArray": each dictionary of the list, in
  /// order; a missing list reads as an empty one.
  void readHandleDataRequestHelpers(const NSDictionary& jsonDictionary);
  /// The archive of each data request, in order.
  Ref<NSArray> handleDataRequestHelpersArchives() const;

  EventActions& mutableViewEventActions(ViewEvent event);

  Ref<UIViewController> viewController_;
  std::vector<Ref<UIViewController>> replacedViewControllers_;
  Ref<VXView> rootVXView_;
  Ref<VXModelDataBinderHelper> dataBinderHelper_;
  std::optional<HandleDataRequestHelpers> handleDataRequestHelpersArray_;
  ViewEventActionsDict viewEventActionsDict_;
};
