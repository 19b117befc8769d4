// Labels that size themselves to their text: the mode read from and written
// to the pins, and the frame a text change gives a label read from the
// archive while the application runs.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <cmath>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/Values/NSString+VXFCore.h"

namespace LabelAutoAdjustTests {

namespace {

using A = VXLayoutAttribute;
using Mode = VXLabel::TextAutoAdjustMode;
using Pins = VXView::PinConstraintsDictionary;

// Long enough to wrap at 200 points, so auto height yields several lines.
constexpr const char* kLongText = "A text long enough to wrap over several lines at two hundred points";

/// A root view 390 x 844 holding one label read from its archive, laid out.
struct Screen {
  Ref<VXView> root;
  // The archive's single subview, looked up after reading.
  Ref<VXLabel> label;

  // Builds the archive text for a 390 × 844 root holding one label with the given frame and pins,
  // reads it while the fixture's application runs, then lays it out. constraintsMode goes into the
  // archive as given.
  Screen(const CGRect& frame, const Pins& pins, int constraintsMode = 0) {
    // Pins become "Raw-<attribute>": <constant> pairs joined by ", " with no comma before the
    // first; empty Pins give an empty pinConstraintsDict.
    std::string pinJSON;
    for (const auto& [attribute, constant] : pins)
      pinJSON += (pinJSON.empty() ? "" : ", ") + std::string("\"Raw-") + std::to_string(attribute) +
                 "\": " + std::to_string(constant);
    const std::string text = R"({"class": "VXView", "uniqueId": "VXView_R", "frame": "{{0, 0}, {390, 844}}",
        "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true,
        "masksToBounds": false, "subviews": [{"class": "VXLabel", "uniqueId": "VXLabel_A", "frame": ")" +
                             NSStringFromCGRect(frame) + R"(", "alpha": 1, "contentMode": 0, "hidden": false,
        "tag": 0, "userInteractionEnabled": false, "masksToBounds": false, "text": "Hi",
        "textColor": {"class": "UIColor", "HEXA": "#000000FF"},
        "font": {"class": "UIFont", "fontName": "DejaVuSans", "fontSize": 17},
        "numberOfLines": 0, "textAlingment": 0, "constraintsMode": )" +
                             std::to_string(constraintsMode) + R"(, "pinConstraintsDict": {)" + pinJSON + "}}]}";
    root = VXView::viewWithJSONDictionary(cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text)));
    label = cast<VXLabel>(root->subviews().at(0));
    // Laid out at once, so frame() already shows what the pins produce.
    layout();
  }
  void layout() const {
    // Installs the pin constraints first, then lays out the root's view so frames reflect them.
    root->applyAllConstraints();
    root->view()->layoutIfNeeded();
  }
  /// Sets the text as a user function does.
  void setText(const std::string& text) const {
    // Goes through a described method whose identifier names the class, the selector and the
    // "view" property, the same path a user function takes.
    VXMethodInvocation::methodInvocationWithObject(label,
                                                   VXMethod::methodWithMethodUniqueIdentifier("VXLabel|setText:|view"),
                                                   {NSString::stringWithUTF8String(text)})
        ->invokeAndGetReturnedObject();
  }
  CGRect frame() const { return label->view()->frame(); }
  // The one-line width of text in the label's own font.
  CGFloat width(const std::string& text) const {
    return NSStringVXFCore::boundingRectWidth(text, *label->labelView()->font());
  }
  // The height text needs when wrapped at width, in the label's font.
  CGFloat height(const std::string& text, CGFloat width) const {
    return NSStringVXFCore::boundingRectHeight(text, width, *label->labelView()->font());
  }
};

// Frames are compared as text so a failing check prints both rectangles.
std::string framed(const CGRect& rect) { return NSStringFromCGRect(rect); }

class LabelAutoAdjust : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes this application current and loads it into a window, so it runs while each test reads
    // its archives.
    VXApplication::setCurrent(application_);
    application_->loadApp(std::make_shared<UIWindow>());
  }
  void TearDown() override {
    // One test stops the application and restarts it through SetUp, so it is stopped here only
    // while still running.
    if (application_->isRunning()) application_->stopRunning();
  }
  ScopedTestFolder folder_{"vx-label-adjust"};
  // Declared after folder_, so folder_ is already built when its path is read here.
  ScopedDataRoot dataRoot_{folder_.path.string()};
  CurrentApplication previous_;
  Ref<VXApplication> application_ = VXApplication::application();
};

