// The described methods of switches, segmented controls, page controls,
// date pickers, text fields, text views and search bars, run by identifier
// as a user function's statements run them: every listed setter read back
// through its getter, the operations that are no pair, and the values a
// user function may pass that name nothing (ignored with a log line).
#include <gtest/gtest.h>

#include "tests/VXFCore/ControlMethodsSupport.h"
#include "tests/VXFCore/TestSupport.h"

#include <functional>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXDatePicker/VXDatePicker.h"
#include "VXFCore/Models/VXViews/VXPageControl/VXPageControl.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace StandardControlMethodsTests {

namespace {

// Each call builds a new control of type T with a 200 by 40 frame, so no case sees another's
// settings.
template <class T> Ref<T> made() {
  auto control = std::make_shared<T>();
  control->initWithFrame(CGRectMake(0, 0, 200, 40));
  return control;
}

// These helpers wrap values as objects, the form in which invocations carry their arguments and
// results.
id number(long long value) { return NSNumber::numberWithLongLong(value); }
id flag(bool value) { return NSNumber::numberWithBool(value); }
id text(const char* value) { return NSString::stringWithUTF8String(value); }
id date(double sinceReferenceDate) { return NSDate::dateWithTimeIntervalSinceReferenceDate(sinceReferenceDate); }
id red() { return UIColor::redColor(); }
id blue() { return UIColor::blueColor(); }
// The default font at size 21, used wherever a font value is needed.
id font() { return UIFontVXFCore::defaultFont(21); }

Ref<VXImageAsset> asset() {
  // The asset names a file source, but it is given a 2 by 2 red image in memory.
  auto asset = VXImageAsset::assetWithName("Dot", VXImageAsset::Source::file);
  asset->setImage(UIImage::imageWithSize(CGSizeMake(2, 2), UIColor::redColor()));
  return asset;
}

TEST(StandardControlMethodsTest, SwitchSettersAreReadBackByTheirGetters) {
  // Each pair names a setter, the getter that must answer the value set, and the value. A fourth
  // value, where given, is the index the call takes.
  const std::vector<Pair> pairs = {
      {"VXSwitch|setOn:|view", "VXSwitch|isOn|view", flag(true)},
      {"VXSwitch|setTintColor:|view", "VXSwitch|tintColor|view", red()},
      {"VXSwitch|setOnTintColor:|view", "VXSwitch|onTintColor|view", blue()},
      {"VXSwitch|setThumbTintColor:|view", "VXSwitch|thumbTintColor|view", red()},
  };
  checkPairs(made<VXSwitch>(), pairs);
  // Every own entry must be a setter or getter of a pair, or one of the listed extra operations.
  expectCovered(VXSwitch::staticClass(), pairs);
  // Four pairs of two identifiers each give 8 own entries.
  EXPECT_EQ(ownEntries(VXSwitch::staticClass()).size(), 8u);
}

TEST(StandardControlMethodsTest, SegmentedControlSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXSegmentedControl|setNumberOfSegments:", "VXSegmentedControl|numberOfSegments|view", number(3)},
      {"VXSegmentedControl|setImageAsset:at:", "VXSegmentedControl|imageAssetFor:", asset(), number(2)},
      {"VXSegmentedControl|setTitle:at:", "VXSegmentedControl|titleForSegmentAtIndex:|view", text("One"), number(0)},
      {"VXSegmentedControl|setSelectedSegmentIndex:|view", "VXSegmentedControl|selectedSegmentIndex|view", number(1)},
      {"VXSegmentedControl|setEnabled:forSegmentAtIndex:|view", "VXSegmentedControl|isEnabledForSegmentAtIndex:|view",
       flag(false), number(1)},
      {"VXSegmentedControl|setMomentary:|view", "VXSegmentedControl|isMomentary|view", flag(true)},
      {"VXSegmentedControl|setContentOffsetWidth:forSegmentAt:", "VXSegmentedControl|contentOffsetWidthForSegmentAt:",
       NSNumber::numberWithDouble(2.5), number(0)},
      {"VXSegmentedControl|setContentOffsetHeight:forSegmentAt:", "VXSegmentedControl|contentOffsetHeightForSegmentAt:",
       NSNumber::numberWithDouble(-1.5), number(0)},
      {"VXSegmentedControl|setWidth:forSegmentAtIndex:|view", "VXSegmentedControl|widthForSegmentAtIndex:|view",
       NSNumber::numberWithDouble(30.5), number(1)},
      {"VXSegmentedControl|setApportionsSegmentWidthsByContent:|view",
       "VXSegmentedControl|apportionsSegmentWidthsByContent|view", flag(true)},
      {"VXSegmentedControl|setSelectedSegmentTintColor:|view", "VXSegmentedControl|selectedSegmentTintColor|view",
       red()},
      {"VXSegmentedControl|setTitleColorSelected:", "VXSegmentedControl|getTitleColorSelected", blue()},
      {"VXSegmentedControl|setTitleColorNotSelected:", "VXSegmentedControl|getTitleColorNotSelected", red()},
      {"VXSegmentedControl|setFontForSelectedState:", "VXSegmentedControl|getFontForSelectedState", font()},
      {"VXSegmentedControl|setFontForNormalState:", "VXSegmentedControl|getFontForNormalState", font()},
  };
  auto control = made<VXSegmentedControl>();
  checkPairs(control, pairs);
  // The three listed operations have no getter of their own and are checked in the next test.
  expectCovered(VXSegmentedControl::staticClass(), pairs,
                {"VXSegmentedControl|insertImageAsset:at:animated:",
                 "VXSegmentedControl|insertSegmentWithTitle:atIndex:animated:|view",
                 "VXSegmentedControl|removeSegmentAt:animated:"});
  // Fifteen pairs give 30 identifiers, and the three extra operations bring the count to 33.
  EXPECT_EQ(ownEntries(VXSegmentedControl::staticClass()).size(), 33u);
  // Each title attribute setter keeps the other attribute of its state.
  EXPECT_TRUE(control->getTitleColorNotSelected()->isEqual(red().get()));
  EXPECT_TRUE(control->getFontForNormalState());
}

