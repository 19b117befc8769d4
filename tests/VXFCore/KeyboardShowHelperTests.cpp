// A bottom constraint that follows the on-screen keyboard, laid out inside
// the keyboard's animation, on the manual clock.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewAnimation.h"
#include "VXFCore/Models/VXViewController/KeyboardShowHelper.h"

namespace KeyboardShowHelperTests {

namespace {

/// Notes the animation duration in force whenever it is laid out anew.
class AnimationRecordingView : public UIView {
  VX_OBJECT(AnimationRecordingView, UIView)
 public:
  // One entry per layoutSubviews call, holding the inherited duration at that moment. The last
  // test shows it reads 0 outside any animation block, so each entry tells whether a layout ran
  // inside an animation and with which duration.
  std::vector<NSTimeInterval> layoutDurations;
  void layoutSubviews() override { layoutDurations.push_back(UIViewAnimation::inheritedAnimationDuration()); }
};

/// The notification's details; a null value leaves its key out.
Ref<NSDictionary> details(const id& frame, const id& duration) {
  auto userInfo = NSMutableDictionary::dictionary();
  // Keys are left out rather than set to null, so the helper sees a truly absent frame or
  // duration; the tests expect an absent value to read as zero.
  if (frame) userInfo->setObject(frame, UIKeyboardFrameEndUserInfoKey);
  if (duration) userInfo->setObject(duration, UIKeyboardAnimationDurationUserInfoKey);
  return userInfo;
}

// A keyboard flush with the bottom of the 480-point screen: for height 300 the rect is {0, 180,
// 320, 300}. The tests expect the helper to take only its height.
Ref<NSValue> keyboardOfHeight(CGFloat height) {
  return NSValue::valueWithCGRect(CGRectMake(0, 480 - height, 320, height));
}

// Posted through the default center with a null sender unless one is given. Observers run before
// the post returns, so each test checks the constraint right after the call.
void post(const char* name, Ref<NSDictionary> userInfo = nullptr, const id& sender = nullptr) {
  NSNotificationCenter::defaultCenter()->postNotificationName(name, sender, std::move(userInfo));
}

// A 320 × 480 screen whose content is pinned to its top and sides and ends
// 20 points above its bottom, on the manual clock.
class KeyboardShowHelperTest : public ::testing::Test {
 protected:
  // Shared with mainLoop, so advancing it is what lets timed animation completions fire on the
  // main run loop.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Ref<UIView> screen = UIView::viewWithFrame(CGRectMake(0, 0, 320, 480));
  Ref<AnimationRecordingView> content = UIView::viewWithFrame<AnimationRecordingView>(CGRectZero);
  // The constraint the helper rewrites. Screen is its first item, so a positive constant is the
  // gap between the content's bottom and the screen's bottom.
  Ref<NSLayoutConstraint> bottom;
  Ref<KeyboardShowHelper> helper;

  // Made last: the loop is emptied once the views above exist.
  ManualMainLoop mainLoop{clock};

