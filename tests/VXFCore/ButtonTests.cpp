// The button model: its archive (read from the controls fixture app and
// written back key by key), its per-state maps with the background colour
// passed on from the normal state, and its content mode.
#include <gtest/gtest.h>

#include "tests/VXFCore/ControlsFixture.h"
#include "tests/VXFCore/TestSupport.h"

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"

namespace ButtonTests {

namespace {

Ref<VXButton> newButton() {
  auto button = std::make_shared<VXButton>();
  button->initWithFrame(CGRectMake(0, 0, 100, 40));
  return button;
}

Ref<VXButton> buttonFrom(const Ref<NSDictionary>& archive) {
  return cast<VXButton>(std::make_shared<VXButton>()->initWithJSONDictionary(archive));
}

Ref<NSMutableDictionary> mutableCopyOf(const Ref<NSDictionary>& dictionary) {
  auto copy = NSMutableDictionary::dictionary();
  for (const auto& entry : *dictionary) copy->setObject(entry.value, entry.key);
  return copy;
}

bool sameColor(const Ref<UIColor>& a, const Ref<UIColor>& b) { return a && b && a->isEqual(b.get()); }

/// The one pixel of a state's background image, or none without one.
std::optional<UIImage::Pixel> backgroundPixel(const VXButton& button, UIControlState state) {
  Ref<UIImage> image = button.buttonView()->backgroundImageForState(state);
  if (!image) return std::nullopt;
  return image->pixelAt(0, 0);
}

constexpr UIImage::Pixel kRed = {255, 0, 0, 255};
constexpr UIImage::Pixel kBlue = {0, 0, 255, 255};

/// A control that shows value changed as "On Date Change", as a date picker does.
class BTDatedControl : public VXControl {
  VX_OBJECT(BTDatedControl, VXControl)
 public:
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::dateChanged()}; }
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override {
    return UIView::viewWithFrame<UIControl>(frame);
  }
};

/// The unique ids of the functions and the kinds of the other actions of a
/// control's list, in order.
std::vector<std::string> actionsOf(const VXControl& control, const VXControl::EventActionEvent& event) {
  std::vector<std::string> names;
  for (const auto& action : control.allEventActions(event)) {
    auto function = cast<EventActionFunctionInvocation>(action);
    names.push_back(function ? function->functionUniqueId() : action->className());
  }
  return names;
}

TEST(ButtonTest, FixtureViewsWriteBackEveryKeyTheyWereReadFrom) {
  ControlsApp app;
  Ref<NSDictionary> rootArchive = app.rootArchive();
  Ref<VXView> root = VXView::viewWithJSONDictionary(rootArchive);
  auto archives = JSONRead::array(*rootArchive, "subviews");
  ASSERT_EQ(root->subviews().size(), archives->count());
  size_t buttons = 0;
  for (size_t i = 0; i < archives->count(); ++i) {
    auto archive = cast<NSDictionary>(archives->objectAtIndex(i));
    const Ref<VXView>& view = root->subviews()[i];
    SCOPED_TRACE(view->uniqueId());
    EXPECT_EQ(view->className(), *JSONRead::text(*archive, "class"));
    if (cast<VXButton>(view)) ++buttons;
    Ref<NSMutableDictionary> written = view->jsonDictionary();
    for (const NSDictionary::Entry& entry : *archive) {
      const std::string key = cast<NSString>(entry.key)->UTF8String();
      if (key == "controlEvents") continue;  // migrated, never written
      id value = written->objectForKey(key);
      EXPECT_TRUE(value && value->isEqual(entry.value.get()))
          << key << ": read " << entry.value->description() << ", written " << (value ? value->description() : "none");
    }
    EXPECT_FALSE(written->objectForKey("controlEvents"));
    // What is written reads back to the same archive.
    auto again = cast<VXView>(ArchiveHelper::vxObjectFromJSONDictionary(written));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->jsonDictionary()->isEqual(written.get())) << again->jsonDictionary()->description();
  }
  EXPECT_EQ(buttons, 5u);
}