TEST(StandardControlMethodsTest, SegmentInsertionsAndRemovalsKeepTheAssetTableByIndex) {
  auto control = made<VXSegmentedControl>();
  const Ref<VXImageAsset> dot = asset();
  call(control, "VXSegmentedControl|setNumberOfSegments:", {number(1)});
  call(control, "VXSegmentedControl|setImageAsset:at:", {dot, number(0)});
  // A title inserted straight into the view in front of it: the table keeps index 0.
  call(control, "VXSegmentedControl|insertSegmentWithTitle:atIndex:animated:|view",
       {text("New"), number(0), flag(false)});
  // The view now shows "New" at segment 0, but the asset table still holds the dot at index 0. An
  // insertion made straight on the view does not shift the table.
  EXPECT_EQ(call(control, "VXSegmentedControl|imageAssetFor:", {number(0)}), dot);
  EXPECT_FALSE(call(control, "VXSegmentedControl|imageAssetFor:", {number(1)}));
  EXPECT_EQ(text("New")->description(),
            call(control, "VXSegmentedControl|titleForSegmentAtIndex:|view", {number(0)})->description());
  // An insertion without an asset clears the index's entry; a removal drops it.
  call(control, "VXSegmentedControl|insertImageAsset:at:animated:", {nullptr, number(0), flag(false)});
  // Inserting with no asset clears the entry at the insertion index.
  EXPECT_FALSE(call(control, "VXSegmentedControl|imageAssetFor:", {number(0)}));
  call(control, "VXSegmentedControl|setImageAsset:at:", {dot, number(1)});
  call(control, "VXSegmentedControl|removeSegmentAt:animated:", {number(1), flag(false)});
  EXPECT_FALSE(call(control, "VXSegmentedControl|imageAssetFor:", {number(1)}));
  // The count is 1 at first. The title insertion makes 2, the asset insertion 3, and the removal 2
  // again.
  EXPECT_EQ(control->segmentedControlView()->numberOfSegments(), 2);
  // From 2 to 4 appends two empty segments; the same count changes nothing.
  call(control, "VXSegmentedControl|setNumberOfSegments:", {number(4)});
  // Repeating the same count of 4 neither appends nor removes segments.
  call(control, "VXSegmentedControl|setNumberOfSegments:", {number(4)});
  EXPECT_EQ(control->segmentedControlView()->numberOfSegments(), 4);
  // The appended segments are empty: index 3 has no title.
  EXPECT_FALSE(control->segmentedControlView()->titleForSegmentAtIndex(3));
  // No title colour means the clear colour, not none.
  call(control, "VXSegmentedControl|setTitleColorNotSelected:", {nullptr});
  // The not-selected title colour reads back as the clear colour after none was passed.
  EXPECT_TRUE(control->getTitleColorNotSelected()->isEqual(UIColor::clearColor().get()));
}

