// The archives of switches, segmented controls, page controls, date
// pickers, text fields, text views and search bars beyond the fixture's
// round trip: the orders and conversions that matter, keys that are
// missing or of another form (skipped with a log line), and each control's
// own behaviour (touch lock, flags, placeholder, delegate, current value).
#include <gtest/gtest.h>

#include <map>

#include "Platform/UIKit/NSAttributedStringKeys.h"
#include "tests/VXFCore/ControlsFixture.h"
#include "tests/VXFCore/SegueSupport.h"
#include "tests/VXFCore/TestSupport.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXDatePicker/VXDatePicker.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXPageControl/VXPageControl.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace StandardControlsArchiveTests {

namespace {

/// A view archive of the class: the view keys and the given keys (JSON
/// members, without the braces).
Ref<NSDictionary> archive(const char* cls, const std::string& members) {
  // The class name is used twice, as the class and inside the uniqueId, so a VXSwitch archive gets
  // the id VXSwitch_1, which is the id the expected log lines quote. The view keys after it are
  // the same for every archive in these tests.
  std::string text = std::string(R"({"class": ")") + cls + R"(", "uniqueId": ")" + cls + R"(_1", "displayName": "One",
      "frame": "{{0, 0}, {200, 40}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0,
      "userInteractionEnabled": true, "masksToBounds": false)";
  // The separator is added only when members are given: an empty member string would otherwise
  // leave a trailing comma and make the JSON invalid.
  if (!members.empty()) text += ", " + members;
  // The closing brace is added only here, so callers pass members without braces, as the helper's
  // comment says.
  return ArchiveHelper::jsonDictionaryFromString(text + "}", "the test archive");
}

template <class T> Ref<T> read(const char* cls, const std::string& members) {
  // A fresh model is initialised from the archive, and the object that initWithJSONDictionary
  // answers is cast to T. That answer, not the freshly made object, is what the tests inspect.
  return cast<T>(std::make_shared<T>()->initWithJSONDictionary(archive(cls, members)));
}

/// Reads the archive with a log, and answers the errors logged.
template <class T> std::vector<std::string> errorsReading(const char* cls, const std::string& members) {
  // The log is declared before the scope, so the scope ends first and the errors are copied out
  // while the log is still alive.
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scope(log);
  // The model that was read is thrown away; only the lines it logged are answered.
  read<T>(cls, members);
  return log->errors;
}

/// While it lives, the controls fixture app is current and runs.
class RunningApplication {
 public:
  // The delegate is set when the helper is built and cleared when it is destroyed, so the next
  // test starts without a shared app delegate.
  RunningApplication() { app_.application()->setSharedAppDelegate(std::make_shared<VXAppDelegate>()); }
  ~RunningApplication() { app_.application()->setSharedAppDelegate(nullptr); }

