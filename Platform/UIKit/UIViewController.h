#pragma once
// A controller of one screen's view: loads the view on first use, takes
// part in appearance transitions, contains child controllers and presents
// other controllers modally.
//
// Lifecycle: view() loads the view (loadView, then viewDidLoad). The
// appearance calls (viewWillAppear: ... viewDidDisappear:) follow an
// appearance state (disappeared, appearing, appeared, disappearing) moved
// by beginAppearanceTransition / endAppearanceTransition, so a controller
// never hears "will appear" twice in a row. A container forwards its
// appearance to the children that are on screen (appearanceChildren),
// parents before children.
//
// Every lifecycle and containment callback is sent as a runtime message
// (viewDidLoad, viewWillAppear:, didMoveToParentViewController:, ...), so a
// C++ subclass overrides the virtual member and a runtime class may replace
// the method by selector; both are reached.
//
// Transitions (present, dismiss, push, pop, tab switch, window root) run
// the "will" calls within the call. Not animated, they finish within the
// call; animated, the "did" calls and the completion run on the next turn of
// the main queue (RunLoop::main()).
//
// Ownership: a controller holds its view, its children and the controller
// it presents strongly; its parent and the controller presenting it weakly.
#include <functional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIKitEnums.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIView.h"

class NSArray;
class NSBundle;
class UINavigationController;
class UITabBarController;

class UIViewController : public NSObject {
  VX_OBJECT(UIViewController, NSObject)
 public:
  using Completion = std::function<void()>;

  UIViewController() = default;

  /// Second phase of making a controller. Both arguments are unused (views
  /// are made in code); subclasses extend it. init() calls it with none.
  virtual void initWithNibNameBundle(const std::string& nibName, const Ref<NSBundle>& bundle);
  void init() { initWithNibNameBundle({}, nullptr); }

  // View -----------------------------------------------------------------

  /// The view, loaded on first use: loadView, then viewDidLoad.
  const Ref<UIView>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  const Ref<UIView>& viewIfLoaded() const { return view_; }
  /// Replaces the view (none unloads it; viewDidLoad runs again on the
  /// next view()).
  void setView(const Ref<UIView>& view);
  /// Makes the view; by default a plain view of the screen's bounds.
  virtual void loadView();

  // Lifecycle (default implementations do nothing) -----------------------

  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  /// Around each layoutSubviews of the controller's view.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  /// Before joining a parent (the parent) and before leaving it (none).
  virtual void willMoveToParentViewController(const Ref<UIViewController>& parent) { (void)parent; }
  /// After joining a parent (the parent) and after leaving it (none).
  virtual void didMoveToParentViewController(const Ref<UIViewController>& parent) { (void)parent; }
  /// A motion of the device ended; UIEventSubtypeMotionShake (1) is a shake.
  /// Does nothing by default (the event goes no further).
  virtual void motionEnded(UIEventSubtype motion) { (void)motion; }

  /// Moves the appearance state; the matching will-call is sent (and
  /// forwarded to appearanceChildren) unless the state already heads there.
  /// Appearing loads the view first.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  /// Ends a transition begun above with the matching did-call; nothing
  /// when none is under way.
  void endAppearanceTransition();
  /// Appearing or appeared: the controller is (becoming) visible.
  bool isAppearingOrAppeared() const;
  /// Hands the controller's view, loaded first if need be, to `place`. A
  /// load whose viewDidLoad fails still leaves the view loaded: it is
  /// placed all the same, then the failure goes on.
  static void placeView(const Ref<UIViewController>& controller, const std::function<void(const Ref<UIView>&)>& place);

  // Items ----------------------------------------------------------------

  /// Empty by default. Setting it sets the title of the navigation item
  /// and of the tab bar item too.
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  /// Made on first use.
  const Ref<UINavigationItem>& navigationItem();
  /// Made on first use, titled with the controller's title.
  const Ref<UITabBarItem>& tabBarItem();
  void setTabBarItem(Ref<UITabBarItem> item) { tabBarItem_ = std::move(item); }

  // Containment ----------------------------------------------------------

  Ref<UIViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<Ref<UIViewController>>& childViewControllers() const { return children_; }
  /// Adds a child (leaving its former parent first) and sends it
  /// willMoveToParentViewController: with this controller. The caller
  /// places its view and then sends didMoveToParentViewController:.
  void addChildViewController(const Ref<UIViewController>& child);
  /// Leaves the parent and sends didMoveToParentViewController: with none.
  /// The caller sends willMoveToParentViewController: with none first.
  void removeFromParentViewController();
  /// The nearest ancestor (not the controller itself) of that class; none.
  Ref<UINavigationController> navigationController() const;
  Ref<UITabBarController> tabBarController() const;