TEST(StandardControlMethodsTest, PageControlSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXPageControl|setNumberOfPages:|view", "VXPageControl|numberOfPages|view", number(5)},
      {"VXPageControl|setCurrentPage:|view", "VXPageControl|currentPage|view", number(3)},
      {"VXPageControl|setHidesForSinglePage:|view", "VXPageControl|hidesForSinglePage|view", flag(true)},
      {"VXPageControl|setPageIndicatorTintColor:|view", "VXPageControl|pageIndicatorTintColor|view", red()},
      {"VXPageControl|setCurrentPageIndicatorTintColor:|view", "VXPageControl|currentPageIndicatorTintColor|view",
       blue()},
  };
  auto pages = made<VXPageControl>();
  checkPairs(pages, pairs);
  // The display update has no getter, so it is only run once to show it can be called.
  call(pages, "VXPageControl|updateCurrentPageDisplay|view");
  expectCovered(VXPageControl::staticClass(), pairs, {"VXPageControl|updateCurrentPageDisplay|view"});
  // Five pairs give 10 identifiers, and the display update makes 11.
  EXPECT_EQ(ownEntries(VXPageControl::staticClass()).size(), 11u);
}

TEST(StandardControlMethodsTest, DatePickerSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXDatePicker|setMaximumDate:|view", "VXDatePicker|maximumDate|view", date(1000)},
      {"VXDatePicker|setMinimumDate:|view", "VXDatePicker|minimumDate|view", date(-1000)},
      {"VXDatePicker|setDate:|view", "VXDatePicker|date|view", date(0)},
      {"VXDatePicker|setMinuteInterval:|view", "VXDatePicker|minuteInterval|view", number(5)},
      {"VXDatePicker|setDatePickerModeWith:", "VXDatePicker|getDatePickerModeRawValue", number(3)},
      {"VXDatePicker|setCountDownDurationWith:", "VXDatePicker|getCountDownDuration", number(300)},
  };
  auto picker = made<VXDatePicker>();
  checkPairs(picker, pairs);
  // The count-down setter reaches the UIKit picker itself, not only the model's getter.
  EXPECT_EQ(picker->datePickerView()->countDownDuration(), 300.0);
  call(picker, "VXDatePicker|setDate:animated:|view", {date(500), flag(true)});
  EXPECT_EQ(picker->datePickerView()->date()->timeIntervalSinceReferenceDate(), 500);
  expectCovered(VXDatePicker::staticClass(), pairs, {"VXDatePicker|setDate:animated:|view"});
  // Six pairs give 12 identifiers, and the animated date setter makes 13.
  EXPECT_EQ(ownEntries(VXDatePicker::staticClass()).size(), 13u);
  // A picker without a maximum answers none.
  EXPECT_FALSE(call(made<VXDatePicker>(), "VXDatePicker|maximumDate|view"));
  // The duration is truncated toward zero.
  picker->datePickerView()->setCountDownDuration(90.7);
  // 90.7 seconds reads back as 90.
  EXPECT_EQ(picker->getCountDownDuration(), 90);
}