 private:
  ControlsApp app_;
};

// A colour archive that the tests compare, once read, with UIColor::redColor.
constexpr const char* kColor = R"({"class": "UIColor", "HEXA": "#FF0000FF"})";

TEST(StandardControlsArchiveTest, TheControlsFixtureHoldsEachControlWithItsEvent) {
  // The fixture's views are written back key by key by the button tests'
  // round trip; here, that each control is among them, and what it fires.
  ControlsApp app;
  // Map from class name to the "key name" lines of that view's events. operator[] below makes an
  // entry even for views with no events, so the text inputs still appear, with empty lists.
  std::map<std::string, std::vector<std::string>> events;
  const Ref<VXView> root = VXView::viewWithJSONDictionary(app.rootArchive());
  // Only the root's direct subviews are scanned.
  for (const Ref<VXView>& view : root->subviews()) {
    std::vector<std::string>& shown = events[view->className()];
    // A view that is not a VXControl keeps the empty entry made on the line above.
    if (auto control = cast<VXControl>(view))
      for (const VXControl::EventActionEvent& event : control->allEventActionEvents())
        shown.push_back(event.archiveKey() + " " + event.displayName());
  }
  const std::map<std::string, std::vector<std::string>> expected = {
      {"VXSwitch", {"Raw-4096 On Value Change"}},
      {"VXSegmentedControl", {"Raw-4096 On Segment Change"}},
      {"VXPageControl", {"Raw-4096 On Page Change"}},
      {"VXDatePicker", {"Raw-4096 On Date Change"}},
      {"VXTextField", {}},
      {"VXTextView", {}},
      {"VXSearchBar", {}},
  };
  for (const auto& [cls, shown] : expected) {
    // The count is asserted first because events[cls] on the next line would insert an empty list.
    // Without the assert, a missing text input would match its empty expectation and pass.
    ASSERT_TRUE(events.count(cls)) << cls;
    EXPECT_EQ(events[cls], shown) << cls;
  }
}

// Switch ---------------------------------------------------------------------

TEST(StandardControlsArchiveTest, ASwitchWithOnlyItsStateKeepsThePlatformColours) {
  // Only the state key is given, so the colour keys all come from the switch's own defaults.
  auto control = read<VXSwitch>("VXSwitch", R"("isOn": true)");
  EXPECT_TRUE(control->switchView()->isOn());
  Ref<NSMutableDictionary> json = control->jsonDictionary();
  EXPECT_TRUE(json->objectForKey("isOn")->isEqual(NSNumber::numberWithBool(true).get()));
  // The test expects the tint colour to be written even though the archive had none, while the two
  // colours the archive lacked stay unwritten.
  EXPECT_TRUE(json->objectForKey("tintColor"));
  EXPECT_FALSE(json->objectForKey("onTintColor"));
  EXPECT_FALSE(json->objectForKey("thumbTintColor"));
  // A colour that is no object is ignored; one that makes no colour clears it.
  control =
      read<VXSwitch>("VXSwitch", std::string(R"("isOn": false, "onTintColor": "red", "thumbTintColor": )") + kColor);
  EXPECT_FALSE(control->switchView()->onTintColor());
  EXPECT_TRUE(control->switchView()->thumbTintColor()->isEqual(UIColor::redColor().get()));
}

TEST(StandardControlsArchiveTest, ASwitchWithoutItsStateIsOffAndSaysSo) {
  // Both a missing key and a value of the wrong type must give exactly one log line, with the same
  // text.
  for (const char* members : {"", R"("isOn": "yes")"}) {
    SCOPED_TRACE(members);
    const auto errors = errorsReading<VXSwitch>("VXSwitch", members);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "VXSwitch VXSwitch_1 skips \"isOn\": it needs a boolean");
  }
}

TEST(StandardControlsArchiveTest, ASwitchMadeWhileNoApplicationRunsIgnoresTouches) {
  {
    // No application is current inside this block, so the switch is made while none runs.
    CurrentApplication none;
    auto locked = read<VXSwitch>("VXSwitch", R"("isOn": false)");
    // toggleAsUser answers false and the switch stays off: the touch is refused.
    EXPECT_FALSE(locked->switchView()->toggleAsUser());
    EXPECT_FALSE(locked->switchView()->isOn());
  }
  // The block above has ended, so this switch is made while the fixture app runs, and the same
  // toggle now succeeds.
  RunningApplication running;
  auto live = read<VXSwitch>("VXSwitch", R"("isOn": false)");
  EXPECT_TRUE(live->switchView()->toggleAsUser());
  EXPECT_TRUE(live->switchView()->isOn());
  // A UIKit switch without its track: the lock finds nothing to take off.
  CurrentApplication none;
  auto bare = UIView::viewWithFrame<UISwitch>(CGRectMake(0, 0, 51, 31));
  // The switch's first subview is removed by hand before the model takes the view. Locking it must
  // then find nothing to remove and leave the subview list empty, without failing.
  bare->subviews().front()->removeFromSuperview();
  auto model = std::make_shared<VXSwitch>();
  model->initWithView(bare);
  EXPECT_TRUE(bare->subviews().empty());
}

TEST(StandardControlsArchiveTest, ASwitchAnswersItsStateAsABooleanNumberOnly) {
  auto control = read<VXSwitch>("VXSwitch", R"("isOn": true)");
  // Support is checked by exact class: BooleanNumber is accepted, while its relative NSNumber is
  // refused and answers null.
  EXPECT_TRUE(control->isSupportingGetCurrentValueForClass(BooleanNumber::staticClass()));
  EXPECT_FALSE(control->isSupportingGetCurrentValueForClass(NSNumber::staticClass()));
  EXPECT_FALSE(control->getCurrentValueForClass(NSNumber::staticClass()));
  auto value = cast<NSNumber>(control->getCurrentValueForClass(BooleanNumber::staticClass()));
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->boolValue());
  // Passing null clears the switch's on image.
  control->setOnImageAsset(nullptr);
  EXPECT_FALSE(control->switchView()->onImage());
}

// Segmented control ----------------------------------------------------------