TEST_F(LabelAutoAdjust, TheModeFollowsThePins) {
  const struct {
    Pins pins;
    Mode mode;
  } cases[] = {
      {{{1, 20}, {3, 100}, {8, 30}}, Mode::autoWidth},
      {{{1, 20}, {3, 100}, {7, 200}}, Mode::autoHeight},
      {{{1, 20}, {2, 20}, {3, 100}}, Mode::autoHeight},
      {{{1, 20}, {3, 100}, {4, 100}}, Mode::fixedSize},
      {{{1, 20}, {3, 100}, {7, 200}, {8, 30}}, Mode::fixedSize},
      {{{1, 20}, {2, 20}, {8, 30}}, Mode::fixedSize},
      {{}, Mode::autoWidth},
  };
  for (const auto& c : cases) {
    Screen screen(CGRectMake(20, 100, 200, 30), c.pins);
    // The pin count tells which case failed.
    EXPECT_EQ(screen.label->textAutoAdjustMode(), c.mode) << c.pins.size();
  }
  EXPECT_EQ(VXLabel::displayableDescription(Mode::autoHeight), "Auto Height");
  // 3 is no mode, so the lookup gives an empty result.
  EXPECT_FALSE(VXLabel::textAutoAdjustModeFromRawValue(3));
}