TEST(StandardControlMethodsTest, TextFieldSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXTextField|setText:|view", "VXTextField|text|view", text("Ada")},
      {"VXTextField|setPlaceholder:", "VXTextField|placeholder", text("Name")},
      {"VXTextField|setPlaceholderColor:", "VXTextField|placeholderColor", red()},
      {"VXTextField|setFont:|view", "VXTextField|font|view", font()},
      {"VXTextField|setTextAlignment:", "VXTextField|textAlignment", number(2)},
      {"VXTextField|setTextColor:|view", "VXTextField|textColor|view", blue()},
      {"VXTextField|setBorderStyle:|view", "VXTextField|borderStyle|view", number(1)},
      {"VXTextField|setAutocapitalizationType:|view", "VXTextField|autocapitalizationType|view", number(3)},
      {"VXTextField|setKeyboardType:", "VXTextField|getKeyboardType", number(4)},
      {"VXTextField|setSecureTextEntry:|view", "VXTextField|isSecureTextEntry|view", flag(true)},
  };
  auto field = made<VXTextField>();
  checkPairs(field, pairs);
  // Both responder calls answer true, and the field's editing state follows each one.
  EXPECT_TRUE(call(field, "VXTextField|becomeFirstResponder|view")->isEqual(flag(true).get()));
  EXPECT_TRUE(field->textFieldView()->isEditing());
  EXPECT_TRUE(call(field, "VXTextField|resignFirstResponder|view")->isEqual(flag(true).get()));
  EXPECT_FALSE(field->textFieldView()->isEditing());
  expectCovered(VXTextField::staticClass(), pairs,
                {"VXTextField|becomeFirstResponder|view", "VXTextField|resignFirstResponder|view"});
  // Ten pairs give 20 identifiers, and the two responder calls make 22.
  EXPECT_EQ(ownEntries(VXTextField::staticClass()).size(), 22u);
  for (const std::string& identifier : ownEntries(VXTextField::staticClass()))
    EXPECT_EQ(identifier.find("eturnKey"), std::string::npos) << identifier;
}

TEST(StandardControlMethodsTest, TextViewSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXTextView|setText:|view", "VXTextView|text|view", text("Line one\nLine two")},
      {"VXTextView|setFont:|view", "VXTextView|font|view", font()},
      {"VXTextView|setTextAlignment:", "VXTextView|textAlignment", number(1)},
      {"VXTextView|setTextColor:|view", "VXTextView|textColor|view", red()},
      {"VXTextView|setIsEditable:", "VXTextView|isEditable", flag(false)},
  };
  auto view = made<VXTextView>();
  checkPairs(view, pairs);
  // Insets go through single precision.
  const id tenth = NSNumber::numberWithDouble(0.1);
  // The insets are top 0.1, left 0.1, bottom 2 and right 3.
  call(view, "VXTextView|setContentInsetWithTop:left:bottom:right:", {tenth, tenth, number(2), number(3)});
  const UIEdgeInsets insets = view->textView()->contentInset();
  // The top reads back as the double of 0.1f, and the left likewise differs from the double 0.1.
  // The right inset of 3 is exact in either precision.
  EXPECT_EQ(insets.top, static_cast<double>(0.1f));
  EXPECT_NE(insets.left, 0.1);
  EXPECT_EQ(insets.right, 3);
  expectCovered(VXTextView::staticClass(), pairs,
                {"VXTextView|setContentInsetWithTop:left:bottom:right:", "VXTextView|becomeFirstResponder|view",
                 "VXTextView|resignFirstResponder|view"});
  // Five pairs give 10 identifiers, and the three listed operations make 13.
  EXPECT_EQ(ownEntries(VXTextView::staticClass()).size(), 13u);
}