/// The needed keys but the count, with the segment entries; the first
/// segment selected when there is one.
std::string segments(const std::vector<std::string>& entries) {
  std::string list;
  // Entries are joined with ", ", with no separator before the first one.
  for (const std::string& entry : entries) list += (list.empty() ? "" : ", ") + entry;
  // The selected index is -1 for an empty list and 0 otherwise. The count key is left out so that
  // each case can give it, or omit it.
  return R"("selectedSegmentIndex": )" + std::string(entries.empty() ? "-1" : "0") +
         R"(, "isMomentary": false, "apportionsSegmentWidthsByContent": false, "segments": [)" + list + "]";
}

// std::to_string prints six decimals, so a width of 20.1 is written as "20.100000". Each entry
// gets fixed offsets of 0.1 and 2.
std::string segment(const std::string& content, double width) {
  return "{" + content + (content.empty() ? "" : ", ") + R"("width": )" + std::to_string(width) +
         R"(, "widthContentOffset": 0.1, "heightContentOffset": 2})";
}

TEST(StandardControlsArchiveTest, SegmentsTakeTheirContentAndSinglePrecisionGeometry) {
  // The ControlsApp must outlive the read, because the image asset ids below are resolved against
  // it.
  ControlsApp app;  // its image assets
  auto control = read<VXSegmentedControl>(
      "VXSegmentedControl",
      R"("numberOfSegments": 4, )" +
          segments({segment(R"("title": "One")", 20.1), segment(R"("image": "VXImageAsset_DOT", "title": "Two")", 30),
                    segment(R"("image": "VXImageAsset_NONE", "title": "Three")", 0)}));
  const Ref<UISegmentedControl> view = control->segmentedControlView();
  ASSERT_EQ(view->numberOfSegments(), 4);
  // The width is kept as a float: 20.1 becomes 20.1f, which widens back to 20.100000381469727, not
  // to 20.1.
  EXPECT_EQ(view->widthForSegmentAtIndex(0), 20.100000381469727);
  // The 0.1 offset also goes through float, so it is compared against 0.1f widened, not against
  // the double 0.1.
  EXPECT_EQ(view->contentOffsetForSegmentAtIndex(0).width, static_cast<double>(0.1f));
  EXPECT_EQ(view->titleForSegmentAtIndex(0), "One");
  ASSERT_TRUE(control->imageAssetFor(1));
  EXPECT_EQ(control->imageAssetFor(1)->uniqueId(), "VXImageAsset_DOT");
  // Segment 1 found its image asset, so its title is not set.
  EXPECT_FALSE(view->titleForSegmentAtIndex(1));
  EXPECT_EQ(view->titleForSegmentAtIndex(2), "Three");  // no such asset: the title
  EXPECT_FALSE(view->titleForSegmentAtIndex(3));        // no entry: an empty segment
  // Without font keys, the default fonts, which are then written.
  ASSERT_TRUE(control->getFontForSelectedState());
  // Without font keys, the selected-state font defaults to 13 points.
  EXPECT_EQ(control->getFontForSelectedState()->pointSize(), 13);
  EXPECT_TRUE(control->jsonDictionary()->objectForKey("normalStateFont"));
  // A title replaces an image segment's asset, in the archive too.
  control->setTitleAt("Now a title", 1);
  // The control is written again after setTitleAt, and segment 1 of that archive is checked.
  auto written = cast<NSArray>(control->jsonDictionary()->objectForKey("segments"));
  auto second = cast<NSDictionary>(written->objectAtIndex(1));
  EXPECT_FALSE(second->objectForKey("image"));
  EXPECT_EQ(*JSONRead::text(*second, "title"), "Now a title");
}

TEST(StandardControlsArchiveTest, SegmentArchivesThatCannotBeUsedAreSkippedWithALogLine) {
  struct Case {
    const char* name;
    std::string members;
    // The number of log lines expected for this case.
    size_t errors;
    // The number of segments the view must end with.
    NSInteger segments;
  };
  const Case cases[] = {
      {"no count", segments({}), 1, 0},
      {"more entries than segments",
       R"("numberOfSegments": 1, )" + segments({segment(R"("title": "A")", 10), segment(R"("title": "B")", 10)}), 1, 1},
      {"an entry without a width", R"("numberOfSegments": 1, )" + segments({R"({"title": "A", "widthContentOffset": 0,
           "heightContentOffset": 0})"}),
       1, 1},
      {"a font without a name", R"("numberOfSegments": 0, "normalStateFont": {"fontSize": 12}, )" + segments({}), 1, 0},
      {"a count of 0 reads no list", R"("numberOfSegments": 0, "segments": 7, "selectedSegmentIndex": -1,
           "isMomentary": false, "apportionsSegmentWidthsByContent": false)",
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log for each case keeps the counts from adding up across cases.
    auto log = std::make_shared<ErrorLog>();
    ScopedLog scope(log);
    auto control = read<VXSegmentedControl>("VXSegmentedControl", c.members);
    EXPECT_EQ(log->errors.size(), c.errors);
    EXPECT_EQ(control->segmentedControlView()->numberOfSegments(), c.segments);
  }
}

