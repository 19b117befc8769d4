// The described methods each plugin view adds to its base class's list:
// identifiers in order, display texts, and class or instance methods.
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"
#include "VXFPlugins/Views/VXTimer/VXTimer.h"
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace PluginViewCataloguesTests {

namespace {

// One expected described method: its selector, its custom display text (none meaning it has no
// custom display text), and whether it is a class method.
struct Entry {
  std::string selector;
  std::optional<std::string> display;
  bool classMethod = false;
};

// The expected list for one view class. base is nullptr when the class offers only its own
// entries.
struct Catalogue {
  ObjCClass* cls;
  ObjCClass* base;         // whose list comes first, if any
  std::vector<Entry> own;  // "selector", or "selector|key path" for a target
};

class PluginViewCatalogue : public ::testing::TestWithParam<Catalogue> {};

// The full list is the base class's list followed by the class's own entries in order, so its
// length must be exactly the sum of the two.
TEST_P(PluginViewCatalogue, ListsTheBaseEntriesThenItsOwnInOrder) {
  const Catalogue& catalogue = GetParam();
  const auto methods = AvailableMethodsProtocol::availableMethods(catalogue.cls);
  // With no base, the empty list makes base 0, so every entry is checked as one of the class's
  // own.
  const auto baseMethods =
      catalogue.base ? AvailableMethodsProtocol::availableMethods(catalogue.base) : AvailableMethodsProtocol::List{};
  const size_t base = baseMethods.size();
  ASSERT_EQ(methods.size(), base + catalogue.own.size());
  // The base's entries (tabled with the core's classes), built for this class.
  for (size_t i = 0; i < base; ++i) {
    // Base entries keep their selector but carry this class's name. Everything from the first "|"
    // is kept and the class name before it is replaced, so "VXLabel|x" is expected as "VXTimer|x".
    const std::string baseIdentity = baseMethods[i]->methodUniqueIdentifier();
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(),
              catalogue.cls->name() + baseIdentity.substr(baseIdentity.find('|')));
  }
  for (size_t i = 0; i < catalogue.own.size(); ++i) {
    const Entry& entry = catalogue.own[i];
    const Ref<VXMethod>& method = methods[base + i];
    // Failures in this loop are tagged with the selector of the entry being checked.
    SCOPED_TRACE(entry.selector);
    // An own entry's identifier is the class name, "|" and the entry text. For example,
    // "minimumValue|view" becomes "VXCircularSlider|minimumValue|view".
    EXPECT_EQ(method->methodUniqueIdentifier(), catalogue.cls->name() + "|" + entry.selector);
    // The optionals are compared whole, so an entry of none needs the method to have no custom
    // display text at all.
    EXPECT_EQ(method->customDisplaySelector(), entry.display);
    // A class-method entry, such as the timer's style getters, must be offered as a class method
    // and not an instance one.
    EXPECT_EQ(method->isClassMethod(), entry.classMethod);
  }
}

// A named empty optional lets entries with no display text read as none in the table below.
const std::optional<std::string> none;

// The timer and the stopwatch follow VXLabel's list, while the animation, video and banner views
// follow VXView's. The circular slider has no base, and most of its entries name the key path
// view. Its setMaximumAngleAndRefresh: and animateToValue:duration: entries have no key path and
// carry their own display texts.
INSTANTIATE_TEST_SUITE_P(
    Views, PluginViewCatalogue,
    ::testing::Values(Catalogue{VXTimer::staticClass(),
                                VXLabel::staticClass(),
                                {{"getStyleRawValue", "Get Style"},
                                 {"setStyleRawValue:", "Set Style"},
                                 {"getHHmmssStyleRawValue", "Get Hours(Two Digit):Minutes:Seconds Style", true},
                                 {"getHmmssStyleRawValue", "Get Hours:Minutes:Seconds Style", true},
                                 {"getMmssStyleRawValue", "Get Minutes:Seconds Style", true},
                                 {"getSecondsStyleRawValue", "Get Seconds Style", true},
                                 {"isTimerRunning", "Get Timer Is Running"},
                                 {"secondsOfTimer", "Get Remaining Timer Seconds"},
                                 {"archivedTimerSeconds", "Get Timer Duration"},
                                 {"setArchivedTimerSeconds:", "Set Timer Duration"},
                                 {"setTimerDurationHoursMinutesSecondsWithHours:minutes:seconds:",
                                  "Set Timer Duration Hours"},
                                 {"setTimerDurationMinutesSecondsWithMinutes:seconds:", "Set Timer Duration Minutes"},
                                 {"start", "Start"},
                                 {"stop", "Stop"},
                                 {"reset", "Reset"}}},
                      Catalogue{VXStopwatch::staticClass(),
                                VXLabel::staticClass(),
                                {{"getStyleRawValue", "Get Style"},
                                 {"setStyleRawValue:", "Set Style"},
                                 {"getSecondsStyleRawValue", "Get Only Seconds Style", true},
                                 {"getMinutesSecondsStyleRawValue", "Get Minutes:Seconds Style", true},
                                 {"currentSeconds", "Get Current Seconds"},
                                 {"isStopwatchRunning", "Is Running"},
                                 {"start", "Start"},
                                 {"stop", "Stop"},
                                 {"reset", "Reset"}}},
                      Catalogue{VXLottieAnimationView::staticClass(),
                                VXView::staticClass(),
                                {{"getUrlAbsoluteString", "Get URL"},
                                 {"setURLFromAbsoluteString:", "Set URL"},
                                 {"play", none},
                                 {"pause", none},
                                 {"stop", none},
                                 {"getLoopModeArchivableValue", "Get Loop Mode"},
                                 {"getLoopModeRepeatTime", "Get Repeat Times"},
                                 {"setLoopMode:", "Set Loop Mode"},
                                 {"setLoopModeRepeatTime:", "Set Repeat Times"},
                                 {"getPlayOnceLoopMode", "Get Play Once Loop Mode"},
                                 {"getRepeatBackwardsLoopMode", "Get Repeat Backwards Loop Mode"},
                                 {"getRepeatLoopMode", "Get Repeat Loop Mode"},
                                 {"getAutoReverseLoopMode", "Get Auto Reverse Loop Mode"},
                                 {"getLoopLoopMode", "Get Loop Loop Mode"}}},
                      Catalogue{VXYouTubePlayerView::staticClass(),
                                VXView::staticClass(),
                                {{"playYouTubeVideo", none},
                                 {"pauseYouTubeVideo", none},
                                 {"stopYouTubeVideo", none},
                                 {"youtubeVideoId", none},
                                 {"autoplay", none},
                                 {"showVideoPlayerControls", none},
                                 {"showYouTubeLogo", none},
                                 {"setYoutubeVideoId:", none},
                                 {"setAutoplay:", none},
                                 {"setShowVideoPlayerControls:", none},
                                 {"setShowYouTubeLogo:", none}}},
                      // Its own list only: the view's entries are not offered.
                      Catalogue{VXCircularSlider::staticClass(),
                                nullptr,
                                {{"minimumValue|view", none},
                                 {"maximumValue|view", none},
                                 {"currentValue|view", none},
                                 {"maximumAngle|view", none},
                                 {"lineWidth|view", none},
                                 {"handleColor|view", none},
                                 {"handleType|view", none},
                                 {"unfilledColor|view", none},
                                 {"filledColor|view", none},
                                 {"unfilledArcLineCap|view", none},
                                 {"filledArcLineCap|view", none},
                                 {"setMinimumValue:|view", none},
                                 {"setMaximumValue:|view", none},
                                 {"setCurrentValue:|view", none},
                                 {"setMaximumAngleAndRefresh:", "Set Maximum Angle"},
                                 {"setLineWidth:|view", none},
                                 {"setHandleColor:|view", none},
                                 {"setHandleType:|view", none},
                                 {"setUnfilledColor:|view", none},
                                 {"setFilledColor:|view", none},
                                 {"setUnfilledArcLineCap:|view", none},
                                 {"setFilledArcLineCap:|view", none},
                                 {"animateToValue:duration:", "Animate to New Value"}}},
                      Catalogue{VXGADBannerView::staticClass(),
                                VXView::staticClass(),
                                {{"setAdUnitID:", none},
                                 {"adUnitID", none},
                                 {"customTargetingString", "Get Custom Targeting Text"},
                                 {"setCustomTargetingString:", "Set Custom Targeting Text"},
                                 {"loadRequest", "Load Ad Request"}}}));

}  // namespace

}  // namespace PluginViewCataloguesTests