TEST(StandardControlMethodsTest, SearchBarSettersAreReadBackByTheirGetters) {
  const std::vector<Pair> pairs = {
      {"VXSearchBar|setPlaceholder:|view", "VXSearchBar|placeholder|view", text("Search")},
      {"VXSearchBar|setPrompt:|view", "VXSearchBar|prompt|view", text("Find a friend")},
      {"VXSearchBar|setBackgroundColor:|view.searchTextField", "VXSearchBar|backgroundColor|view.searchTextField",
       red()},
      {"VXSearchBar|setTextColor:|view.searchTextField", "VXSearchBar|textColor|view.searchTextField", blue()},
      {"VXSearchBar|setText:|view", "VXSearchBar|text|view", text("Ada")},
      {"VXSearchBar|setShowsBookmarkButton:|view", "VXSearchBar|showsBookmarkButton|view", flag(true)},
      {"VXSearchBar|setShowsCancelButton:|view", "VXSearchBar|showsCancelButton|view", flag(true)},
      {"VXSearchBar|setShowsSearchResultsButton:|view", "VXSearchBar|showsSearchResultsButton|view", flag(true)},
      {"VXSearchBar|setSearchResultsButtonSelected:|view", "VXSearchBar|isSearchResultsButtonSelected|view",
       flag(true)},
  };
  auto bar = made<VXSearchBar>();
  checkPairs(bar, pairs);
  // The text field's colours are the field's, not the bar's.
  EXPECT_FALSE(bar->searchBarView()->backgroundColor());
  call(bar, "VXSearchBar|setShowsCancelButton:animated:|view", {flag(false), flag(true)});
  // The animated setter hides the cancel button that a pair above turned on.
  EXPECT_FALSE(bar->searchBarView()->showsCancelButton());
  expectCovered(VXSearchBar::staticClass(), pairs, {"VXSearchBar|setShowsCancelButton:animated:|view"});
  // Nine pairs give 18 identifiers, and the animated setter makes 19.
  EXPECT_EQ(ownEntries(VXSearchBar::staticClass()).size(), 19u);
}

/// A call from a user function with a value that names nothing: one log
/// line, and what the getter answers stays as it was.
struct Refused {
  // Shown through SCOPED_TRACE when a case fails.
  const char* name;
  // A factory rather than an object, so each case gets its own receiver.
  std::function<id()> receiver;
  const char* setter;
  VXInvocation::Arguments arguments;
  // The getter is read before and after the setter, and the two answers must match.
  const char* getter;
  VXInvocation::Arguments getterArguments = {};
};

// Two segments with a title "A" at index 0, so that refused title and index calls have something
// that could be overwritten.
Ref<VXSegmentedControl> twoSegments() {
  auto control = made<VXSegmentedControl>();
  control->setNumberOfSegments(2);
  control->setTitleAt("A", 0);
  return control;
}