// Page control ---------------------------------------------------------------

TEST(StandardControlsArchiveTest, APageControlSetsItsCountBeforeItsPage) {
  // A page of 3 only fits once there are 5 pages, which is why the count must be set before the
  // page.
  auto pages = read<VXPageControl>("VXPageControl", std::string(R"("numberOfPages": 5, "currentPage": 3,
      "hidesForSinglePage": true, "pageIndicatorTintColor": "red", "currentPageIndicatorTintColor": )") +
                                                        kColor);
  EXPECT_EQ(pages->pageControlView()->currentPage(), 3);
  Ref<NSMutableDictionary> json = pages->jsonDictionary();
  EXPECT_TRUE(json->objectForKey("numberOfPages")->isEqual(NSNumber::numberWithInteger(5).get()));
  EXPECT_TRUE(json->objectForKey("currentPage")->isEqual(NSNumber::numberWithInteger(3).get()));
  // The indicator colour given as the string "red" is not applied, so it is not written back.
  EXPECT_FALSE(json->objectForKey("pageIndicatorTintColor"));
  EXPECT_TRUE(json->objectForKey("currentPageIndicatorTintColor"));
  // An archive with none of the page control's keys logs three lines.
  EXPECT_EQ(errorsReading<VXPageControl>("VXPageControl", "").size(), 3u);
}

// Date picker ----------------------------------------------------------------

TEST(StandardControlsArchiveTest, ADatePickerKeepsTheKeysOfItsMode) {
  // Mode 3 is the count-down mode: the test expects wheels and a 90-second duration, and the
  // archived date of 1000 is not applied.
  auto countDown = read<VXDatePicker>("VXDatePicker", R"("datePickerModeRawValue": 3, "minuteInterval": 5,
      "countDownDuration": 90, "dateTimeIntervalSinceReferenceDate": 1000)");
  EXPECT_EQ(countDown->datePickerView()->preferredDatePickerStyle(), UIDatePickerStyleWheels);
  EXPECT_EQ(countDown->datePickerView()->countDownDuration(), 90);
  EXPECT_NE(countDown->datePickerView()->date()->timeIntervalSinceReferenceDate(), 1000);
  Ref<NSMutableDictionary> json = countDown->jsonDictionary();
  EXPECT_TRUE(json->objectForKey("countDownDuration")->isEqual(NSNumber::numberWithInteger(90).get()));
  // The date key is left out of a count-down picker's archive.
  EXPECT_FALSE(json->objectForKey("dateTimeIntervalSinceReferenceDate"));

  // A duration of 60.5 is expected to leave the count-down at 0.
  EXPECT_EQ(read<VXDatePicker>("VXDatePicker", R"("datePickerModeRawValue": 3, "minuteInterval": 1,
      "countDownDuration": 60.5)")
                ->datePickerView()
                ->countDownDuration(),
            0);

  // In mode 1 the date is used and the duration of 600 is not, so the count-down stays 0.
  auto date = read<VXDatePicker>("VXDatePicker", R"("datePickerModeRawValue": 1, "minuteInterval": 1,
      "countDownDuration": 600, "dateTimeIntervalSinceReferenceDate": -86400)");
  EXPECT_EQ(date->datePickerView()->countDownDuration(), 0);
  // -86400 is 86400 seconds, one day, before the reference date, so the picker's date falls one
  // day before it, at midnight UTC.
  EXPECT_EQ(date->datePickerView()->date()->description(), "2000-12-31 00:00:00 +0000");
  json = date->jsonDictionary();
  // Only the current date is written; the maximum date and the duration keys stay absent in this
  // mode.
  EXPECT_TRUE(json->objectForKey("dateTimeIntervalSinceReferenceDate"));
  EXPECT_FALSE(json->objectForKey("maximumDateTimeIntervalSinceReferenceDate"));
  EXPECT_FALSE(json->objectForKey("countDownDuration"));
}

