// The described methods of buttons and labels, run by identifier as a user
// function's statements run them: the catalogues in their order, and every
// listed setter read back through its getter.
#include <gtest/gtest.h>

#include "tests/VXFCore/ControlMethodsSupport.h"
#include "tests/VXFCore/TestSupport.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/Values/BooleanNumber.h"

namespace ControlMethodsTests {

namespace {

// A subclass with no code of its own, so the first test can check that each catalogue entry of an
// inherited class is prefixed with the name of the class asked for, not with VXButton's.
class CMTButton : public VXButton {
  VX_OBJECT(CMTButton, VXButton)
};

// For each class, the expected list is built by prefixing every entry with the class name and a
// bar. For example, "isEnabled|view" becomes "CMTButton|isEnabled|view" for the subclass. The list
// is compared in order with the entries after the view's. Every available method, the view's
// included, must then report the asked class as its objectClass.
TEST(ControlMethodsTest, TheButtonListsTheViewsEntriesThenItsOwnNamingTheClassAsked) {
  // The subclass is registered with the runtime before its static class is used to read its
  // catalogue.
  objc::registerClass(CMTButton::staticClass());
  for (ObjCClass* cls : {VXButton::staticClass(), CMTButton::staticClass()}) {
    const std::string c = cls->name();
    std::vector<std::string> expected;
    for (const char* entry : {"isEnabled|view",
                              "setEnabled:|view",
                              "titleForState:|view",
                              "getTitleForNormalState",
                              "setTitle:forState:|view",
                              "setTitleForNormalStateWithTitle:",
                              "imageAssetFor:",
                              "getImageAssetForNormalState",
                              "setImageAsset:for:",
                              "setImageAssetForNormalStateWithImageAsset:",
                              "backgroundImageAssetFor:",
                              "getBackgroundImageAssetForNormalState",
                              "setBackgroundImageAsset:for:",
                              "setBackgroundImageAssetForNormalStateWithImageAsset:",
                              "imageForState:|view",
                              "getImageForNormalState",
                              "setImage:forState:|view",
                              "setImageForNormalStateWithImage:",
                              "backgroundImageForState:|view",
                              "getBackgroundImageForNormalState",
                              "setBackgroundImage:forState:|view",
                              "setBackgroundImageForNormalStateWithImage:",
                              "titleColorForState:|view",
                              "getTitleColorForNormalState",
                              "setTitleColor:forState:|view",
                              "setTitleColorForNormalStateWithColor:",
                              "backgroundColorFor:",
                              "getBackgroundColorForNormalState",
                              "setBackgroundColor:for:",
                              "setBackgroundColorForNormalStateWithColor:",
                              "font|view.titleLabel",
                              "setFont:|view.titleLabel",
                              "isSelected|view",
                              "setSelected:|view",
                              "adjustsImageWhenDisabled|view",
                              "setAdjustsImageWhenDisabled:|view",
                              "adjustsImageWhenHighlighted|view",
                              "setAdjustsImageWhenHighlighted:|view"})
      expected.push_back(c + "|" + entry);
    // ownEntries drops as many leading entries as VXView lists, so only the button's own tail is
    // compared, and an entry moved within it fails here.
    EXPECT_EQ(ownEntries(cls), expected);
    for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
      EXPECT_EQ(method->objectClass(), cls) << method->methodUniqueIdentifier();
  }
  // The normal-state entries carry display names and named values.
  auto setTitle = describedMethod(VXButton::staticClass(), "method_setTitleForNormalState");
  // The normal-state setter carries a display selector and names its first argument "Title", while
  // the per-state setter checked next has no display selector at all.
  EXPECT_EQ(setTitle->customDisplaySelector(), "Set Title For Normal State");
  EXPECT_EQ(setTitle->methodArgumentsArray()[0]->name(), "Title");
  EXPECT_FALSE(describedMethod(VXButton::staticClass(), "method_setTitleForState")->customDisplaySelector());
  // Built, but not offered to user functions.
  auto shows = describedMethod(VXButton::staticClass(), "method_getShowsTouchWhenHighlighted");
  // This method exists and follows the class|selector|path identifier form, yet the loop below
  // finds no own entry containing "ShowsTouch", so the catalogue leaves it out.
  EXPECT_EQ(shows->methodUniqueIdentifier(), "VXButton|showsTouchWhenHighlighted|view");
  for (const std::string& identifier : ownEntries(VXButton::staticClass()))
    EXPECT_EQ(identifier.find("ShowsTouch"), std::string::npos) << identifier;
}

// Every pair runs through checkPairs in table order, then expectCovered with no extra names, so
// each own VXButton entry must appear in the table as a setter or a getter.
TEST(ControlMethodsTest, EveryButtonSetterIsReadBackByItsGetter) {
  // The button is set up with a frame before any call; the values written below need a fully
  // initialised control.
  auto button = std::make_shared<VXButton>();
  button->initWithFrame(CGRectMake(0, 0, 100, 40));
  // One asset object serves all four asset pairs, so each getter is compared with that same
  // object.
  auto asset = VXImageAsset::assetWithName("Dot", VXImageAsset::Source::file);
  asset->setImage(UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor()));
  auto image = UIImage::imageWithSize(CGSizeMake(3, 3), UIColor::blueColor());
  auto text = [](const char* value) { return NSString::stringWithUTF8String(value); };
  auto flag = [](bool value) { return BooleanNumber::numberWithBool(value); };
  // The per-state title pair appears twice, with state 1 and with the combined state 5, so a
  // combined state must store and return its own title. The normal-state background colour (red)
  // is set after state 7's green, which the checks after the table rely on.
  const std::vector<Pair> pairs = {
      {"VXButton|setEnabled:|view", "VXButton|isEnabled|view", flag(false)},
      {"VXButton|setTitle:forState:|view", "VXButton|titleForState:|view", text("Held"), state(1)},
      {"VXButton|setTitle:forState:|view", "VXButton|titleForState:|view", text("Both"), state(5)},  // combined
      {"VXButton|setTitleForNormalStateWithTitle:", "VXButton|getTitleForNormalState", text("Go")},
      {"VXButton|setImageAsset:for:", "VXButton|imageAssetFor:", asset, state(2)},
      {"VXButton|setImageAssetForNormalStateWithImageAsset:", "VXButton|getImageAssetForNormalState", asset},
      {"VXButton|setBackgroundImageAsset:for:", "VXButton|backgroundImageAssetFor:", asset, state(4)},
      {"VXButton|setBackgroundImageAssetForNormalStateWithImageAsset:",
       "VXButton|getBackgroundImageAssetForNormalState", asset},
      {"VXButton|setImage:forState:|view", "VXButton|imageForState:|view", image, state(1)},
      {"VXButton|setImageForNormalStateWithImage:", "VXButton|getImageForNormalState", image},
      {"VXButton|setBackgroundImage:forState:|view", "VXButton|backgroundImageForState:|view", image, state(2)},
      {"VXButton|setBackgroundImageForNormalStateWithImage:", "VXButton|getBackgroundImageForNormalState", image},
      {"VXButton|setTitleColor:forState:|view", "VXButton|titleColorForState:|view", UIColor::redColor(), state(4)},
      {"VXButton|setTitleColorForNormalStateWithColor:", "VXButton|getTitleColorForNormalState", UIColor::blueColor()},
      {"VXButton|setBackgroundColor:for:", "VXButton|backgroundColorFor:", UIColor::greenColor(), state(7)},
      {"VXButton|setBackgroundColorForNormalStateWithColor:", "VXButton|getBackgroundColorForNormalState",
       UIColor::redColor()},
      {"VXButton|setFont:|view.titleLabel", "VXButton|font|view.titleLabel", UIFont::systemFontOfSize(22)},
      {"VXButton|setSelected:|view", "VXButton|isSelected|view", flag(true)},
      {"VXButton|setAdjustsImageWhenDisabled:|view", "VXButton|adjustsImageWhenDisabled|view", flag(false)},
      {"VXButton|setAdjustsImageWhenHighlighted:|view", "VXButton|adjustsImageWhenHighlighted|view", flag(false)},
  };
  // Pairs run in order against one button, so a later pair may overwrite what an earlier one
  // wrote, but each getter is read right after its own setter.
  checkPairs(button, pairs);
  // Listing the same title setter and getter twice only inserts them into the set twice, which
  // changes nothing.
  expectCovered(VXButton::staticClass(), pairs);

