// The value views take a variable's value through their own described
// methods, as the data binder hands it over (through the protocol's update
// from a variable), and answer which classes they support.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace ViewUpdateConformancesTests {

namespace {

// Gives every view the same 200 by 40 frame before it takes any value.
template <class V> Ref<V> make() {
  auto view = std::make_shared<V>();
  view->initWithFrame(CGRectMake(0, 0, 200, 40));
  return view;
}

id text(const char* value) { return NSString::stringWithUTF8String(value); }

/// Sends the value as the binder does: wrapped in a variable of its class.
void update(const Ref<VXView>& view, const id& value) {
  // A null value has no class to read, so the variable is declared as a text variable holding
  // null.
  Ref<VXVariable> variable = VXVariable::variableWithClass(value ? value->objcClass() : NSString::staticClass());
  variable->setValue(value);
  // An ASSERT failure here ends only this helper; the calling test goes on to its next step.
  ASSERT_TRUE(view->conformsToProtocol(VXViewUpdateFromVXVariableProtocol::protocol()));
  VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(view, variable);
}

TEST(ViewUpdateConformances, TextViewsShowTextsAndNumbersAndIgnoreOtherValues) {
  struct Case {
    const char* name;
    Ref<VXView> view;
    // Reads the text the underlying UIKit view shows at this moment.
    std::function<std::string()> shown;
  };
  auto label = make<VXLabel>();
  auto textView = make<VXTextView>();
  auto bar = make<VXSearchBar>();
  auto field = make<VXTextField>();
  const Case cases[] = {
      {"label", label, [&] { return cast<UILabel>(label->view())->text().value_or("(none)"); }},
      {"text view", textView, [&] { return cast<UITextView>(textView->view())->text(); }},
      {"search bar", bar, [&] { return cast<UISearchBar>(bar->view())->text().value_or(""); }},
      {"text field", field, [&] { return cast<UITextField>(field->view())->text(); }},
  };
  // Each view goes through the same sequence, and each step's expectation relies on the value the
  // step before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    update(c.view, NSNumber::numberWithDouble(3.5));
    EXPECT_EQ(c.shown(), "3.5");
    // The expectation compares against what a plain boolean NSNumber prints rather than a fixed
    // string, so a boolean shows the same text either way.
    update(c.view, BooleanNumber::numberWithBool(true));  // a number of any kind shows its text
    EXPECT_EQ(c.shown(), NSNumber::numberWithBool(true)->stringValue());
    update(c.view, text("Ada"));
    EXPECT_EQ(c.shown(), "Ada");
    // A date is no supported class, so the view keeps "Ada" from the step before.
    update(c.view, NSDate::dateWithTimeIntervalSince1970(0));  // unchanged
    EXPECT_EQ(c.shown(), "Ada");
    // This call passes no variable at all, which is not the same as the helper's variable that
    // holds null; it also skips the helper's conformance check.
    VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(c.view, nullptr);  // no variable: the empty text
    EXPECT_EQ(c.shown(), "");
  }
  // Only the text field takes a URL, as its absolute string.
  update(label, text("kept"));
  // The label ignores the URL and keeps "kept".
  update(label, NSURL::URLWithString("https://example.com/a?b=1"));
  // The text field shows the URL's absolute string, query included.
  update(field, NSURL::URLWithString("https://example.com/a?b=1"));
  EXPECT_EQ(cast<UILabel>(label->view())->text(), "kept");
  EXPECT_EQ(cast<UITextField>(field->view())->text(), "https://example.com/a?b=1");
}

