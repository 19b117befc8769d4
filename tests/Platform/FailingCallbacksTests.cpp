// The stand-ins' own work around a delegate or target whose code fails: a
// drag still moves and ends, and every target of a control event hears of
// it; the first failure goes on after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIScrollView.h"

namespace FailingCallbacksTests {

namespace {

/// Fails in each call named in `failing`, after noting the call.
class FCRecorder : public NSObject {
  VX_OBJECT(FCRecorder, NSObject)
 public:
  std::vector<std::string> heard;
  std::vector<std::string> failing;

  // The call is noted before any throw, so heard lists failing calls too.
  void hear(const std::string& call) {
    heard.push_back(call);
    // The reason is the call's name, so a test can tell which failure came out.
    if (std::ranges::find(failing, call) != failing.end()) throw NSException("Failed", call);
  }
  static void declareRuntimeFace(objc::ClassDeclaration<FCRecorder>& d) {
    for (const char* selector : {"scrollViewWillBeginDragging:", "scrollViewDidScroll:"})
      d.method(selector, [name = std::string(selector)](FCRecorder* self, id) { self->hear(name); });
    d.method(
        "scrollViewDidEndDragging:willDecelerate:",
        +[](FCRecorder* self, id, bool) { self->hear("scrollViewDidEndDragging:willDecelerate:"); });
    d.method(
        "first", +[](FCRecorder* self) { self->hear("first"); });
    d.method(
        "second", +[](FCRecorder* self) { self->hear("second"); });
  }
};

class FailingCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Classes are declared before each test creates its recorder.
    objc::declareClasses<FCRecorder>();
    recorder_ = std::make_shared<FCRecorder>();
  }
  Ref<FCRecorder> recorder_;
};

}  // namespace

TEST_F(FailingCallbacks, ADragWhoseDelegateFailsStillMovesAndEnds) {
  auto scroll = UIView::viewWithFrame<UIScrollView>(CGRectMake(0, 0, 320, 480));
  scroll->setContentSize({320, 2000});
  scroll->setDelegate(recorder_);
  // Both the begin call and the scroll call fail.
  recorder_->failing = {"scrollViewWillBeginDragging:", "scrollViewDidScroll:"};
  try {
    scroll->dragTo({0, 300});
    ADD_FAILURE() << "the delegate's failure was not passed on";
  } catch (const NSException& exception) { EXPECT_EQ(exception.reason(), "scrollViewWillBeginDragging:"); }
  // The drag still reaches 300 and stops tracking and dragging, and the end call is still made.
  EXPECT_EQ(scroll->contentOffset().y, 300);
  EXPECT_FALSE(scroll->isTracking());
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_EQ(recorder_->heard, (std::vector<std::string>{"scrollViewWillBeginDragging:", "scrollViewDidScroll:",
                                                        "scrollViewDidEndDragging:willDecelerate:"}));
}

TEST_F(FailingCallbacks, EveryTargetOfAnEventHearsOfItWhenOneFails) {
  auto control = UIView::viewWithFrame<UIControl>(CGRectMake(0, 0, 40, 40));
  control->addTargetActionForControlEvents(recorder_, "first", UIControlEventValueChanged);
  control->addTargetActionForControlEvents(recorder_, "second", UIControlEventValueChanged);
  // Both actions fail, and they share one target.
  recorder_->failing = {"first", "second"};
  try {
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    ADD_FAILURE() << "the target's failure was not passed on";
  } catch (const NSException& exception) { EXPECT_EQ(exception.reason(), "first"); }
  // The second action is still sent after the first one fails.
  EXPECT_EQ(recorder_->heard, (std::vector<std::string>{"first", "second"}));
}

}  // namespace FailingCallbacksTests