  void SetUp() override {
    screen->addSubview(content);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto equal = [&](NSLayoutAttribute attribute, const id& first, const id& second, CGFloat constant = 0) {
      return NSLayoutConstraint::constraintWithItem(first, attribute, NSLayoutRelationEqual, second, attribute, 1,
                                                    constant);
    };
    // screen.bottom = content.bottom + 20, so the content ends at 460.
    bottom = equal(NSLayoutAttributeBottom, screen, content, 20);
    NSLayoutConstraint::activateConstraints({equal(NSLayoutAttributeTop, content, screen),
                                             equal(NSLayoutAttributeLeft, content, screen),
                                             equal(NSLayoutAttributeRight, content, screen), bottom});
    // Lays out once so the content already measures 460 before the helper exists; clearing the log
    // afterwards leaves only keyboard-driven layouts in it.
    screen->layoutIfNeeded();
    content->layoutDurations.clear();
    // Made after the constraint is active; the helper takes its constant 20 as the default that
    // every hide restores.
    helper = std::make_shared<KeyboardShowHelper>()->initWithBottomConstraint(bottom, screen);
  }
  CGFloat contentHeight() const { return content->frame().size.height; }
};

TEST_F(KeyboardShowHelperTest, ShowTakesTheKeyboardHeightAndHideRestoresTheInitialConstant) {
  // 480 − 20 = 460.
  EXPECT_EQ(helper->defaultBottomConstraintConstant(), 20);
  EXPECT_EQ(contentHeight(), 460);

  // A 300-point keyboard: 480 − 300 = 180 is the content height checked just below.
  post(UIKeyboardWillShowNotification, details(keyboardOfHeight(300), NSNumber::numberWithDouble(0.25)));
  EXPECT_EQ(bottom->constant(), 300);  // replaced, not added to 20
  EXPECT_EQ(contentHeight(), 180);     // laid out at once, inside the animation

  // The keyboard changes height: the latest one counts.
  post(UIKeyboardWillShowNotification, details(keyboardOfHeight(216), NSNumber::numberWithDouble(0.3)));
  // 480 − 216 = 264.
  EXPECT_EQ(bottom->constant(), 216);
  EXPECT_EQ(contentHeight(), 264);

  // A hide needs no frame: the constant returns to the default read at creation.
  post(UIKeyboardWillHideNotification, details(nullptr, NSNumber::numberWithDouble(0.25)));
  EXPECT_EQ(bottom->constant(), 20);
  EXPECT_EQ(contentHeight(), 460);
  // One layout per notification, each inside an animation of that notification's own duration.
  EXPECT_EQ(content->layoutDurations, (std::vector<NSTimeInterval>{0.25, 0.3, 0.25}));

  // Nothing is left waiting on the clock.
  clock->advance(1);
  // A second later the completions have had their time; draining the loop changes nothing, so no
  // deferred step overwrites the restored constant.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(bottom->constant(), 20);
}

TEST_F(KeyboardShowHelperTest, MissingOrMalformedDetailsCountAsZero) {
  struct Case {
    const char* name;
    Ref<NSDictionary> userInfo;
    NSTimeInterval duration;
  };
  const Case cases[] = {
      {"no details", nullptr, 0},
      {"no frame", details(nullptr, NSNumber::numberWithDouble(0.4)), 0.4},
      {"a frame and a duration of other kinds",
       details(NSNumber::numberWithInt(300), NSString::stringWithUTF8String("1")), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Restores 20 first, so a show that sets 0 is a real change and lays the content out again.
    post(UIKeyboardWillHideNotification);
    // Cleared after the hide so the log holds only the show's layout.
    content->layoutDurations.clear();
    post(UIKeyboardWillShowNotification, test.userInfo);
    // Each case yields a keyboard height of 0, so the content fills all 480 points.
    EXPECT_EQ(bottom->constant(), 0);
    EXPECT_EQ(contentHeight(), 480);
    // A number duration is used even without a frame; the string "1" is not read as a number and
    // gives 0.
    EXPECT_EQ(content->layoutDurations, (std::vector<NSTimeInterval>{test.duration}));
  }

  // A hide without a duration restores the constant in a zero-length animation.
  content->layoutDurations.clear();
  // A frame on a hide is ignored: only the default 20 comes back.
  post(UIKeyboardWillHideNotification, details(keyboardOfHeight(300), nullptr));
  EXPECT_EQ(bottom->constant(), 20);
  EXPECT_EQ(content->layoutDurations, (std::vector<NSTimeInterval>{0}));
}

TEST_F(KeyboardShowHelperTest, ObservesAnySenderUntilDestroyed) {
  // The screen as sender still reaches the helper.
  post(UIKeyboardWillShowNotification, details(keyboardOfHeight(100), nullptr), screen);
  EXPECT_EQ(bottom->constant(), 100);

  WeakRef<KeyboardShowHelper> gone = helper;
  // The fixture held the only strong reference, as the expired weak one shows.
  helper.reset();
  EXPECT_TRUE(gone.expired());
  // Had the helper still observed, this hide would set 20; the constant staying 100 shows that
  // neither post reaches it.
  post(UIKeyboardWillHideNotification);
  post(UIKeyboardWillShowNotification, details(keyboardOfHeight(300), nullptr));
  EXPECT_EQ(bottom->constant(), 100);
}

TEST_F(KeyboardShowHelperTest, MadeThroughTheRuntime) {
  // The runtime name carries a module prefix before the class name.
  ObjCClass* cls = objc::classNamed("VXFCore.KeyboardShowHelper");
  ASSERT_NE(cls, nullptr);
  EXPECT_FALSE(cls->instancesRespondToSelector("init")) << "made only with its constraint and view";
  // A null constraint stops initialisation with this message.
  EXPECT_EQ(brokenInvariantMessage([&] {
              objc::send(cls->createInstance(), "initWithBottomConstraint:view:", Ref<NSLayoutConstraint>(), screen);
            }),
            "Unexpectedly found nil while unwrapping an Optional value");

  // Drops the fixture's helper so only the runtime-made one observes the posts below.
  helper.reset();
  id made = objc::send(cls->createInstance(), "initWithBottomConstraint:view:", bottom, Ref<UIView>(screen));
  // Calls the handler directly by its selector, without any post.
  objc::send<void>(made, "keyboardWillShowNotification:",
                   std::make_shared<NSNotification>(UIKeyboardWillShowNotification, nullptr,
                                                    details(keyboardOfHeight(120), nullptr)));
  EXPECT_EQ(bottom->constant(), 120);
  // The posted hide reaches the runtime-made object as well, so its init also registered it for
  // the notifications.
  post(UIKeyboardWillHideNotification);
  EXPECT_EQ(bottom->constant(), 20);
}

TEST_F(KeyboardShowHelperTest, AnimationsRunAtOnceAndCompleteAfterTheirDuration) {
  std::vector<std::string> log;
  UIViewAnimation::animateWithDuration(
      0.3,
      [&] {
        // Inside the block the inherited duration is the block's own 0.3.
        log.push_back("animations " + std::to_string(UIViewAnimation::inheritedAnimationDuration()));
        UIViewAnimation::animateWithDuration(
            0.1, [&] { log.push_back("nested " + std::to_string(UIViewAnimation::inheritedAnimationDuration())); });
        // Once the nested block ends, the outer 0.3 is in force again.
        log.push_back("after nested " + std::to_string(UIViewAnimation::inheritedAnimationDuration()));
      },
      [&](bool finished) { log.push_back(finished ? "finished" : "cut short"); });
  // Outside any block the inherited duration is 0, and the animations block has already run by the
  // time animateWithDuration returns.
  EXPECT_EQ(UIViewAnimation::inheritedAnimationDuration(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"animations 0.300000", "nested 0.100000", "after nested 0.300000"}));

  // Drained before any time passes: the completion has not run yet.
  RunLoop::main().runUntilIdle();
  clock->advance(0.2);
  RunLoop::main().runUntilIdle();
  // At 0.2 of 0.3 seconds the completion is still pending.
  EXPECT_EQ(log.size(), 3u);
  clock->advance(0.1);
  RunLoop::main().runUntilIdle();
  // At 0.3 seconds it runs and reports that the animation finished.
  EXPECT_EQ(log.back(), "finished");
}

}  // namespace

}  // namespace KeyboardShowHelperTests