TEST(StandardControlsArchiveTest, ADatePickerWithoutAUsableModeOrIntervalSaysSo) {
  const std::pair<const char*, size_t> cases[] = {
      {"", 2},
      {R"("datePickerModeRawValue": 9, "minuteInterval": 1)", 1},
      {R"("datePickerModeRawValue": "date", "minuteInterval": 1.5)", 2},
  };
  for (const auto& [members, errors] : cases) {
    SCOPED_TRACE(members);
    EXPECT_EQ(errorsReading<VXDatePicker>("VXDatePicker", members).size(), errors);
  }
  // The mode stays the picker's own.
  EXPECT_EQ(read<VXDatePicker>("VXDatePicker", R"("datePickerModeRawValue": 9, "minuteInterval": 1)")
                ->getDatePickerModeRawValue(),
            UIDatePickerModeDateAndTime);
}

// Text field -----------------------------------------------------------------

constexpr const char* kBorder = R"("borderStyle": 0)";

TEST(StandardControlsArchiveTest, ATextFieldAnswersItsTextAsTheClassAsked) {
  struct Case {
    const char* text;
    ObjCClass* cls;
    // Each answer is compared by its description() text, or as no answer at all.
    std::optional<std::string> value;  // the answer's description; none: no answer
  };
  const Case cases[] = {
      {"12", NSString::staticClass(), "12"},
      {"12", NSNumber::staticClass(), "12"},
      {"12", IntNumber::staticClass(), "12"},
      {"12.5", IntNumber::staticClass(), std::nullopt},
      {"12.5", NSNumber::staticClass(), "12.5"},
      {"abc", NSNumber::staticClass(), std::nullopt},
      {"", NSString::staticClass(), ""},
      {"", IntNumber::staticClass(), std::nullopt},
      {"", NSURL::staticClass(), std::nullopt},
      {"https://example.org/a", NSURL::staticClass(), "https://example.org/a"},
      {"12", BooleanNumber::staticClass(), std::nullopt},
  };
  auto field = read<VXTextField>("VXTextField", kBorder);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + c.cls->name());
    // The text is set on the UIKit field directly, so each case reads what the view holds, not an
    // archived value.
    field->textFieldView()->setText(c.text);
    id value = field->getCurrentValueForClass(c.cls);
    // A missing value maps to nullopt, so absence is compared the same way as a description.
    EXPECT_EQ(value ? std::optional<std::string>(value->description()) : std::nullopt, c.value);
  }
  // Classes count by identity: a subclass of a supported one is not supported.
  EXPECT_TRUE(field->isSupportingGetCurrentValueForClass(NSURL::staticClass()));
  EXPECT_FALSE(field->isSupportingGetCurrentValueForClass(BooleanNumber::staticClass()));
}

TEST(StandardControlsArchiveTest, ATextFieldShowsItsPlaceholderInItsColour) {
  auto field = read<VXTextField>(
      "VXTextField", std::string(R"("placeholder": "Name", "placeholderColor": )") + kColor + ", " + kBorder);
  const Ref<UITextField> view = field->textFieldView();
  ASSERT_TRUE(view->attributedPlaceholder());
  // The placeholder is coloured by a foreground-colour attribute on its first character.
  EXPECT_TRUE(view->attributedPlaceholder()
                  ->attributesAtIndex(0)
                  ->objectForKey(NSForegroundColorAttributeName)
                  ->isEqual(UIColor::redColor().get()));
  // Clearing the colour keeps the placeholder text but drops the foreground attribute.
  field->setPlaceholderColor(nullptr);
  EXPECT_EQ(view->placeholder(), "Name");
  EXPECT_FALSE(view->attributedPlaceholder()->attributesAtIndex(0)->objectForKey(NSForegroundColorAttributeName));
  // nullopt removes the placeholder itself.
  field->setPlaceholder(std::nullopt);
  EXPECT_FALSE(view->placeholder());
  // A colour first, then a text: the text shows in the colour.
  field->setPlaceholderColor(UIColor::blueColor());
  // The colour is already set before the text exists, and the text must still take it when it
  // arrives.
  field->setPlaceholder("Later");
  EXPECT_TRUE(view->attributedPlaceholder()
                  ->attributesAtIndex(0)
                  ->objectForKey(NSForegroundColorAttributeName)
                  ->isEqual(UIColor::blueColor().get()));
}

