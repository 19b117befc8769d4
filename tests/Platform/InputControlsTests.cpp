// The stand-ins of the input controls: a person's typing reaches the
// delegates of text fields, text views and search bars in the platform's
// order (and a refusal keeps the text); a person's picks on switches,
// segmented controls, page controls and date pickers send value-changed
// only when the value changes; dates as ISO 8601 text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/ISO8601DateText.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSString.h"
#include "Foundation/NSValue.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/UIPageControl.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UISegmentedControl.h"
#include "UIKit/UISwitch.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"

namespace {

/// Records the delegate calls and the control events it hears, in order;
/// answers should-change with `allowsChange`.
class ICTRecorder : public NSObject {
  VX_OBJECT(ICTRecorder, NSObject)
 public:
  std::vector<std::string> calls;
  bool allowsChange = true;
  void valueChanged() { calls.push_back("value changed"); }
  void editingChanged() { calls.push_back("editing changed"); }
};

Ref<ICTRecorder> recorder() {
  static const bool registered = [] {
    ObjCClass* cls = ICTRecorder::staticClass();
    objc::registerClass(cls);
    for (const char* selector : {"textFieldShouldBeginEditing:", "textViewShouldBeginEditing:", "searchBarShouldBeginEditing:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id) {
        r->calls.push_back(name);
        return true;
      });
    for (const char* selector : {"textFieldDidBeginEditing:", "textViewDidBeginEditing:", "searchBarTextDidBeginEditing:",
                                 "textViewDidChange:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id) { r->calls.push_back(name); });
    for (const char* selector : {"textField:shouldChangeCharactersInRange:replacementString:",
                                 "textView:shouldChangeTextInRange:replacementText:",
                                 "searchBar:shouldChangeTextInRange:replacementText:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id, Ref<NSValue> range,
                                                                      std::string replacement) {
        r->calls.push_back(name + " " + std::to_string(range->rangeValue().location) + "+" +
                           std::to_string(range->rangeValue().length) + " " + replacement);
        return r->allowsChange;
      });
    cls->addInstanceMethod("searchBar:textDidChange:",
                           +[](ICTRecorder* r, id, std::string text) { r->calls.push_back("textDidChange " + text); });
    cls->addInstanceMethod("valueChanged", &ICTRecorder::valueChanged);
    cls->addInstanceMethod("editingChanged", &ICTRecorder::editingChanged);
    return true;
  }();
  (void)registered;
  return std::make_shared<ICTRecorder>();
}

template <class T> Ref<T> view() { return UIView::viewWithFrame<T>(CGRectMake(0, 0, 200, 40)); }

/// Records the notifications of that name while it lives.
struct Notifications {
  explicit Notifications(const char* name, std::vector<std::string>& calls) {
    token = NSNotificationCenter::defaultCenter()->addObserverForName(
        name, nullptr, [&calls, name = std::string(name)](const Ref<NSNotification>&) { calls.push_back(name); });
  }
  ~Notifications() { NSNotificationCenter::defaultCenter()->removeObserver(token); }
  id token;
};

TEST(InputControls, TypingAsksTheDelegateChangesTheTextThenTellsOfIt) {
  struct Case {
    const char* name;
    std::function<bool(const Ref<ICTRecorder>&, const std::string&)> type;  // after the text "é€"
    std::function<std::string()> text;
    std::vector<std::string> calls;
  };
  Ref<UITextField> field = view<UITextField>();
  Ref<UITextView> textView = view<UITextView>();
  Ref<UISearchBar> bar = view<UISearchBar>();
  const Case cases[] = {
      {"text field",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         field->setDelegate(r);
         field->addTargetActionForControlEvents(r, "editingChanged", UIControlEventEditingChanged);
         return field->typeTextAsUser(text);
       },
       [&] { return field->text(); },
       {"textFieldShouldBeginEditing:", "textFieldDidBeginEditing:",
        "textField:shouldChangeCharactersInRange:replacementString: 0+2 Ada", "editing changed",
        "UITextFieldTextDidChangeNotification"}},
      {"text view",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         textView->setDelegate(r);
         return textView->typeTextAsUser(text);
       },
       [&] { return textView->text(); },
       {"textViewShouldBeginEditing:", "textViewDidBeginEditing:",
        "textView:shouldChangeTextInRange:replacementText: 0+2 Ada", "textViewDidChange:",
        "UITextViewTextDidChangeNotification"}},
      {"search bar",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         bar->setDelegate(r);
         return bar->typeTextAsUser(text);
       },
       [&] { return bar->text().value_or(""); },
       {"searchBarShouldBeginEditing:", "searchBarTextDidBeginEditing:",
        "searchBar:shouldChangeTextInRange:replacementText: 0+2 Ada", "textDidChange Ada"}},
  };
  field->setText("é€");
  textView->setText("é€");
  bar->setText("é€");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = recorder();
    Notifications fieldNotes("UITextFieldTextDidChangeNotification", r->calls);
    Notifications viewNotes("UITextViewTextDidChangeNotification", r->calls);
    EXPECT_TRUE(c.type(r, "Ada"));
    EXPECT_EQ(r->calls, c.calls);
    EXPECT_EQ(c.text(), "Ada");
    // A refused change keeps the text; editing has begun already.
    r->calls.clear();
    r->allowsChange = false;
    EXPECT_FALSE(c.type(r, "Bob"));
    ASSERT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(c.text(), "Ada");
  }
}

