// Controls keep event actions per control event; a tappable view fires its
// "On Click" actions on a tap while the application runs.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXTappableView/UITappableView.h"
#include "VXFCore/Models/VXViews/VXTappableView/VXTappableView.h"

namespace TappableViewTests {

namespace {

// A class method the archived actions call; it counts its calls.
class TVTCounter : public NSObject {
  // The archives name this class's method as "TVTCounter|bump", so this class must be declared
  // before any of them is read.
  VX_OBJECT(TVTCounter, NSObject)
 public:
  // One count shared by all tests; SetUp puts it back to 0, so each test's expected counts start
  // from zero.
  static inline int bumps = 0;
  static void declareRuntimeFace(VXClassDeclaration<TVTCounter>& d) {
    // Each archived action that resolves to this method adds one, so kTwoBumps adds 2 per tap.
    d.classMethod("bump", [] { ++bumps; });
    d.described("method_bump", "bump");
  }
};

// Turns JSON text into a mutable dictionary by copying each top-level entry. Text that does not
// parse to an object gives an empty dictionary rather than null.
Ref<NSMutableDictionary> parse(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  auto copy = NSMutableDictionary::dictionary();
  if (dictionary)
    for (const auto& entry : *dictionary) copy->setObject(entry.value, entry.key);
  return copy;
}

/// A tappable view archive with a label-sized child and the given event actions.
Ref<NSMutableDictionary> tappableArchive(std::string_view eventActions) {
  // The object is left without its closing brace so that an "eventActions" member can be appended
  // before it is closed.
  std::string text = R"({"uniqueId": "VXTappableView_T", "class": "VXTappableView", "frame": "{{0, 0}, {100, 40}}",
      "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false,
      "subviews": [{"uniqueId": "VXView_C", "class": "VXView", "alpha": 1, "contentMode": 0, "hidden": false,
                    "tag": 0, "userInteractionEnabled": true, "masksToBounds": false}])";
  // An empty argument adds no "eventActions" key at all, which the write-back test compares with
  // an explicitly empty list.
  if (!eventActions.empty()) text += std::string(R"(, "eventActions": )") + std::string(eventActions);
  return parse(text + "}");
}

// Two actions under "Raw-64", the archive key of the one event the view offers ("On Click"). Both
// call the same counter, so firing the list adds 2, and the ids let tests check the order.
constexpr const char* kTwoBumps =
    R"({"Raw-64": [{"class": "EventActionMethodInvocation", "uniqueId": "EventAction_1", "methodUniqueIdentifier": "TVTCounter|bump"},
                   {"class": "EventActionMethodInvocation", "uniqueId": "EventAction_2", "methodUniqueIdentifier": "TVTCounter|bump"}]})";

// A fresh view initialised from the archive; with the default argument it has no event actions.
Ref<VXTappableView> tappable(std::string_view eventActions = "") {
  return cast<VXTappableView>(
      std::make_shared<VXTappableView>()->initWithJSONDictionary(tappableArchive(eventActions)));
}

class TappableView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda runs on the first SetUp only, so the counter class is declared once for the whole
    // run.
    static const bool registered = [] {
      objc::declareClasses<TVTCounter>();
      return true;
    }();
    (void)registered;
    TVTCounter::bumps = 0;
    // Created here but made current only by run(), so a test can act on the view before the
    // application runs.
    application_ = VXApplication::application();
  }
  void TearDown() override {
    // Some tests stop the application themselves; stopping is attempted only if it still runs.
    if (application_->isRunning()) application_->stopRunning();
  }
  void run() {
    // setCurrent comes before loadApp, so the application that loads is the current one that the
    // tap handlers consult.
    VXApplication::setCurrent(application_);
    application_->loadApp(std::make_shared<UIWindow>());
  }
  static void tap(const Ref<VXTappableView>& view) {
    // Stands in for a finger: the control view sends its touch-up-inside actions through the
    // runtime, as a real tap would.
    objc::send<void>(view->controlView(), "sendActionsForControlEvents:", NSUInteger{UIControlEventTouchUpInside});
  }
  // Members are built in order: the temporary folder first, then the data root that points into
  // it.
  ScopedTestFolder root_{"vx-tappable"};
  ScopedDataRoot dataRoot_{root_.path.string()};
  // Makes no application current for the test's life and puts back the earlier one afterwards, so
  // setCurrent calls in the tests do not leak.
  CurrentApplication noApplication_;
  Ref<VXApplication> application_;
  // The parent model that handlers are wired with; it lives as long as the fixture.
  Ref<VXModel> screen_ = VXModel::model();
};

TEST_F(TappableView, OffersOnlyOnClick) {
  auto view = tappable();
  ASSERT_EQ(view->allEventActionEvents().size(), 1u);
  EXPECT_EQ(view->allEventActionEvents()[0].archiveKey(), "Raw-64");
  EXPECT_EQ(view->allEventActionEvents()[0].displayName(), "On Click");
  EXPECT_TRUE(cast<UITappableView>(view->controlView()));
  // The runtime's "view" answers the same object as controlView.
  EXPECT_EQ(objc::send<id>(view, "view"), view->controlView());
  EXPECT_TRUE(view->supportsAddSubview());
  // An archive key for an event the view does not offer stops initialisation with this message
  // instead of being dropped.
  EXPECT_EQ(brokenInvariantMessage([] { tappable(R"({"Raw-4096": []})"); }),
            "Control event Raw-4096 is not offered by VXTappableView");
}