TEST(StandardControlsArchiveTest, ATextFieldKeepsItsBackgroundWhateverItsBorder) {
  // borderStyle 3 is expected to give UITextBorderStyleRoundedRect, checked below, with no
  // background colour of its own.
  auto plain = read<VXTextField>("VXTextField", R"("borderStyle": 3)");
  EXPECT_FALSE(plain->textFieldView()->backgroundColor());
  // The same border with an archived background keeps that background.
  auto tinted = read<VXTextField>("VXTextField", std::string(R"("borderStyle": 3, "backgroundColor": )") + kColor);
  EXPECT_TRUE(tinted->textFieldView()->backgroundColor()->isEqual(UIColor::redColor().get()));
  EXPECT_EQ(plain->textFieldView()->borderStyle(), UITextBorderStyleRoundedRect);
  // Without text, the field's text is empty; a text of another form too.
  EXPECT_EQ(read<VXTextField>("VXTextField", R"("text": 5, "borderStyle": 0)")->textFieldView()->text(), "");
}

TEST(StandardControlsArchiveTest, ATextFieldSkipsValuesItCannotUseWithALogLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "VXTextField VXTextField_1 skips \"borderStyle\": it needs a whole number"},
      {R"("textAlingment": 7, "borderStyle": 0)",
       "VXTextField VXTextField_1 skips \"textAlingment\": it needs a whole number 0...4"},
      {R"("textColor": {"class": "UIColor"}, "borderStyle": 0)",
       "VXTextField VXTextField_1 skips \"textColor\": it needs a colour object"},
      {R"("font": {"fontSize": 3}, "borderStyle": 0)",
       "VXTextField VXTextField_1 skips \"font\": it needs a \"fontName\" text"},
  };
  for (const auto& [members, error] : cases) {
    SCOPED_TRACE(members);
    // Each case must log exactly this one line and nothing more.
    EXPECT_EQ(errorsReading<VXTextField>("VXTextField", members), std::vector<std::string>{error});
  }
}

TEST(StandardControlsArchiveTest, ASecureTextFieldNeverDescribesItsText) {
  auto field = read<VXTextField>("VXTextField", R"("text": "hunter2", "isSecureTextEntry": true, "borderStyle": 0)");
  // A secure field describes its text as four bullets whatever the text's length.
  EXPECT_EQ(field->getCurrentValueDescription(), "\u2022\u2022\u2022\u2022");
  field->setPlaceholder("Password");
  // Once a placeholder is set, a secure field describes itself by the placeholder instead of the
  // bullets.
  EXPECT_EQ(field->getCurrentValueDescription(), "Password");
  field->textFieldView()->setSecureTextEntry(false);
  // Secure entry is turned off on the view itself, and then the real text is described.
  EXPECT_EQ(field->getCurrentValueDescription(), "hunter2");
  field->textFieldView()->setText("  ");
  // A text of only spaces falls back to the placeholder, even though the field is no longer
  // secure.
  EXPECT_EQ(field->getCurrentValueDescription(), "Password");
}

TEST(StandardControlsArchiveTest, TextInputsHoldTheirDelegatesWeakly) {
  // Each input names a delegate id that no live model has, under its own key: textFieldDelegate,
  // textViewDelegate and delegateUniqueId.
  auto field = read<VXTextField>("VXTextField", R"("textFieldDelegate": "VXViewController_X", "borderStyle": 0)");
  auto view = read<VXTextView>("VXTextView", R"("textViewDelegate": "VXViewController_X", "textAlingment": 0)");
  auto bar = read<VXSearchBar>("VXSearchBar", R"("delegateUniqueId": "VXViewController_X")");
  // Each queues its setter; run when no model of that id is live, it
  // leaves the input without a delegate.
  for (const Ref<VXModel>& input : std::vector<Ref<VXModel>>{field, view, bar}) {
    SCOPED_TRACE(input->className());
    ASSERT_TRUE(input->afterSetupInvocationsArray());
    // Each input queues exactly one after-setup invocation for its delegate.
    EXPECT_EQ(input->afterSetupInvocationsArray()->count(), 1u);
    auto log = std::make_shared<ErrorLog>();
    // The log collects lines from the failed lookup; they are not checked.
    ScopedLog scope(log);
    input->invokeAfterSetupInvocations();
    // After running, the array is gone altogether, not left empty.
    EXPECT_FALSE(input->afterSetupInvocationsArray());
  }
  EXPECT_FALSE(field->textFieldDelegate());
  EXPECT_FALSE(view->textViewDelegate());
  EXPECT_FALSE(bar->searchBarDelegate());
  {
    // The model exists only inside this block, so its lifetime tests whether the inputs keep it
    // alive.
    auto model = std::make_shared<VXModel>();
    model->init();
    // setAllFoundationProtocolsTo makes the model each input's view delegate and writes its
    // uniqueId under each input's delegate key.
    field->setAllFoundationProtocolsTo(model);
    view->setAllFoundationProtocolsTo(model);
    bar->setAllFoundationProtocolsTo(model);
    EXPECT_EQ(field->textFieldView()->delegate(), model);
    EXPECT_EQ(view->textView()->delegate(), model);
    EXPECT_EQ(bar->searchBarView()->delegate(), model);
    EXPECT_EQ(*JSONRead::text(*field->jsonDictionary(), "textFieldDelegate"), model->uniqueId());
    EXPECT_EQ(*JSONRead::text(*view->jsonDictionary(), "textViewDelegate"), model->uniqueId());
    EXPECT_EQ(*JSONRead::text(*bar->jsonDictionary(), "delegateUniqueId"), model->uniqueId());
  }
  // With the model destroyed, the field no longer answers it, its view has no delegate, and no
  // delegate key is written. The references were weak.
  EXPECT_FALSE(field->textFieldDelegate());
  EXPECT_FALSE(field->textFieldView()->delegate());
  EXPECT_FALSE(field->jsonDictionary()->objectForKey("textFieldDelegate"));
  // The search bar also stops writing delegateUniqueId.
  EXPECT_FALSE(bar->jsonDictionary()->objectForKey("delegateUniqueId"));
}

