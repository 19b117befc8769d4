// The button stand-in: values per control state with UIKit's fallback to
// the normal state, and the current state shown in its title label.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

namespace ButtonTests {

namespace {

// Each test gets its own 100 by 40 button, so values set in one test never reach another.
Ref<UIButton> button() { return UIView::viewWithFrame<UIButton>(CGRectMake(0, 0, 100, 40)); }

TEST(UIButton, StatesWithoutTheirOwnValueShowTheNormalOnes) {
  Ref<UIButton> b = button();
  // Nothing is set yet, so even the normal state has no title to fall back on.
  EXPECT_FALSE(b->titleForState(UIControlStateNormal));
  // The selected state has no colour of its own and shows the default white of the normal state.
  EXPECT_TRUE(b->titleColorForState(UIControlStateSelected)->isEqual(UIColor::whiteColor().get()));
  EXPECT_EQ(b->titleLabel()->font()->pointSize(), 15);

  auto image = UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor());
  b->setTitleForState("Buy", UIControlStateNormal);
  b->setTitleForState("Buying", UIControlStateHighlighted);
  b->setImageForState(image, UIControlStateNormal);
  b->setTitleColorForState(UIColor::blueColor(), UIControlStateNormal);
  EXPECT_EQ(b->titleForState(UIControlStateHighlighted), "Buying");
  EXPECT_EQ(b->titleForState(UIControlStateDisabled), "Buy");
  // Highlighted and selected together is its own state: it does not take "Buying" from highlighted
  // alone, but falls back to the normal "Buy".
  EXPECT_EQ(b->titleForState(UIControlStateHighlighted | UIControlStateSelected), "Buy");
  EXPECT_EQ(b->imageForState(UIControlStateSelected), image);
  // A background image was set for no state, so the fallback to normal still finds nothing.
  EXPECT_FALSE(b->backgroundImageForState(UIControlStateSelected));
  EXPECT_TRUE(b->titleColorForState(UIControlStateDisabled)->isEqual(UIColor::blueColor().get()));
  // None removes a state's own value.
  b->setTitleForState(std::nullopt, UIControlStateHighlighted);
  // With highlighted's own title removed, the normal "Buy" shows through again.
  EXPECT_EQ(b->titleForState(UIControlStateHighlighted), "Buy");
}

TEST(UIButton, TheCurrentStateIsShownAndAnsweredByItsSelectors) {
  Ref<UIButton> b = button();
  b->setTitleForState("On", UIControlStateNormal);
  b->setTitleForState("Off", UIControlStateDisabled);
  b->setTitleForState("Chosen", UIControlStateSelected);
  const struct {
    bool enabled, selected, highlighted;
    UIControlState state;
    const char* title;
  } cases[] = {
      {true, false, false, UIControlStateNormal, "On"},
      {false, false, false, UIControlStateDisabled, "Off"},
      {true, true, false, UIControlStateSelected, "Chosen"},
      {true, true, true, UIControlStateSelected | UIControlStateHighlighted, "On"},
  };
  // Every case sets all three flags, so no flag is carried over from the case before.
  for (const auto& c : cases) {
    b->setEnabled(c.enabled);
    b->setSelected(c.selected);
    b->setHighlighted(c.highlighted);
    // Turning off enabled gives the disabled state, and the last case combines two flags into a
    // single state.
    EXPECT_EQ(b->state(), c.state) << c.title;
    EXPECT_EQ(b->currentTitle(), c.title);
    EXPECT_EQ(b->titleLabel()->text(), c.title);
    // The same title is asked for by selector through the runtime, which answers an NSString.
    auto title = cast<NSString>(objc::send<id>(b, "currentTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->UTF8String(), c.title);
  }
  auto image = UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor());
  objc::send<void>(b, "setImage:forState:", image, NSUInteger{UIControlStateNormal});
  // The button is still selected and highlighted from the last case, which has no image of its
  // own, so the image view shows the normal one.
  EXPECT_EQ(b->imageView()->image(), image);
  EXPECT_EQ(objc::send<id>(b, "imageForState:", NSUInteger{UIControlStateDisabled}), image);
}

}  // namespace

}  // namespace ButtonTests