TEST_F(TappableView, ATapFiresTheOnClickActionsInOrderOnlyWhileTheApplicationRuns) {
  auto view = tappable(kTwoBumps);
  // Both archived actions land in the touch-up-inside list.
  EXPECT_EQ(view->numberOfEventActions(VXControl::EventActionEvent::touchUpInside()), 2u);

  // Not wired yet: a tap reaches nothing.
  run();
  tap(view);
  EXPECT_EQ(TVTCounter::bumps, 0);

  // Wiring with a parent model that outlives the tap; after it, one tap runs both actions: 0
  // becomes 2.
  objc::send<void>(view, "addHandlersToFireEventActionsWithParentModel:", screen_);
  tap(view);
  EXPECT_EQ(TVTCounter::bumps, 2);
  // Only touch up inside has a list, so another control event runs nothing.
  objc::send<void>(view->controlView(), "sendActionsForControlEvents:", NSUInteger{UIControlEventValueChanged});
  EXPECT_EQ(TVTCounter::bumps, 2);  // no list for value changed

  // Once stopped, a tap runs nothing even though the handlers stay wired, and the same holds once
  // no application is current.
  application_->stopRunning();
  tap(view);
  EXPECT_EQ(TVTCounter::bumps, 2);
  VXApplication::setCurrent(nullptr);
  tap(view);
  EXPECT_EQ(TVTCounter::bumps, 2);
}

TEST_F(TappableView, AGoneParentModelFiresNothing) {
  auto view = tappable(kTwoBumps);
  run();
  // The model is a temporary, released when this statement ends, before the tap.
  view->addHandlersToFireEventActions(VXModel::model());  // released at once
  tap(view);
  // The expected count of 0 shows that with its parent model gone the handler runs no action.
  EXPECT_EQ(TVTCounter::bumps, 0);
}

TEST_F(TappableView, EventActionsAreWrittenBackOnlyWhenThereAreSome) {
  auto view = tappable(kTwoBumps);
  Ref<NSDictionary> written = cast<NSDictionary>(view->jsonDictionary()->objectForKey("eventActions"));
  ASSERT_TRUE(written);
  auto list = cast<NSArray>(written->objectForKey("Raw-64"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count(), 2u);
  // A second view read from the same archive keeps the archive's order: index 1 is
  // "EventAction_2".
  EXPECT_EQ(tappable(kTwoBumps)->allEventActions(VXControl::EventActionEvent::touchUpInside())[1]->uniqueId(),
            "EventAction_2");

  // An empty list is not written back, just as with no list at all.
  EXPECT_FALSE(tappable(R"({"Raw-64": []})")->jsonDictionary()->objectForKey("eventActions"));
  EXPECT_FALSE(tappable()->jsonDictionary()->objectForKey("eventActions"));
}

TEST_F(TappableView, ListsMoveAndEmpty) {
  auto view = tappable(R"({"Raw-64": [
      {"class": "EventActionMethodInvocation", "uniqueId": "A", "methodUniqueIdentifier": "TVTCounter|bump"},
      {"class": "EventActionMethodInvocation", "uniqueId": "B", "methodUniqueIdentifier": "TVTCounter|bump"},
      {"class": "EventActionMethodInvocation", "uniqueId": "C", "methodUniqueIdentifier": "TVTCounter|bump"}]})");
  const auto& click = VXControl::EventActionEvent::touchUpInside();
  auto order = [&] {
    std::string ids;
    for (const auto& action : view->allEventActions(click)) ids += action->uniqueId();
    return ids;
  };
  // Takes A out of index 0 and puts it at index 2: ABC becomes BCA. The reverse move restores ABC.
  view->moveEventAction(0, click, 2, click);
  EXPECT_EQ(order(), "BCA");
  view->moveEventAction(2, click, 0, click);
  EXPECT_EQ(order(), "ABC");
  // Removing index 1 from ABC leaves AC. With two left, index 2 is past the end and stops with
  // "Index out of range".
  view->removeEventActionAtIndex(1, click);
  EXPECT_EQ(order(), "AC");
  EXPECT_EQ(brokenInvariantMessage([&] { view->removeEventActionAtIndex(2, click); }), "Index out of range");
  // Empties every list, so no event has actions and the touch-up-inside count is 0.
  view->removeAllEventActions();
  EXPECT_FALSE(view->hasEventActions());
  EXPECT_EQ(view->numberOfEventActions(click), 0u);
}

TEST_F(TappableView, SubviewsAddedWhileRunningGiveUpTheirTouches) {
  // Read while nothing runs: the child keeps its touches, also once the
  // application starts.
  auto view = tappable();
  // The archived child's UIKit view, read before the application runs.
  Ref<UIView> early = view->subviews()[0]->view();
  early->setUserInteractionEnabled(true);

  run();
  // Starting the application does not change a subview that was already in place.
  EXPECT_TRUE(early->isUserInteractionEnabled());
  auto late = UIView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  auto grandchild = UIView::viewWithFrame(CGRectMake(0, 0, 5, 5));
  // Added to the control view while the application runs, the subview loses user interaction, so
  // touches go to the tappable view.
  view->controlView()->addSubview(late);
  late->addSubview(grandchild);
  // Only the view added to the control view itself changes; the grandchild is added to late, not
  // to the control view, and keeps its setting.
  EXPECT_FALSE(late->isUserInteractionEnabled());
  EXPECT_TRUE(grandchild->isUserInteractionEnabled());  // only direct subviews change

  // With no current application a subview is added as it is.
  application_->stopRunning();
  VXApplication::setCurrent(nullptr);
  auto plain = UIView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  // With no current application the subview keeps its user interaction.
  view->controlView()->addSubview(plain);
  EXPECT_TRUE(plain->isUserInteractionEnabled());
}

}  // namespace

}  // namespace TappableViewTests