TEST(ButtonTest, ArchiveFillsTheUIButtonAndTheMaps) {
  ControlsApp app;
  Ref<VXButton> add = buttonFrom(app.archiveOf("VXButton_ADD"));
  Ref<UIButton> view = add->buttonView();
  EXPECT_EQ(view->titleForState(UIControlStateNormal), "Add");
  EXPECT_EQ(view->titleForState(UIControlStateHighlighted), "Adding");
  EXPECT_EQ(view->titleForState(UIControlStateSelected), "Add");  // UIKit's fallback
  EXPECT_TRUE(sameColor(view->titleColorForState(UIControlStateHighlighted), UIColor::colorWithHexString("#FFFFFF80")));
  // Normal's colour passed on to highlighted and disabled; selected has its own.
  EXPECT_TRUE(sameColor(add->backgroundColorFor(UIControlStateDisabled), UIColor::colorWithHexString("#007AFFFF")));
  EXPECT_TRUE(sameColor(add->backgroundColorFor(UIControlStateSelected), UIColor::colorWithHexString("#34C759FF")));
  EXPECT_EQ(add->allEventActions(VXControl::EventActionEvent::touchUpInside()).size(), 3u);

  Ref<VXButton> picture = buttonFrom(app.archiveOf("VXButton_PICTURE"));
  EXPECT_EQ(picture->imageAssetFor(UIControlStateNormal)->uniqueId(), "VXImageAsset_DOT");
  EXPECT_EQ(picture->imageAssetFor(UIControlStateDisabled)->uniqueId(), "VXImageAsset_RING");
  EXPECT_FALSE(picture->imageAssetFor(UIControlStateHighlighted));
  Ref<UIImage> dot = picture->buttonView()->imageForState(UIControlStateNormal);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->pixelAt(0, 0), kRed);
  EXPECT_EQ(picture->buttonView()->imageView()->contentMode(), UIViewContentModeScaleAspectFit);
  EXPECT_TRUE(picture->buttonView()->isSelected());
  EXPECT_TRUE(picture->buttonView()->showsTouchWhenHighlighted());
  EXPECT_FALSE(picture->buttonView()->adjustsImageWhenDisabled());

  Ref<VXButton> legacy = buttonFrom(app.archiveOf("VXButton_LEGACY"));
  EXPECT_EQ(legacy->buttonView()->titleLabel()->font()->pointSize(), 13);
}

TEST(ButtonTest, ValuesOfAnotherFormAndUnknownAssetsSetNothing) {
  ControlsApp app;
  Ref<NSMutableDictionary> archive = mutableCopyOf(app.archiveOf("VXButton_PICTURE"));
  archive->setObject(NSString::stringWithUTF8String("yes"), "isEnabled");
  archive->setObject(NSNumber::numberWithInt(3), "normalState");
  auto disabled = NSMutableDictionary::dictionary();
  disabled->setObject(NSString::stringWithUTF8String("VXImageAsset_NONE"), "imageAssetUniqueId");
  disabled->setObject(NSNumber::numberWithInt(5), "title");
  archive->setObject(disabled, "disabledState");
  auto noName = NSMutableDictionary::dictionary();
  noName->setObject(NSNumber::numberWithInt(30), "fontSize");
  archive->setObject(noName, "titleFont");

  auto log = std::make_shared<ErrorLog>();
  ScopedLog scopedLog(log);
  Ref<VXButton> button = buttonFrom(archive);
  EXPECT_TRUE(button->buttonView()->isEnabled());
  EXPECT_FALSE(button->imageAssetFor(UIControlStateNormal));
  EXPECT_FALSE(button->imageAssetFor(UIControlStateDisabled));
  EXPECT_FALSE(button->buttonView()->titleForState(UIControlStateDisabled));
  // A font without a name is skipped with a log line; the UIKit font stays.
  EXPECT_EQ(button->buttonView()->titleLabel()->font()->pointSize(), 15);
  ASSERT_EQ(log->errors.size(), 1u);
  EXPECT_EQ(log->errors[0], "The button VXButton_PICTURE skips \"titleFont\": it has no \"fontName\" text");
}

TEST(ButtonTest, WritingKeepsOnlyWhatDiffersFromTheNormalState) {
  ControlsApp app;
  Ref<VXButton> button = newButton();
  Ref<UIButton> view = button->buttonView();
  view->setTitleForState("Go", UIControlStateNormal);
  view->setTitleForState("Go", UIControlStateSelected);  // same as normal: not written
  button->setBackgroundImageAssetFor(app.asset("VXImageAsset_RING"), UIControlStateNormal);
  button->setBackgroundImageAssetFor(app.asset("VXImageAsset_RING"), UIControlStateDisabled);
  button->setImageAssetFor(app.asset("VXImageAsset_DOT"), UIControlStateDisabled);
  view->setImageForState(UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor()), UIControlStateHighlighted);

  Ref<NSMutableDictionary> json = button->jsonDictionary();
  auto state = [&](const char* name) { return cast<NSDictionary>(json->objectForKey(name)); };
  auto keys = [](const Ref<NSDictionary>& dictionary) {
    std::vector<std::string> names;
    for (const auto& entry : *dictionary) names.push_back(cast<NSString>(entry.key)->UTF8String());
    std::sort(names.begin(), names.end());
    return names;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys(state("normalState")), (Keys{"backgroundImageAssetUniqueId", "title", "titleColor"}));
  EXPECT_EQ(keys(state("disabledState")), (Keys{"imageAssetUniqueId"}));
  EXPECT_EQ(keys(state("highlightedState")), Keys{});  // an image set directly is not archived
  EXPECT_EQ(keys(state("selectedState")), Keys{});
  EXPECT_FALSE(newButton()->jsonDictionary()->objectForKey("eventActions"));
  for (const char* key : {"titleFont", "isSelected", "showsTouchWhenHighlighted", "adjustsImageWhenDisabled",
                          "adjustsImageWhenHighlighted", "isEnabled"})
    EXPECT_TRUE(json->objectForKey(key)) << key;
  EXPECT_TRUE(cast<NSNumber>(json->objectForKey("isEnabled"))->isBoolean());
}