// Text view ------------------------------------------------------------------

TEST(StandardControlsArchiveTest, ATextViewIsInertOutsideARunningApplicationButKeepsItsFlags) {
  // The text view is read while no application is current.
  CurrentApplication none;
  auto view = read<VXTextView>("VXTextView", R"("textAlingment": 0)");
  // With no application running, the view neither edits nor selects.
  EXPECT_FALSE(view->textView()->isEditable());
  EXPECT_FALSE(view->textView()->isSelectable());
  Ref<NSMutableDictionary> json = view->jsonDictionary();
  // The archive still writes both flags as true, so being inert is not saved into the file.
  EXPECT_TRUE(json->objectForKey("isEditable")->isEqual(NSNumber::numberWithBool(true).get()));
  EXPECT_TRUE(json->objectForKey("isSelectable")->isEqual(NSNumber::numberWithBool(true).get()));
}

TEST(StandardControlsArchiveTest, ATextViewsFlagsFollowEachOther) {
  RunningApplication running;
  // The archive asks for an editable view that cannot be selected.
  auto view = read<VXTextView>("VXTextView", R"("textAlingment": 0, "isEditable": true, "isSelectable": false)");
  // Editable without selectable is not kept: the model reports both flags as false.
  EXPECT_FALSE(view->isEditable());
  EXPECT_FALSE(view->isSelectable());
  EXPECT_TRUE(view->textView()->isEditable());  // only the flag written reaches the view
  EXPECT_FALSE(view->textView()->isSelectable());
  // Setting editable on again turns the model's selectable flag back on, but the UIKit view's
  // selectable flag stays false.
  view->setIsEditable(true);
  EXPECT_TRUE(view->isSelectable());
  EXPECT_TRUE(view->textView()->isEditable());
  EXPECT_FALSE(view->textView()->isSelectable());
  // Without the flags, a running application's text view edits.
  auto plain = read<VXTextView>("VXTextView", R"("textAlingment": 2)");
  EXPECT_TRUE(plain->textView()->isEditable() && plain->textView()->isSelectable());
  // A text view archive with none of its keys logs one line.
  EXPECT_EQ(errorsReading<VXTextView>("VXTextView", "").size(), 1u);
}

// Search bar -----------------------------------------------------------------

constexpr const char* kBar = R"("barStyle": 7, "tintColor": {"class": "UIColor", "HEXA": "#007AFFFF"},
    "searchBarStyle": 1, "isTranslucent": true, "showsBookmarkButton": false, "showsCancelButton": true,
    "showsSearchResultsButton": false, "isSearchResultsButtonSelected": false)";

TEST(StandardControlsArchiveTest, ASearchBarClearsTheTextsItsArchiveLacks) {
  // The placeholder is the number 3, not a text, so it is not applied.
  auto bar = read<VXSearchBar>("VXSearchBar", std::string(R"("placeholder": 3, )") + kBar);
  const Ref<UISearchBar> view = bar->searchBarView();
  EXPECT_FALSE(view->placeholder());
  EXPECT_FALSE(view->prompt());
  EXPECT_FALSE(view->text());
  // A barStyle of 7 is passed to the view unchanged.
  EXPECT_EQ(view->barStyle(), 7);  // raw values reach the view as they are
  EXPECT_TRUE(view->showsCancelButton());
  Ref<NSMutableDictionary> json = bar->jsonDictionary();
  // Texts that were missing or unusable are not written back at all.
  for (const char* key : {"placeholder", "prompt", "text"}) EXPECT_FALSE(json->objectForKey(key)) << key;
  EXPECT_TRUE(json->objectForKey("barStyle")->isEqual(NSNumber::numberWithInteger(7).get()));
  // An empty archive logs eight lines, as many as kBar has keys.
  EXPECT_EQ(errorsReading<VXSearchBar>("VXSearchBar", "").size(), 8u);
}

