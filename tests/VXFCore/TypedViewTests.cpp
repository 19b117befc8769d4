// The typed-view template as the view classes use it: the UIKit view each
// class makes from a frame (by name, as its own class, or by an override),
// "view" answered to the runtime with that view, the initialisers some
// classes refuse, and a view of another UIKit class as a failed cast.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/MapKit/MKMapView.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "VXFCore/Models/VXViews/VXBlurView/VXBlurView.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "tests/VXFCore/TestSupport.h"

namespace TypedViewTests {

namespace {

const CGRect kTypedViewFrame = CGRectMake(0, 0, 40, 20);

template <class T> Ref<VXView> typedViewFramed() {
  auto view = std::make_shared<T>();
  view->initWithFrame(kTypedViewFrame);
  return view;
}

TEST(TypedView, EachClassMakesItsUIKitViewAndAnswersItAsView) {
  const struct {
    std::function<Ref<VXView>()> make;
    const char* uiKitClass;
  } cases[] = {
      {typedViewFramed<VXControl>, "UIControl"},  // by name
      {typedViewFramed<VXButton>, "UIButton"},    // by name, under a typed base
      {typedViewFramed<VXSwitch>, "UISwitch"},    // by name
      {typedViewFramed<VXActivityIndicatorView>, "UIActivityIndicatorView"},
      {typedViewFramed<VXLabel>, "VXFCore.UILabelCustom"},      // its own class: the name gives UILabel
      {typedViewFramed<VXMapView>, "MKMapView"},                // its own class: the name finds none
      {typedViewFramed<VXBlurView>, "UIVisualEffectView"},      // an override
      {typedViewFramed<VXCollectionView>, "UICollectionView"},  // an override, under a typed base
      {typedViewFramed<VXWebView>, "WKWebView"},                // an override
  };
  for (const auto& c : cases) {
    Ref<VXView> view = c.make();
    SCOPED_TRACE(view->className());
    ASSERT_TRUE(view->view());
    EXPECT_EQ(view->view()->className(), c.uiKitClass);
    EXPECT_EQ(view->view()->frame().size.width, 40);
    // The runtime's "view" is the same view, answered with its class.
    EXPECT_EQ(objc::send<id>(view, "view"), id(view->view()));
    const MethodEntry* entry = view->objcClass()->instanceMethod("view");
    ASSERT_TRUE(entry && entry->resultClass);
    EXPECT_TRUE(view->view()->objcClass()->isSubclassOfClass(entry->resultClass()));
  }
}

TEST(TypedView, ClassesWithoutAViewInitialiserRefuseItWithTheirMessage) {
  const Ref<UIView> uiView = UIView::viewWithFrame(kTypedViewFrame);
  const struct {
    std::function<void()> init;
    const char* message;
  } cases[] = {
      {[&] { std::make_shared<VXImageView>()->initWithView(uiView); },
       "Use of unimplemented initializer 'init(view:)' for class 'VXFCore.VXImageView'"},
      {[&] { std::make_shared<VXTextField>()->initWithView(uiView); },
       "VXFCore.VXTextField does not support init(view:)"},
      {[&] { std::make_shared<VXTextView>()->initWithView(uiView); },
       "VXFCore.VXTextView does not support init(view:)"},
  };
  for (const auto& c : cases) EXPECT_EQ(brokenInvariantMessage(c.init), c.message);
  // A class that offers it takes the view.
  auto button = std::make_shared<VXButton>();
  EXPECT_EQ(brokenInvariantMessage([&] { button->initWithView(UIView::viewWithFrame<UIButton>(kTypedViewFrame)); }),
            "(no broken invariant)");
}

TEST(TypedView, AViewOfAnotherUIKitClassIsAFailedCast) {
  // Given to the initialiser: the button reads it back as its UIButton.
  EXPECT_EQ(brokenInvariantMessage(
                [] { std::make_shared<VXButton>()->initWithView(UIView::viewWithFrame<UILabel>(kTypedViewFrame)); }),
            "Could not cast value of type 'UILabel' to 'UIButton'");
  // Set in place of the button's view later: every reading of a typed view
  // stops the same way, the base's own included.
  Ref<VXView> view = typedViewFramed<VXButton>();
  auto button = cast<VXButton>(view);
  ASSERT_TRUE(button);
  button->setStoredView(UIView::viewWithFrame<UILabel>(kTypedViewFrame));
  EXPECT_EQ(brokenInvariantMessage([&] { button->buttonView(); }),
            "Could not cast value of type 'UILabel' to 'UIButton'");
  EXPECT_EQ(brokenInvariantMessage([&] { objc::send<id>(button, "view"); }),
            "Could not cast value of type 'UILabel' to 'UIButton'");
  EXPECT_EQ(brokenInvariantMessage([&] { button->controlView(); }),
            "Could not cast value of type 'UILabel' to 'UIControl'");
}

}  // namespace

}  // namespace TypedViewTests