TEST(ViewUpdateConformances, AButtonTakesTitlesAndImagesForTheNormalState) {
  auto button = make<VXButton>();
  auto uiButton = cast<UIButton>(button->view());
  auto asset = VXImageAsset::assetWithName("Dot", VXImageAsset::Source::file);
  asset->setImage(UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor()));
  auto image = UIImage::imageWithSize(CGSizeMake(3, 3), UIColor::blueColor());

  // An integer number becomes the normal state's title as its text.
  update(button, IntNumber::numberWithInteger(7));
  EXPECT_EQ(uiButton->titleForState(UIControlStateNormal), "7");
  // A null value sets the normal state's title to the empty text.
  update(button, nullptr);
  EXPECT_EQ(uiButton->titleForState(UIControlStateNormal), "");
  // An image asset is stored on the wrapper for the normal state; the check is made there, not on
  // the UIButton.
  update(button, asset);
  EXPECT_EQ(button->imageAssetFor(UIControlStateNormal), asset);
  update(button, image);
  EXPECT_EQ(uiButton->imageForState(UIControlStateNormal), image);
  // A date changes neither the image nor the title, which is still "" from the null value sent
  // earlier.
  update(button, NSDate::date());  // unchanged
  EXPECT_EQ(uiButton->imageForState(UIControlStateNormal), image);
  EXPECT_EQ(uiButton->titleForState(UIControlStateNormal), "");
}

TEST(ViewUpdateConformances, AnImageViewTakesAssetsImagesAndURLs) {
  auto imageView = make<VXImageView>();
  auto uiImageView = cast<UIImageView>(imageView->view());
  auto asset = VXImageAsset::assetWithName("Dot", VXImageAsset::Source::file);
  asset->setImage(UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor()));
  auto image = UIImage::imageWithSize(CGSizeMake(3, 3), UIColor::blueColor());

  update(imageView, asset);
  EXPECT_EQ(imageView->imageAsset(), asset);
  // A null value removes the stored asset.
  update(imageView, nullptr);  // clears the asset
  EXPECT_EQ(imageView->imageAsset(), nullptr);
  update(imageView, image);
  EXPECT_EQ(uiImageView->image(), image);
  // A text that is no URL loads no URL; the image stays.
  update(imageView, text(""));
  // Neither the empty text nor a text that does not parse as a URL replaces the image set just
  // before.
  update(imageView, text("::not a url"));
  EXPECT_EQ(uiImageView->image(), image);
  // A number is no supported class, so the image is kept.
  update(imageView, NSNumber::numberWithInt(1));  // unchanged
  EXPECT_EQ(uiImageView->image(), image);
}

TEST(ViewUpdateConformances, ASwitchTakesAnyNumberAndKeepsItsStateOtherwise) {
  auto toggle = make<VXSwitch>();
  auto uiSwitch = cast<UISwitch>(toggle->view());
  update(toggle, BooleanNumber::numberWithBool(true));
  EXPECT_TRUE(uiSwitch->isOn());
  update(toggle, NSNumber::numberWithInt(0));
  EXPECT_FALSE(uiSwitch->isOn());
  // Any non-zero number turns the switch on, not only 1.
  update(toggle, IntNumber::numberWithInteger(2));
  EXPECT_TRUE(uiSwitch->isOn());
  update(toggle, nullptr);
  // Neither a null value nor a text changes the state, even the text "0", so the switch stays on
  // from the value 2.
  update(toggle, text("0"));
  EXPECT_TRUE(uiSwitch->isOn());
}

TEST(ViewUpdateConformances, APickerShowsListsOfTextsOrOfNumbersAsTitles) {
  auto picker = make<VXPickerView>();
  // Before the automatic array data source is enabled, a list is dropped without effect.
  update(picker, NSArray::arrayWithObjects({text("ignored")}));  // no array data source: nothing happens
  picker->enableAutomatedArrayDatasource();
  auto uiPicker = picker->pickerView();
  // Reads each row's title through the delegate's picker selector, the same path the picker uses
  // to draw its rows.
  const auto titles = [&] {
    std::vector<std::string> shown;
    for (NSInteger row = 0; row < uiPicker->numberOfRowsInComponent(0); ++row)
      shown.push_back(objc::send<Ref<NSString>>(uiPicker->delegate(), "pickerView:titleForRow:forComponent:", uiPicker,
                                                row, NSInteger(0))
                          ->UTF8String());
    return shown;
  };
  // Numbers in a list become their texts: 1 becomes "1" and 2.5 becomes "2.5".
  update(picker, NSArray::arrayWithObjects({NSNumber::numberWithInt(1), NSNumber::numberWithDouble(2.5)}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"1", "2.5"}));
  update(picker, NSArray::arrayWithObjects({text("S"), text("M")}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"S", "M"}));
  // A list that mixes texts and numbers leaves the picker with no rows.
  update(picker, NSArray::arrayWithObjects({text("S"), NSNumber::numberWithInt(1)}));  // mixed: no rows
  EXPECT_TRUE(titles().empty());
  update(picker, NSArray::arrayWithObjects({text("S")}));
  // An empty list after a one-row list clears the rows, not keeping the earlier ones.
  update(picker, NSArray::arrayWithObjects({}));
  EXPECT_TRUE(titles().empty());
}