TEST(StandardControlsArchiveTest, ASearchBarAnswersItsTextAsTheClassAsked) {
  auto bar = read<VXSearchBar>("VXSearchBar", kBar);
  // Each case gives the bar's text (or none), the class asked for, and the expected description
  // (or none).
  const std::tuple<std::optional<std::string>, ObjCClass*, std::optional<std::string>> cases[] = {
      {"42", NSString::staticClass(), "42"},       {"42", NSNumber::staticClass(), "42"},
      {"42", IntNumber::staticClass(), "42"},      {"4.5", IntNumber::staticClass(), std::nullopt},
      {"4.5", NSNumber::staticClass(), "4.5"},     {" 7", NSNumber::staticClass(), std::nullopt},
      {std::nullopt, NSString::staticClass(), ""}, {std::nullopt, IntNumber::staticClass(), std::nullopt},
      {"42", NSDate::staticClass(), std::nullopt},
  };
  for (const auto& [text, cls, expected] : cases) {
    SCOPED_TRACE(text.value_or("(none)") + " as " + cls->name());
    // setText also receives nullopt, clearing the bar's text for the no-text cases.
    bar->searchBarView()->setText(text);
    id value = bar->getCurrentValueForClass(cls);
    EXPECT_EQ(value ? std::optional<std::string>(value->description()) : std::nullopt, expected);
  }
}

// On a running screen ------------------------------------------------------

class ControlsOnARunningScreenTest : public RunningApplicationTest {
 protected:
  // Every test of this fixture runs with kControls as its main bundle.
  ScopedMainBundle bundle_{kControls};
};

TEST_F(ControlsOnARunningScreenTest, TheScreenBecomesTheTextInputsDelegateAndWiresTheControls) {
  Ref<NSDictionary> app = fixtureJSON("apps/controls/VXApplication.bundle/app.json");
  // The fixture's app archive is made the current application before the window is loaded.
  useApplication(app);
  Ref<UIWindow> window = loadInNewWindow();
  // The screen is taken from the window's root view controller; the assert below stops the test if
  // there is none.
  Ref<VXViewController> screen = screenOf(window->rootViewController());
  ASSERT_TRUE(screen);
  const Ref<VXView> root = screen->rootVXView();
  auto field = cast<VXTextField>(root->findSubviewWithUniqueId("VXTextField_NAME"));
  auto view = cast<VXTextView>(root->findSubviewWithUniqueId("VXTextView_NOTES"));
  auto bar = cast<VXSearchBar>(root->findSubviewWithUniqueId("VXSearchBar_FIND"));
  ASSERT_TRUE(field && view && bar);
  // Loading the screen makes it the delegate of all three text inputs, with no delegate id
  // involved.
  EXPECT_EQ(field->textFieldDelegate(), screen);
  EXPECT_EQ(view->textViewDelegate(), screen);
  EXPECT_EQ(bar->searchBarDelegate(), screen);
  EXPECT_EQ(field->textFieldView()->delegate(), screen);
  // A running application's text view edits; its switch takes touches and
  // fires its actions in the screen.
  EXPECT_TRUE(view->textView()->isEditable());
  auto toggle = cast<VXSwitch>(root->findSubviewWithUniqueId("VXSwitch_TOGGLE"));
  ASSERT_TRUE(toggle);
  // While the app runs, the switch's parent model is the screen itself.
  EXPECT_EQ(toggle->parentModelWhenAppIsRunning(), screen);
  // Toggling succeeds because an application is running; the switch's action then runs in the
  // screen.
  EXPECT_TRUE(toggle->switchView()->toggleAsUser());
  auto status = cast<VXLabel>(root->findSubviewWithUniqueId("VXLabel_STATUS"));
  // The label's text is what the switch's action is expected to have set.
  EXPECT_EQ(status->labelView()->text(), "Switch changed");
}

}  // namespace

}  // namespace StandardControlsArchiveTests