  // Presentation ---------------------------------------------------------

  /// Presents `controller` over this controller's presentation context
  /// (the root-most ancestor). Refused with a log line when the context
  /// already presents one, or when `controller` is already presented or
  /// has a parent. Full-screen styles (full screen, current context) hide
  /// the context: it gets the disappear calls and its view leaves the
  /// window once the transition is over.
  void presentViewController(const Ref<UIViewController>& controller, bool animated, Completion completion);
  /// Dismisses what the presentation context presents (and everything it
  /// presents in turn); when it presents nothing and was itself presented,
  /// dismisses the context. Nothing to dismiss: nothing happens.
  void dismissViewControllerAnimated(bool animated, Completion completion);
  /// The controller presented over this controller's presentation context.
  Ref<UIViewController> presentedViewController() const;
  /// The controller that presented this controller or an ancestor.
  Ref<UIViewController> presentingViewController() const;
  /// UIModalPresentationAutomatic by default, which presents as a page
  /// sheet (not full screen).
  UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
  UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
  void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }
  /// True from the start of its presentation (dismissal) to its end.
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }

  /// The model object the controller shows (weak; set by the core).
  id modelObject() const { return modelObject_.lock(); }
  void setModelObject(const id& object) { modelObject_ = object; }

  /// The controllers in a runtime array. An element that is not a
  /// controller throws NSInvalidArgumentException.
  static std::vector<Ref<UIViewController>> controllersInArray(const Ref<NSArray>& array);
  /// A container's "viewControllers", "setViewControllers:" (not animated)
  /// and "setViewControllers:animated:", its elements read by
  /// controllersInArray.
  template <class Container> static void declareViewControllers(objc::ClassDeclaration<Container>& d) {
    d.method("viewControllers", &Container::viewControllers);
    d.method(
        "setViewControllers:", +[](Container* container, Ref<NSArray> list) {
          container->setViewControllers(controllersInArray(list), false);
        });
    d.method(
        "setViewControllers:animated:", +[](Container* container, Ref<NSArray> list, bool animated) {
          container->setViewControllers(controllersInArray(list), animated);
        });
  }

  /// The messages the system sends controllers: life cycle, containment and presentation.
  static void declareRuntimeFace(objc::ClassDeclaration<UIViewController>& d);

 protected:
  /// Moves appearance from `from` to `to` (either may be none) as containers
  /// and the window do: from's will-disappear, to's will-appear, then
  /// `install` (placing the views), then the did-calls (to's first when
  /// `incomingDidFirst`, as in a presentation) and `finish`, at once or on
  /// the next turn of the main queue when animated. A side that is not
  /// visible (from) or whose container is not visible (to: pass none) gets
  /// no calls.
  static void transition(const Ref<UIViewController>& from, const Ref<UIViewController>& to, bool animated,
                         bool incomingDidFirst, const Completion& install, Completion finish);

  /// The children that share this controller's appearance: all children
  /// by default; containers answer the one on screen.
  virtual std::vector<Ref<UIViewController>> appearanceChildren() const { return children_; }
  /// Removes presented controllers without transitions (the window drops
  /// this controller as its root).
  void tearDownPresentations();
  /// Whether each controller may become (or stays) a child of this one: not
  /// none, listed once, not this controller or an ancestor, in no other
  /// container and not presented. Logs the first that may not.
  bool canAdoptChildren(const std::vector<Ref<UIViewController>>& controllers) const;

 private:
  friend class UIWindow;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  /// The root-most ancestor (the controller itself when it has no parent).
  Ref<UIViewController> presentationContext() const;
  void dismissPresentedOf(const Ref<UIViewController>& context, bool animated, Completion completion);

  Ref<UIView> view_;
  std::string title_;
  Ref<UINavigationItem> navigationItem_;
  Ref<UITabBarItem> tabBarItem_;
  WeakRef<UIViewController> parent_;
  std::vector<Ref<UIViewController>> children_;
  Ref<UIViewController> presented_;
  WeakRef<UIViewController> presenting_;
  UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationAutomatic;
  UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyleCoverVertical;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  WeakRef<NSObject> modelObject_;
};
