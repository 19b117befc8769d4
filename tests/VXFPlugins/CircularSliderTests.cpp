// The circular slider: its stepped animation on the main loop's manual
// clock (both directions, held in the range), its archive and its list of
// described methods.
#include <cmath>
#include <limits>

#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace CircularSliderTests {

namespace {

// The slider is built with a default frame on a manual clock. SetUp raises the maximum to 100, so
// the targets used here are not clamped unless a test lowers it.
class SliderAnimation : public ::testing::Test {
 protected:
  void SetUp() override { slider->sliderView()->setMaximumValue(100); }
  float value() const { return slider->sliderView()->currentValue(); }
  /// The value at each 50 ms step from now, for `steps` steps.
  std::vector<float> valuesEveryStep(int steps) {
    std::vector<float> values;
    const double start = loop.clock->now();
    for (int i = 0; i < steps; ++i) {
      // Sample i is taken at start plus i steps. Sample 0 is therefore taken at the current time,
      // after the run loop has run once.
      loop.clock->stepTo(start + i * VXCircularSlider::kStepMilliseconds / 1000);
      RunLoop::main().runUntilIdle();
      values.push_back(value());
    }
    return values;
  }

  ManualMainLoop loop;
  Ref<VXCircularSlider> slider = viewWithFrame<VXCircularSlider>();
};

TEST_F(SliderAnimation, StepsTwentyTimesASecondAndEndsAtTheTarget) {
  invokeDescribed(slider, VXCircularSlider::staticClass(), "method_animateToValue",
                  {NSNumber::numberWithFloat(10), NSNumber::numberWithFloat(1)});
  const std::vector<float> values = valuesEveryStep(22);
  // Ten over one second is 20 steps of 0.5. The first step has already run at sample 0, so
  // values[i] is 0.5 × (i + 1), and values[19] is 10.
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(values[i], 0.5f * static_cast<float>(i + 1)) << "step " << i;
  EXPECT_FLOAT_EQ(values[20], 10);  // the last step, at 1000 ms
  EXPECT_FLOAT_EQ(values[21], 10);
}

TEST_F(SliderAnimation, GoesDownStepByStepAndStaysInTheRange) {
  slider->sliderView()->setCurrentValue(10);
  // Ten down to zero in 0.5 s is 10 steps of 1.
  slider->animateToValue(0, 0.5);
  // Ten steps of 1 down, then the last sets the target.
  EXPECT_EQ(valuesEveryStep(11), (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));

  // A target above the maximum stops there; one below the minimum too.
  slider->sliderView()->setMaximumValue(5);
  // Starting from 0, the target 10 over 1 s is 20 steps of 0.5. Step 10 reaches the maximum of 5,
  // and every later step stays there.
  slider->animateToValue(10, 1);
  const std::vector<float> up = valuesEveryStep(21);
  EXPECT_FLOAT_EQ(up[9], 5);
  EXPECT_FLOAT_EQ(up.back(), 5);
  slider->sliderView()->setMinimumValue(2);
  // A zero duration sets the value at once, and the minimum of 2 holds it above the target of -4.
  slider->animateToValue(-4, 0);
  RunLoop::main().runUntilIdle();
  EXPECT_FLOAT_EQ(value(), 2);
}

TEST_F(SliderAnimation, ADurationWithoutStepsIsOneStepAtOnce) {
  // Each of these durations is shorter than one step, below zero, NaN or infinite, and every one
  // jumps to the target in one step.
  for (float duration :
       {0.0f, 0.04f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    slider->sliderView()->setCurrentValue(0);
    slider->animateToValue(42, duration);
    RunLoop::main().runUntilIdle();
    EXPECT_FLOAT_EQ(value(), 42) << duration;
  }
}

TEST_F(SliderAnimation, KeepsTheSliderAliveUntilItsLastStep) {
  slider->animateToValue(1, 0.1f);
  WeakRef<VXCircularSlider> animated = slider;
  slider = nullptr;
  // The running animation still holds the slider after the test drops its own reference, and
  // releases it only after the last step.
  EXPECT_FALSE(animated.expired());
  loop.clock->advance(0.1);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(animated.expired());
}

TEST(CircularSliderArchive, ReadsAndChecksItsKeys) {
  Ref<NSDictionary> archive = fixtureView("VXCircularSlider_DIAL");
  auto slider = viewFromArchive<VXCircularSlider>(archive);
  Ref<CircularSlider> view = slider->sliderView();
  EXPECT_EQ(view->maximumValue(), 100);
  EXPECT_EQ(view->lineWidth(), 8);
  EXPECT_EQ(view->handleType(), CircularSliderHandleType::doubleCircleWithOpenCenter);
  EXPECT_EQ(view->filledArcLineCap(), CGLineCap::round);
  // The angle went through "Set Maximum Angle": the view is turned by 135°.
  EXPECT_EQ(view->maximumAngle(), 270);
  // The a entry of a rotation transform is the cosine of its angle, so this checks a turn of 135°.
  EXPECT_NEAR(view->transform().a, std::cos(135 * M_PI / 180), 1e-9);
  // No "handleColor": the one the view was made with, which is none.
  EXPECT_FALSE(view->handleColor());
  EXPECT_FALSE(slider->jsonDictionary()->objectForKey("handleColor"));

  const struct {
    const char* key;
    id value;
    const char* stop;
  } broken[] = {
      {"handleType", NSNumber::numberWithInteger(9), "\"handleType\" as a handle type 0...4"},
      {"filledArcLineCap", NSNumber::numberWithInteger(-1), "\"filledArcLineCap\" as a line cap 0...2"},
      {"filledColor", std::make_shared<NSDictionary>(), "\"filledColor\" as a colour object"},
      {"minimumValue", nullptr, "\"minimumValue\""},
  };
  for (const auto& b : broken) {
    // Each case replaces one key of the fixture, with a null value standing for a missing key. The
    // view must then stop on a broken invariant whose message contains the expected text.
    const std::string stop =
        brokenInvariantMessage([&] { viewFromArchive<VXCircularSlider>(withKey(archive, b.key, b.value)); });
    EXPECT_NE(stop.find(b.stop), std::string::npos) << stop;
  }
}

TEST(CircularSliderMethods, ListsItsOwnTwentyThreeEntriesOnly) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXCircularSlider::staticClass());
  ASSERT_EQ(methods.size(), 23u);
  // The first entry carries a "|view" suffix, since it is a setting reached through the slider
  // view, while the last belongs to the slider itself.
  EXPECT_EQ(methods.front()->methodUniqueIdentifier(), "VXCircularSlider|minimumValue|view");
  EXPECT_EQ(methods.back()->methodUniqueIdentifier(), "VXCircularSlider|animateToValue:duration:");
  EXPECT_EQ(methods.back()->customDisplaySelector(), "Animate to New Value");
  // Through "view", the slider view's own settings.
  auto slider = viewWithFrame<VXCircularSlider>();
  invokeDescribed(slider, VXCircularSlider::staticClass(), "method_setLineWidth", {NSNumber::numberWithInteger(12)});
  EXPECT_EQ(slider->sliderView()->lineWidth(), 12);
  // A handle type that names no case changes nothing.
  invokeDescribed(slider, VXCircularSlider::staticClass(), "method_setHandleType", {NSNumber::numberWithInteger(7)});
  EXPECT_EQ(slider->sliderView()->handleType(), CircularSliderHandleType::semiTransparentWhiteCircle);
}

TEST(CircularSliderDrag, HoldsTheValueInTheRangeAndFiresNothing) {
  RunningApplication app;
  auto slider = viewFromArchive<VXCircularSlider>(fixtureView("VXCircularSlider_DIAL"));
  auto screen = VXModel::model();
  slider->addHandlersToFireEventActions(screen);
  EXPECT_FALSE(slider->hasEventActions());
  // Dragging to 140 is held at the maximum of 100, and dragging to -3 at 0. The fixture declares
  // no event actions, so nothing fires.
  slider->sliderView()->dragToValueAsUser(140);
  EXPECT_EQ(slider->sliderView()->currentValue(), 100);
  slider->sliderView()->dragToValueAsUser(-3);
  EXPECT_EQ(slider->sliderView()->currentValue(), 0);
}

}  // namespace

}  // namespace CircularSliderTests