  // Normal's colour went to the states without their own; the per-state
  // entry with state 0 does the same.
  EXPECT_TRUE(call(button, "VXButton|backgroundColorFor:", {state(1)})->isEqual(UIColor::redColor().get()));
  // State 1 had no colour of its own and read red from the normal-state setter. Blue written with
  // state 0 now reaches state 2, while state 7 keeps the green it was given in the table.
  call(button, "VXButton|setBackgroundColor:for:", {UIColor::blueColor(), state(0)});
  EXPECT_TRUE(call(button, "VXButton|backgroundColorFor:", {state(2)})->isEqual(UIColor::blueColor().get()));
  EXPECT_TRUE(call(button, "VXButton|backgroundColorFor:", {state(7)})->isEqual(UIColor::greenColor().get()));
  // A title set with no value removes it.
  call(button, "VXButton|setTitleForNormalStateWithTitle:", {nullptr});
  // After a nil title is written, the getter returns a null id, which EXPECT_FALSE accepts.
  EXPECT_FALSE(call(button, "VXButton|getTitleForNormalState"));
}

// Labels go through the same two checks, again with nothing tested elsewhere, so all six own
// entries must be in the table.
TEST(ControlMethodsTest, EveryLabelSetterIsReadBackByItsGetter) {
  auto label = std::make_shared<VXLabel>();
  label->initWithFrame(CGRectMake(0, 0, 100, 20));
  // textAlignment and verticalTextAlignment are read back as integer NSNumbers, so the values are
  // built the same way for isEqual to match.
  auto integer = [](NSInteger value) { return NSNumber::numberWithInteger(value); };
  const std::vector<Pair> pairs = {
      {"VXLabel|setText:|view", "VXLabel|text|view", NSString::stringWithUTF8String("Hello")},
      {"VXLabel|setTextColor:|view", "VXLabel|textColor|view", UIColor::redColor()},
      {"VXLabel|setFont:|view", "VXLabel|font|view", UIFont::systemFontOfSize(30)},
      {"VXLabel|setTextAlignment:", "VXLabel|textAlignment", integer(2)},
      {"VXLabel|setNumberOfLines:|view", "VXLabel|numberOfLines|view", integer(3)},
      {"VXLabel|setVerticalTextAlignment:", "VXLabel|verticalTextAlignment", integer(2)},
  };
  // Each pair is set and read immediately; none of these pairs takes a state.
  checkPairs(label, pairs);
  expectCovered(VXLabel::staticClass(), pairs);
}

}  // namespace

}  // namespace ControlMethodsTests
