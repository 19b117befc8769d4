// Calls a view queues on itself while it is read (a web view's load of its
// URL, a live model setter) wait for its screen's set-up without keeping
// the view alive: a view read but never set up, on its own or in a screen
// that the reader refuses further on, is released.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"

namespace QueuedSetupCallsTests {

namespace {

/// A web view that counts the instances alive.
class CountedWebView : public VXWebView {
  VX_OBJECT(CountedWebView, VXWebView)
 public:
  static inline int alive = 0;
  CountedWebView() { ++alive; }
  ~CountedWebView() override { --alive; }
};

void registerCountedWebView() {
  static const bool done = [] {
    objc::registerClasses<CountedWebView>();
    return true;
  }();
  (void)done;
}

std::string viewMembers(const char* cls, const char* uniqueId, bool withHidden) {
  return std::string(R"("class": ")") + cls + R"(", "uniqueId": ")" + uniqueId + R"(", "displayName": "V",
      "frame": "{{0, 0}, {200, 40}}", "alpha": 1, "contentMode": 0, "tag": 0, "userInteractionEnabled": true,
      "masksToBounds": false)" +
         (withHidden ? R"(, "hidden": false)" : "");
}

Ref<NSDictionary> dictionary(const std::string& text) {
  return ArchiveHelper::jsonDictionaryFromString(text, "the test archive");
}

}  // namespace

TEST(QueuedSetupCalls, AViewReadButNeverSetUpIsReleased) {
  registerCountedWebView();
  const struct {
    const char* cls;
    const char* members;
  } cases[] = {
      {"CountedWebView", R"("urlString": "https://example.com/")"},
      {"VXSearchBar", R"("delegateUniqueId": "VXViewController_X")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    WeakRef<VXObject> read;
    {
      id view = ArchiveHelper::vxObjectFromJSONDictionary(
          dictionary("{" + viewMembers(c.cls, "V_1", true) + ", " + c.members + "}"));
      auto object = cast<VXObject>(view);
      ASSERT_TRUE(object);
      ASSERT_TRUE(object->afterSetupInvocationsArray());  // the call waits
      EXPECT_EQ(object->afterSetupInvocationsArray()->count(), 1u);
      read = object;
    }
    EXPECT_TRUE(read.expired());
  }
}

TEST(QueuedSetupCalls, AScreenRefusedAfterAWebViewReleasesTheWebView) {
  registerCountedWebView();
  const int before = CountedWebView::alive;
  const std::string screen = R"({"class": "VXViewController", "uniqueId": "VXViewController_HOME",
      "displayName": "Home", "functionUniqueIds": [], "protocolUniqueIds": [], "variablesSet": [],
      "rootVXView": {)" + viewMembers("VXView", "VXView_ROOT", true) +
                             R"(, "subviews": [{)" + viewMembers("CountedWebView", "VXWebView_PAGE", true) +
                             R"(, "urlString": "https://example.com/"}, {)" +
                             viewMembers("VXView", "VXView_CHILD", false) + "}]}}";
  const std::string refusal =
      brokenInvariantMessage([&] { ArchiveHelper::vxObjectFromJSONDictionary(dictionary(screen)); });
  EXPECT_EQ(refusal, "Unexpectedly found nil while unwrapping an Optional value");  // the child's "hidden"
  EXPECT_EQ(CountedWebView::alive, before);
}

TEST(QueuedSetupCalls, TheQueuedCallStillRunsOnTheViewItself) {
  registerCountedWebView();
  id view = ArchiveHelper::vxObjectFromJSONDictionary(
      dictionary("{" + viewMembers("CountedWebView", "V_1", true) + R"(, "urlString": "https://example.com/"})"));
  auto web = cast<VXWebView>(view);
  ASSERT_TRUE(web);
  CurrentApplication none;  // no application runs: the load is refused, on this view
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scoped(log);
  web->invokeAfterSetupInvocations();
  ASSERT_EQ(log->errors.size(), 1u);
  EXPECT_NE(log->errors[0].find("no application is running"), std::string::npos) << log->errors[0];
  EXPECT_FALSE(web->afterSetupInvocationsArray());
}

}  // namespace QueuedSetupCallsTests