TEST(ButtonTest, NewButtonsHaveEmptyMapsAndOfferOnClick) {
  ControlsApp app;
  const Ref<VXButton> buttons[] = {newButton(), buttonFrom(app.archiveOf("VXButton_LEGACY"))};
  auto wrapped = std::make_shared<VXButton>();
  wrapped->initWithView(UIView::viewWithFrame<UIButton>(CGRectZero));
  for (const Ref<VXButton>& button : {buttons[0], buttons[1], wrapped}) {
    for (UIControlState state :
         {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected}) {
      EXPECT_FALSE(button->imageAssetFor(state));
      EXPECT_FALSE(button->backgroundImageAssetFor(state));
      EXPECT_FALSE(button->backgroundColorFor(state));
    }
    ASSERT_EQ(button->allEventActionEvents().size(), 1u);
    EXPECT_EQ(button->allEventActionEvents()[0].displayName(), "On Click");
    EXPECT_EQ(objc::send<id>(button, "view"), button->buttonView());
  }
}

TEST(ButtonTest, TheNormalBackgroundColourPassesToStatesWithoutTheirOwn) {
  Ref<VXButton> button = newButton();
  button->setBackgroundColorFor(UIColor::redColor(), UIControlStateNormal);
  for (UIControlState state :
       {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected}) {
    EXPECT_TRUE(sameColor(button->backgroundColorFor(state), UIColor::redColor())) << state;
    EXPECT_EQ(backgroundPixel(*button, state), kRed) << state;
    Ref<UIImage> image = button->buttonView()->backgroundImageForState(state);
    EXPECT_EQ(image->size().width, 1);
  }
  // Highlighted has its own green, the others still have the old normal red.
  button->setBackgroundColorFor(UIColor::greenColor(), UIControlStateHighlighted);
  EXPECT_TRUE(sameColor(button->backgroundColorFor(UIControlStateNormal), UIColor::redColor()));
  button->setBackgroundColorFor(UIColor::blueColor(), UIControlStateNormal);
  EXPECT_TRUE(sameColor(button->backgroundColorFor(UIControlStateHighlighted), UIColor::greenColor()));
  EXPECT_TRUE(sameColor(button->backgroundColorFor(UIControlStateDisabled), UIColor::blueColor()));
  EXPECT_EQ(backgroundPixel(*button, UIControlStateSelected), kBlue);
  // None for a state without image assets removes its background image.
  button->setBackgroundColorFor(nullptr, UIControlStateSelected);
  EXPECT_FALSE(button->backgroundColorFor(UIControlStateSelected));
  EXPECT_EQ(backgroundPixel(*button, UIControlStateSelected), kBlue);  // UIKit falls back to normal
}

TEST(ButtonTest, ImageAssetsKeepTheirStateFromBeingPainted) {
  ControlsApp app;
  Ref<VXButton> button = newButton();
  const UIControlState disabled = UIControlStateDisabled;
  // A background image asset stays shown over a colour set later; removing
  // the asset paints the stored colour.
  button->setBackgroundImageAssetFor(app.asset("VXImageAsset_RING"), disabled);
  button->setBackgroundColorFor(UIColor::redColor(), disabled);
  EXPECT_TRUE(sameColor(button->backgroundColorFor(disabled), UIColor::redColor()));
  EXPECT_EQ(backgroundPixel(*button, disabled), kBlue);  // the ring asset is blue
  button->setBackgroundImageAssetFor(nullptr, disabled);
  EXPECT_EQ(backgroundPixel(*button, disabled), kRed);

  // An image asset keeps a later colour from being painted; the colour
  // image painted before it stays. Removing it repaints.
  button->setImageAssetFor(app.asset("VXImageAsset_DOT"), disabled);
  button->setBackgroundColorFor(UIColor::blueColor(), disabled);
  EXPECT_EQ(backgroundPixel(*button, disabled), kRed);
  button->setImageAssetFor(nullptr, disabled);
  EXPECT_FALSE(button->imageAssetFor(disabled));
  EXPECT_FALSE(button->buttonView()->imageForState(disabled));
  EXPECT_EQ(backgroundPixel(*button, disabled), kBlue);
}