TEST(StandardControlMethodsTest, ValuesThatNameNothingAreIgnoredWithALogLine) {
  // With two segments, indices 2 and above or below 0 name no segment. The insertion case uses 3,
  // and the count of a billion stands for a count too large to take.
  const std::vector<Refused> cases = {
      {"title past the segments",
       twoSegments,
       "VXSegmentedControl|setTitle:at:",
       {text("X"), number(7)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"negative title index",
       twoSegments,
       "VXSegmentedControl|setTitle:at:",
       {text("X"), number(-1)},
       "VXSegmentedControl|titleForSegmentAtIndex:|view",
       {number(0)}},
      {"asset past the segments",
       twoSegments,
       "VXSegmentedControl|setImageAsset:at:",
       {asset(), number(2)},
       "VXSegmentedControl|imageAssetFor:",
       {number(2)}},
      {"insertion past the end",
       twoSegments,
       "VXSegmentedControl|insertImageAsset:at:animated:",
       {nullptr, number(3), flag(false)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"removal past the segments",
       twoSegments,
       "VXSegmentedControl|removeSegmentAt:animated:",
       {number(2), flag(false)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"offset past the segments",
       twoSegments,
       "VXSegmentedControl|setContentOffsetWidth:forSegmentAt:",
       {NSNumber::numberWithDouble(4), number(5)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"a count beyond any row",
       twoSegments,
       "VXSegmentedControl|setNumberOfSegments:",
       {number(1000000000)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"width past the segments, on the view",
       twoSegments,
       "VXSegmentedControl|setWidth:forSegmentAtIndex:|view",
       {NSNumber::numberWithDouble(9), number(2)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"selection past the segments, on the view",
       twoSegments,
       "VXSegmentedControl|setSelectedSegmentIndex:|view",
       {number(9)},
       "VXSegmentedControl|selectedSegmentIndex|view"},
      {"enabled flag past the segments, on the view",
       twoSegments,
       "VXSegmentedControl|setEnabled:forSegmentAtIndex:|view",
       {flag(false), number(-3)},
       "VXSegmentedControl|numberOfSegments|view"},
      {"page past the pages",
       [] { return made<VXPageControl>(); },
       "VXPageControl|setCurrentPage:|view",
       {number(9)},
       "VXPageControl|currentPage|view"},
      {"negative page count",
       [] { return made<VXPageControl>(); },
       "VXPageControl|setNumberOfPages:|view",
       {number(-3)},
       "VXPageControl|numberOfPages|view"},
      {"minute interval 7",
       [] { return made<VXDatePicker>(); },
       "VXDatePicker|setMinuteInterval:|view",
       {number(7)},
       "VXDatePicker|minuteInterval|view"},
      {"border style 8",
       [] { return made<VXTextField>(); },
       "VXTextField|setBorderStyle:|view",
       {number(8)},
       "VXTextField|borderStyle|view"},
      {"capitalisation 5",
       [] { return made<VXTextField>(); },
       "VXTextField|setAutocapitalizationType:|view",
       {number(5)},
       "VXTextField|autocapitalizationType|view"},
      {"no selected font",
       twoSegments,
       "VXSegmentedControl|setFontForSelectedState:",
       {nullptr},
       "VXSegmentedControl|getFontForSelectedState"},
      {"date picker mode 7",
       [] { return made<VXDatePicker>(); },
       "VXDatePicker|setDatePickerModeWith:",
       {number(7)},
       "VXDatePicker|getDatePickerModeRawValue"},
      {"negative count-down",
       [] { return made<VXDatePicker>(); },
       "VXDatePicker|setCountDownDurationWith:",
       {number(-5)},
       "VXDatePicker|getCountDownDuration"},
      {"text field alignment 9",
       [] { return made<VXTextField>(); },
       "VXTextField|setTextAlignment:",
       {number(9)},
       "VXTextField|textAlignment"},
      {"keyboard type 42",
       [] { return made<VXTextField>(); },
       "VXTextField|setKeyboardType:",
       {number(42)},
       "VXTextField|getKeyboardType"},
      {"text view alignment -1",
       [] { return made<VXTextView>(); },
       "VXTextView|setTextAlignment:",
       {number(-1)},
       "VXTextView|textAlignment"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.name);
    // A fresh log per case, installed by ScopedLog, so the count below includes only this case's
    // lines.
    auto log = std::make_shared<ErrorLog>();
    ScopedLog scope(log);
    // The receiver is built once and shared by both reads and the refused call.
    const id receiver = refused.receiver();
    // Runs the getter by its identifier, with its own arguments, on the same receiver each time.
    auto read = [&] {
      auto method = VXMethod::methodWithMethodUniqueIdentifier(refused.getter);
      return VXMethodInvocation::methodInvocationWithObject(receiver, method, refused.getterArguments)
          ->invokeAndGetReturnedObject();
    };
    const id was = read();
    call(receiver, refused.setter, refused.arguments);
    const id is = read();
    // The answers match if both are the same object, including both none, or both exist and are
    // equal.
    EXPECT_TRUE(was == is || (was && is && was->isEqual(is.get())))
        << (was ? was->description() : "none") << " became " << (is ? is->description() : "none");
    // Each refused call writes exactly one log line.
    EXPECT_EQ(log->errors.size(), 1u);
  }
}

TEST(StandardControlMethodsTest, ANegativeSegmentCountRemovesEverySegment) {
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scope(log);
  auto control = twoSegments();
  // Unlike the refused values above, a count of -2 is applied as 0 and removes both segments.
  call(control, "VXSegmentedControl|setNumberOfSegments:", {number(-2)});
  EXPECT_EQ(control->segmentedControlView()->numberOfSegments(), 0);
  ASSERT_EQ(log->errors.size(), 1u);
  // The one log line says the count was taken "as 0".
  EXPECT_NE(log->errors[0].find("as 0"), std::string::npos) << log->errors[0];
}

}  // namespace

}  // namespace StandardControlMethodsTests
