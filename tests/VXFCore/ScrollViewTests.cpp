// The scroll view model: its archive, its described methods and its
// delegate model.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "tests/VXFCore/TestSupport.h"

namespace ScrollViewTests {

namespace {

// Looks up the described VXScrollView method named by `builder`, binds it to `view` with the given
// arguments, runs the invocation and answers whatever it returns, as a user function's statement
// would.
id perform(const Ref<VXScrollView>& view, const char* builder, VXInvocation::Arguments arguments = {}) {
  return VXMethodInvocation::methodInvocationWithObject(view, describedMethod(VXScrollView::staticClass(), builder),
                                                        std::move(arguments))
      ->invokeAndGetReturnedObject();
}

class ScrollViewTest : public ::testing::Test {
 protected:
  // Each call builds a new 320 by 400 scroll view, so the settings one test writes never reach
  // another.
  Ref<VXScrollView> scrollView() {
    auto view = std::make_shared<VXScrollView>();
    view->initWithFrame(CGRectMake(0, 0, 320, 400));
    return view;
  }
  // Keeps the shared application current for as long as the fixture lives, which is for the whole
  // of each test.
  CurrentApplication current_{VXApplication::application()};
};

// The first half checks the defaults a fresh view archives. The second half changes settings
// through described methods, writes the archive and reads it into a second view.
TEST_F(ScrollViewTest, TheSettingsReadBackAsWrittenButScrollingIsNotArchived) {
  Ref<VXScrollView> view = scrollView();
  Ref<NSMutableDictionary> defaults = view->jsonDictionary();
  for (const char* key :
       {"isPagingEnabled", "isDirectionalLockEnabled", "alwaysBounceVertical", "alwaysBounceHorizontal"})
    EXPECT_EQ(defaults->objectForKey(key), NSNumber::numberWithBool(false)) << key;
  for (const char* key : {"scrollsToTop", "bounces", "showsHorizontalScrollIndicator", "showsVerticalScrollIndicator"})
    EXPECT_EQ(defaults->objectForKey(key), NSNumber::numberWithBool(true)) << key;
  EXPECT_EQ(cast<NSNumber>(defaults->objectForKey("indicatorStyle"))->integerValue(), 0);
  // With no delegate set, the key is left out entirely rather than written as an empty value.
  EXPECT_FALSE(defaults->objectForKey("delegateUniqueId"));

  // The scroll view itself is scrollable again after the round trip because scrolling is not part
  // of the archive.
  perform(view, "method_setIsScrollEnabled", {NSNumber::numberWithBool(false)});
  perform(view, "method_setIndicatorStyle", {NSNumber::numberWithInteger(2)});
  perform(view, "method_setBounces", {NSNumber::numberWithBool(false)});
  auto json = view->jsonDictionary();
  json->setObject(NSNumber::numberWithInteger(1), "isPagingEnabled");  // not a boolean: ignored
  // The tampered integer 1 is rejected, so the copy keeps the default of false even though 1 would
  // read as true.
  auto read = std::make_shared<VXScrollView>();
  read->initWithJSONDictionary(json);
  EXPECT_TRUE(read->scrollView()->isScrollEnabled());
  EXPECT_FALSE(read->scrollView()->isPagingEnabled());
  EXPECT_FALSE(read->scrollView()->bounces());
  EXPECT_EQ(cast<NSNumber>(perform(read, "method_getIndicatorStyle"))->integerValue(), 2);
}

// The content offset passes through single precision on its way into the view.
TEST_F(ScrollViewTest, OffsetsCrossInSinglePrecision) {
  Ref<VXScrollView> view = scrollView();
  perform(view, "method_setContentOffset",
          {NSNumber::numberWithDouble(0.1), NSNumber::numberWithDouble(25), NSNumber::numberWithBool(false)});
  // 0.1 has no exact float, so the value read back equals the double of 0.1f rather than 0.1. The
  // value 25 is exact in both precisions.
  EXPECT_EQ(cast<NSNumber>(perform(view, "method_getContentOffsetX"))->doubleValue(), static_cast<double>(0.1f));
  EXPECT_EQ(cast<NSNumber>(perform(view, "method_getContentOffsetY"))->doubleValue(), 25);
}

TEST_F(ScrollViewTest, DescribedMethodsFollowTheViewsAndNameTheClassAsked) {
  // Answers the identifiers of the described methods available on a class, in the order they are
  // listed.
  auto identifiers = [](ObjCClass* cls) {
    std::vector<std::string> result;
    for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
      result.push_back(method->methodUniqueIdentifier());
    return result;
  };
  // The counts are taken relative to VXView's list. For example, scroll views add 26 identifiers
  // after the view's, and table views add 20.
  const size_t viewCount = identifiers(VXView::staticClass()).size();
  std::vector<std::string> scroll = identifiers(VXScrollView::staticClass());
  ASSERT_EQ(scroll.size(), viewCount + 26);
  // Position 11 among the scroll view's own entries is the bounce setter, whose identifier ends
  // with the "view" target.
  EXPECT_EQ(scroll[viewCount + 11], "VXScrollView|setBounces:|view");
  EXPECT_EQ(scroll.back(), "VXScrollView|setContentOffsetWithX:y:animated:");
  std::vector<std::string> table = identifiers(VXTableView::staticClass());
  ASSERT_EQ(table.size(), viewCount + 20);
  // The identifier carries the class that was asked about, VXTableView, rather than the class that
  // declares the method.
  EXPECT_EQ(table[viewCount + 18], "VXTableView|endRefreshing|view.refreshControl");
}

TEST_F(ScrollViewTest, TheDelegateModelIsHeldWeakly) {
  Ref<VXScrollView> view = scrollView();
  auto model = VXModel::model();
  view->setAllFoundationProtocolsTo(model);
  EXPECT_EQ(view->scrollView()->delegate(), model);
  auto json = view->jsonDictionary();
  EXPECT_TRUE(json->objectForKey("delegateUniqueId"));
  // The test's reference is dropped here. A view that kept the model strongly would still answer
  // it below.
  model.reset();
  EXPECT_FALSE(view->scrollViewDelegate());
  EXPECT_FALSE(view->jsonDictionary()->objectForKey("delegateUniqueId"));
  // Passing none clears the delegate on the underlying UIKit scroll view as well.
  view->setAllFoundationProtocolsTo(nullptr);
  EXPECT_FALSE(view->scrollView()->delegate());
}

}  // namespace

}  // namespace ScrollViewTests