TEST_F(LabelAutoAdjust, ATextChangeFitsTheFrameAndKeepsThePinnedEdge) {
  const std::string shortText = "Hello there";
  struct Case {
    const char* name;
    CGRect frame;
    Pins pins;
    std::string text;
    /// The frame expected for the screen's measures.
    std::function<CGRect(const Screen&)> expected;
  };
  const Case cases[] = {
      {"auto width keeps the left edge",
       CGRectMake(20, 100, 50, 30),
       {{1, 20}, {3, 100}, {8, 30}},
       shortText,
       [&](const Screen& s) {
         // Auto width keeps left 20 and top 100, takes the text's one-line width and the height it
         // needs at that width.
         CGFloat w = s.width(shortText);
         return CGRectMake(20, 100, w, s.height(shortText, w));
       }},
      {"auto width pinned right grows to the left",
       CGRectMake(320, 100, 50, 30),
       {{2, 20}, {3, 100}, {8, 30}},
       shortText,
       [&](const Screen& s) {
         // The right edge stays at 320 + 50 = 370, which is 390 − 20 from the right pin, so the
         // origin moves left by the new width.
         CGFloat w = s.width(shortText);
         return CGRectMake(370 - w, 100, w, s.height(shortText, w));
       }},
      {"auto height keeps the width and grows downwards",
       CGRectMake(20, 100, 200, 30),
       {{1, 20}, {3, 100}, {7, 200}},
       kLongText,
       [&](const Screen& s) { return CGRectMake(20, 100, 200, s.height(kLongText, 200)); }},
      {"auto height pinned at the bottom grows upwards",
       CGRectMake(20, 500, 200, 30),
       {{1, 20}, {4, 314}, {7, 200}},
       kLongText,
       [&](const Screen& s) {
         // The bottom edge stays at 500 + 30 = 530, which is 844 − 314 from the bottom pin, so the
         // top moves up by the new height.
         CGFloat h = s.height(kLongText, 200);
         return CGRectMake(20, 530 - h, 200, h);
       }},
      {"four pins keep the frame",
       CGRectMake(20, 100, 200, 30),
       {{1, 20}, {2, 170}, {3, 100}, {4, 714}},
       kLongText,
       [](const Screen&) { return CGRectMake(20, 100, 200, 30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(c.frame, c.pins);
    // The archive frame must be in place before the text changes, or the expected frame would
    // start from the wrong place.
    ASSERT_EQ(framed(screen.frame()), framed(c.frame));
    const Mode mode = screen.label->textAutoAdjustMode();
    screen.setText(c.text);
    // Measured after the text change, in the label's font.
    const CGRect expected = c.expected(screen);
    // Guards against a zero measurement making the frame checks pass without meaning anything.
    EXPECT_GT(expected.size.height, 0);
    EXPECT_EQ(framed(screen.frame()), framed(expected));
    // The pins were re-measured and re-installed: layout keeps the frame.
    screen.root->view()->layoutIfNeeded();
    EXPECT_EQ(framed(screen.frame()), framed(expected));
    // The rewritten pins still classify as the same mode.
    EXPECT_EQ(screen.label->textAutoAdjustMode(), mode);
  }
}

TEST_F(LabelAutoAdjust, LabelsThatDoNotFollowTheirText) {
  const Pins autoWidth = {{1, 20}, {3, 100}, {8, 30}};
  const CGRect frame = CGRectMake(20, 100, 50, 30);
  {
    SCOPED_TRACE("laid out by explicit constraints");
    // constraintsMode 1: the label keeps its frame when its text changes.
    Screen screen(frame, autoWidth, 1);
    const CGRect before = screen.frame();
    screen.setText("Hello there");
    EXPECT_EQ(framed(screen.frame()), framed(before));
  }
  {
    SCOPED_TRACE("read while no application runs");
    // Stops the application so the label below is read while none runs; SetUp then starts a fresh
    // one before the text changes.
    application_->stopRunning();
    Screen screen(frame, autoWidth);
    SetUp();
    screen.setText("Hello there");
    // Still the archive frame: a label read while no application ran does not follow its text
    // later either.
    EXPECT_EQ(framed(screen.frame()), framed(frame));
  }
  {
    SCOPED_TRACE("made in code");
    // Built with initWithFrame rather than read from an archive, and its text is set on the label
    // view directly.
    auto label = std::make_shared<VXLabel>();
    label->initWithFrame(frame);
    Screen screen(frame, autoWidth);
    screen.root->addSubview(label);
    label->labelView()->setText("Hello there");
    EXPECT_EQ(framed(label->view()->frame()), framed(frame));
  }
  {
    SCOPED_TRACE("gone before its view");
    Ref<UILabelCustom> view;
    {
      Screen screen(frame, autoWidth);
      // Keeps the label view alive past the screen, whose root and label go when this block ends.
      view = screen.label->labelView();
      screen.root->view()->removeFromSuperview();
    }
    view->setText("Still here");  // reports to nobody
    EXPECT_EQ(view->text(), "Still here");
  }
}

TEST_F(LabelAutoAdjust, WritingAModeRewritesThePins) {
  const struct {
    Pins pins;
    Mode mode;
    std::vector<A> after;
  } cases[] = {
      {{{1, 20}, {2, 20}, {3, 100}, {4, 714}}, Mode::autoWidth, {A::left, A::top, A::height}},
      {{{1, 20}, {3, 100}, {8, 30}}, Mode::autoHeight, {A::left, A::top, A::width}},
      {{{1, 20}, {3, 100}, {8, 30}}, Mode::fixedSize, {A::left, A::top, A::width, A::height}},
  };
  for (const auto& c : cases) {
    // 350 points wide, so two side pins of 20 on the 390-point root match the frame.
    Screen screen(CGRectMake(20, 100, 350, 30), c.pins);
    // In each case the left and top pins stay and the mode adds the size pins it fixes: auto width
    // a height, auto height a width, fixed size both; the right and bottom pins of the first case
    // are dropped.
    screen.label->setTextAutoAdjustMode(c.mode);
    // The list comes back in left, top, width, height order.
    EXPECT_EQ(screen.label->getEnabledPinConstraintAttributesArray(), c.after) << static_cast<int>(c.mode);
    EXPECT_EQ(screen.label->textAutoAdjustMode(), c.mode);
  }
}

TEST_F(LabelAutoAdjust, ANewSizeConstantLeavesTheAutomaticModes) {
  const Pins autoWidth = {{1, 20}, {3, 100}, {8, 30}};
  const Pins autoHeight = {{1, 20}, {3, 100}, {7, 200}};
  const struct {
    const char* name;
    Pins pins;
    A attribute;
    Mode after;
  } cases[] = {
      {"width of auto width", autoWidth, A::width, Mode::autoHeight},
      {"height of auto width", autoWidth, A::height, Mode::fixedSize},
      {"height of auto height", autoHeight, A::height, Mode::fixedSize},
      {"left of auto width", autoWidth, A::left, Mode::autoWidth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(CGRectMake(20, 100, 200, 30), c.pins);
    // The text change runs first so the frame fits "Hi" before any constant changes.
    screen.setText("Hi");  // the frame fits the text
    // Fixing a size the mode computed moves to a mode that no longer computes it: a width turns
    // auto width into auto height, a height makes either automatic mode fixed, and a position pin
    // leaves the mode alone.
    screen.label->updateConstantOfPinConstraint(c.attribute, 40);
    EXPECT_EQ(screen.label->textAutoAdjustMode(), c.after);
    // The new constant is stored under the attribute's raw key.
    EXPECT_EQ(screen.label->enabledPinConstraintsDictionary().at(rawValue(c.attribute)), 40);
  }
  Screen screen(CGRectMake(20, 100, 200, 30), autoWidth);
  // centerX is not among the updatable pins and stops with this message.
  EXPECT_EQ(brokenInvariantMessage([&] { screen.label->updateConstantOfPinConstraint(A::centerX, 4); }),
            "Not supported VXPinConstraint Attributes");
}

}  // namespace

}  // namespace LabelAutoAdjustTests