TEST(ButtonTest, ContentModeReachesTheImageViewAndDescriptionIsTheNormalTitle) {
  ControlsApp app;
  Ref<VXButton> button = newButton();
  button->setImageAssetFor(app.asset("VXImageAsset_DOT"), UIControlStateNormal);
  button->setContentMode(UIViewContentModeCenter);
  EXPECT_EQ(button->buttonView()->imageView()->contentMode(), UIViewContentModeCenter);
  EXPECT_EQ(button->buttonView()->contentMode(), UIViewContentModeCenter);
  EXPECT_EQ(button->contentMode(), UIViewContentModeCenter);

  EXPECT_EQ(VXViewCurrentValueDescription::currentValueDescription(button), std::nullopt);
  button->buttonView()->setTitleForState(" \tBuy now\t ", UIControlStateNormal);
  button->buttonView()->setTitleForState("Other", UIControlStateHighlighted);
  EXPECT_EQ(VXViewCurrentValueDescription::currentValueDescription(button), "Buy now");
}

TEST(ControlEventsMigrationTest, OlderFunctionListsBecomeFunctionActionsAfterTheEventActions) {
  ControlsApp app;
  const auto& click = VXControl::EventActionEvent::touchUpInside();
  using Names = std::vector<std::string>;
  const Names legacyOnly = {"VXFunction_LEGACY"};
  struct Case {
    const char* name;
    const char* archive;  // keys added to the legacy button's archive (none: as the fixture has it)
    Names actions;
  };
  const Case cases[] = {
      // The fixture's list: one element names a function; one names a
      // function the archive does not have, one is of another class.
      {"the fixture", nullptr, legacyOnly},
      {"event actions first",
       R"({"eventActions": {"Raw-64": [{"class": "EventActionMethodInvocation", "uniqueId": "EventActionMethodInvocation_1",
                                        "methodUniqueIdentifier": "VXView|setAlpha:|view"}]}})",
       {"EventActionMethodInvocation", "VXFunction_LEGACY"}},
      {"no function id", R"({"controlEvents": {"Raw-64": [{"class": "VXFunctionInvocation"}]}})", {}},
      {"a list that is not of objects", R"({"controlEvents": {"Raw-64": ["VXFunction_LEGACY"]}})", {}},
      {"not an object", R"({"controlEvents": ["VXFunction_LEGACY"]})", {}},
      {"value changed, which a button does not offer",
       R"({"controlEvents": {"Raw-4096": [{"class": "VXFunctionInvocation", "functionUniqueId": "VXFunction_LEGACY"}],
                             "Raw-64": [{"class": "VXFunctionInvocation", "functionUniqueId": "VXFunction_LEGACY"},
                                        {"class": "VXFunctionInvocation", "functionUniqueId": "VXFunction_LEGACY"}]}})",
       {"VXFunction_LEGACY", "VXFunction_LEGACY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<NSMutableDictionary> archive = mutableCopyOf(app.archiveOf("VXButton_LEGACY"));
    if (c.archive) {
      auto added = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(c.archive));
      for (const auto& entry : *added) archive->setObject(entry.value, entry.key);
    }
    auto log = std::make_shared<ErrorLog>();
    ScopedLog scopedLog(log);
    Ref<VXButton> button = buttonFrom(archive);
    EXPECT_EQ(actionsOf(*button, click), c.actions);
    // Migrated actions are written with the others; the older form never is.
    Ref<NSMutableDictionary> written = button->jsonDictionary();
    EXPECT_FALSE(written->objectForKey("controlEvents"));
    EXPECT_EQ(actionsOf(*buttonFrom(written), click), c.actions);
    EXPECT_EQ(log->errors.size(), std::string(c.name).starts_with("value changed") ? 1u : 0u);
  }

  // Without a current application no function can be found.
  Ref<NSDictionary> legacy = app.archiveOf("VXButton_LEGACY");
  {
    CurrentApplication none;
    EXPECT_EQ(actionsOf(*buttonFrom(legacy), click), Names{});
  }
  // A control that shows value changed under its own name reads "Raw-4096".
  objc::registerClass(BTDatedControl::staticClass());
  Ref<NSMutableDictionary> dated = mutableCopyOf(legacy);
  dated->setObject(NSString::stringWithUTF8String("BTDatedControl"), "class");
  dated->setObject(NSJSONSerialization::JSONObjectWithData(
                       R"({"Raw-4096": [{"class": "VXFunctionInvocation", "functionUniqueId": "VXFunction_LEGACY"}]})"),
                   "controlEvents");
  auto control = cast<VXControl>(ArchiveHelper::vxObjectFromJSONDictionary(dated));
  ASSERT_TRUE(control);
  EXPECT_EQ(actionsOf(*control, VXControl::EventActionEvent::dateChanged()), legacyOnly);
  EXPECT_EQ(control->allEventActionEvents()[0].displayName(), "On Date Change");
}

}  // namespace

}  // namespace ButtonTests