TEST(ViewUpdateConformances, SupportedClassesFollowEachViewsTable) {
  struct Case {
    // The view's class, the class of the value offered, whether that value comes as a list of it,
    // and the expected answer.
    ObjCClass* view;
    ObjCClass* valueClass;
    bool isArray;
    bool supported;
  };
  ObjCClass* const string = NSString::staticClass();
  ObjCClass* const number = NSNumber::staticClass();
  ObjCClass* const integer = IntNumber::staticClass();
  ObjCClass* const boolean = BooleanNumber::staticClass();
  ObjCClass* const url = NSURL::staticClass();
  ObjCClass* const asset = VXImageAsset::staticClass();
  ObjCClass* const image = UIImage::staticClass();
  const Case cases[] = {
      {VXLabel::staticClass(), integer, false, true},
      {VXLabel::staticClass(), boolean, false, false},  // identity: no subclass
      {VXLabel::staticClass(), string, true, false},
      {VXLabel::staticClass(), url, false, false},
      {VXTextView::staticClass(), number, false, true},
      {VXSearchBar::staticClass(), string, false, true},
      {VXTextField::staticClass(), url, false, true},
      {VXTextField::staticClass(), asset, false, false},
      {VXButton::staticClass(), asset, false, true},
      {VXButton::staticClass(), image, false, true},
      {VXButton::staticClass(), url, false, false},
      {VXButton::staticClass(), string, true, false},
      {VXImageView::staticClass(), url, false, true},
      {VXImageView::staticClass(), string, false, true},
      {VXImageView::staticClass(), number, false, false},
      {VXSwitch::staticClass(), boolean, false, true},
      {VXSwitch::staticClass(), number, false, false},
      {VXSwitch::staticClass(), integer, false, false},
      {VXSwitch::staticClass(), boolean, true, false},
      {VXTableView::staticClass(), string, true, true},
      {VXPickerView::staticClass(), string, true, true},
      {VXPickerView::staticClass(), integer, true, true},
      {VXCollectionView::staticClass(), NSMutableArray::staticClass(), false, true},
      {VXPickerView::staticClass(), NSMutableArray::staticClass(), false, false},
  };
  for (const Case& c : cases) {
    // The trace names the view class, the value class and " list" for array cases, so a failure
    // shows which row of the table failed.
    SCOPED_TRACE(c.view->name() + " " + c.valueClass->name() + (c.isArray ? " list" : ""));
    // A fresh instance built from the class alone, without the frame setup that make gives, is
    // enough for the question.
    id view = c.view->createInstance();
    EXPECT_EQ(VXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(view, c.valueClass, c.isArray),
              c.supported);
  }
}

// A variable is judged by its class together with whether it holds a list: a label takes a single
// text but not a list of texts, and a table takes the reverse.
TEST(ViewUpdateConformances, AVariableIsAskedByItsElementClassOrItsClass) {
  auto label = make<VXLabel>();
  auto table = make<VXTableView>();
  Ref<VXVariable> texts = VXVariable::arrayVariableOfClass(NSString::staticClass());
  Ref<VXVariable> single = VXVariable::variableWithClass(NSString::staticClass());
  using P = VXViewUpdateFromVXVariableProtocol;
  EXPECT_FALSE(P::isSupportingUpdateValueFromVariable(label, *texts));
  EXPECT_TRUE(P::isSupportingUpdateValueFromVariable(label, *single));
  EXPECT_TRUE(P::isSupportingUpdateValueFromVariable(table, *texts));
  EXPECT_FALSE(P::isSupportingUpdateValueFromVariable(table, *single));
}

}  // namespace

}  // namespace ViewUpdateConformancesTests