TEST(InputControls, AnUneditableTextViewTakesNoTyping) {
  Ref<UITextView> textView = view<UITextView>();
  textView->setEditable(false);
  EXPECT_FALSE(textView->typeTextAsUser("x"));
  EXPECT_EQ(textView->text(), "");
}

TEST(InputControls, PicksSendValueChangedOnlyWhenTheValueChanges) {
  auto r = recorder();
  auto toggle = view<UISwitch>();
  auto segments = view<UISegmentedControl>();
  auto pages = view<UIPageControl>();
  auto picker = view<UIDatePicker>();
  for (const Ref<UIControl>& control : std::vector<Ref<UIControl>>{toggle, segments, pages, picker})
    control->addTargetActionForControlEvents(r, "valueChanged", UIControlEventValueChanged);
  const auto events = [&] {
    const size_t count = r->calls.size();
    r->calls.clear();
    return count;
  };

  EXPECT_TRUE(toggle->toggleAsUser());
  EXPECT_TRUE(toggle->isOn());
  toggle->setOn(false);  // by code: no event
  EXPECT_EQ(events(), 1u);

  for (const char* title : {"A", "B", "C"}) segments->insertSegmentWithTitle(title, 9, false);  // appended
  EXPECT_EQ(segments->titleForSegmentAtIndex(2), "C");
  segments->setEnabledForSegmentAtIndex(false, 2);
  EXPECT_TRUE(segments->selectSegmentAsUser(1));
  EXPECT_TRUE(segments->selectSegmentAsUser(1));  // already selected: no event
  EXPECT_FALSE(segments->selectSegmentAsUser(2));  // disabled
  EXPECT_FALSE(segments->selectSegmentAsUser(3));
  EXPECT_EQ(events(), 1u);
  segments->setMomentary(true);
  EXPECT_TRUE(segments->selectSegmentAsUser(0));
  EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
  EXPECT_EQ(events(), 1u);

  pages->setNumberOfPages(3);
  EXPECT_TRUE(pages->selectPageAsUser(2));
  EXPECT_FALSE(pages->selectPageAsUser(2));
  EXPECT_FALSE(pages->selectPageAsUser(3));
  pages->setNumberOfPages(-4);  // counts as 0; the page follows
  EXPECT_EQ(pages->currentPage(), 0);
  EXPECT_EQ(events(), 1u);

  picker->setDate(NSDate::dateWithTimeIntervalSinceReferenceDate(0));
  picker->setMaximumDate(NSDate::dateWithTimeIntervalSinceReferenceDate(100));
  EXPECT_TRUE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(500)));
  EXPECT_EQ(picker->date()->timeIntervalSinceReferenceDate(), 100);  // held within the bounds
  EXPECT_FALSE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(100)));
  picker->setDatePickerMode(UIDatePickerModeCountDownTimer);
  EXPECT_FALSE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(0)));
  EXPECT_EQ(events(), 1u);
}

TEST(InputControls, DatesReadAndWriteAsISO8601) {
  const std::pair<const char*, const char*> cases[] = {
      {"2001-01-01", "2001-01-01T00:00:00Z"},
      {"2026-05-01T10:30:00+02:00", "2026-05-01T08:30:00Z"},
      {"2026-05-01T10:30:00.750Z", "2026-05-01T10:30:00Z"},
      {"2026-05-01T10:30", "2026-05-01T10:30:00Z"},
      {"1999-12-31T23:59:59Z", "1999-12-31T23:59:59Z"},
  };
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    Ref<NSDate> date = ISO8601DateText::parse(text);
    ASSERT_TRUE(date);
    EXPECT_EQ(ISO8601DateText::format(*date), shown);
  }
  EXPECT_EQ(ISO8601DateText::parse("2001-01-01")->timeIntervalSinceReferenceDate(), 0);
  EXPECT_EQ(ISO8601DateText::format(NSDate(1e300)), ISO8601DateText::format(NSDate(1e13)));  // the last year held
  for (const char* text : {"", "tomorrow", "2026-13-01", "2026-02-30", "2026-05-01 junk"})
    EXPECT_FALSE(ISO8601DateText::parse(text)) << text;
}

}  // namespace
