// The stand-ins of the input controls: a person's typing reaches the
// delegates of text fields, text views and search bars in the platform's
// order (and a refusal keeps the text); a person's picks on switches,
// segmented controls, page controls and date pickers send value-changed
// only when the value changes; dates as ISO 8601 text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/ISO8601DateText.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"

namespace InputControlsTests {

namespace {

/// Records the delegate calls and the control events it hears, in order;
/// answers should-change with `allowsChange`.
class ICTRecorder : public NSObject {
  // Each instance keeps its own call list and flags; the delegate and action methods that fill it
  // are added to the class once, by recorder().
  VX_OBJECT(ICTRecorder, NSObject)
 public:
  // Delegate answers, action messages and, through Notifications, notification names all land here
  // in the order they arrive, so tests compare whole sequences.
  std::vector<std::string> calls;
  bool allowsChange = true;
  // Checked only after allowsChange, so a replacement is allowed only when allowsChange is true
  // and, with this set, it holds no ASCII digit.
  bool refusesDigits = false;  // should-change refuses a replacement with a digit
  bool allowsKeys = true;      // the answer to should-return and should-clear
  // The throw comes before allowsKeys is read, so allowsKeys has no effect while this is set.
  bool failsKeys = false;      // should-return and should-clear raise instead
  void valueChanged() { calls.push_back("value changed"); }
  void editingChanged() { calls.push_back("editing changed"); }
};

Ref<ICTRecorder> recorder() {
  // The function-local static runs the registration exactly once, on the first call; later calls
  // only make a fresh recorder that shares the methods already added to the class.
  static const bool registered = [] {
    ObjCClass* cls = ICTRecorder::staticClass();
    objc::registerClass(cls);
    for (const char* selector :
         {"textFieldShouldBeginEditing:", "textViewShouldBeginEditing:", "searchBarShouldBeginEditing:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id) {
        r->calls.push_back(name);
        return true;
      });
    // Did-begin and did-change selectors only record their name; they have no answer to give.
    for (const char* selector : {"textFieldDidBeginEditing:", "textViewDidBeginEditing:",
                                 "searchBarTextDidBeginEditing:", "textViewDidChange:"})
      cls->addInstanceMethod(selector,
                             [name = std::string(selector)](ICTRecorder* r, id) { r->calls.push_back(name); });
    for (const char* selector :
         {"textField:shouldChangeCharactersInRange:replacementString:",
          "textView:shouldChangeTextInRange:replacementText:", "searchBar:shouldChangeTextInRange:replacementText:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id, Ref<NSValue> range,
                                                                      std::string replacement) {
        // Records the selector, the range as location+length, and the replacement, such as
        // "textField:shouldChangeCharactersInRange:replacementString: 0+2 Ada", which the tests
        // match against.
        r->calls.push_back(name + " " + std::to_string(range->rangeValue().location) + "+" +
                           std::to_string(range->rangeValue().length) + " " + replacement);
        // Answers yes only if allowsChange is set and the replacement is not refused for holding a
        // digit; for "1" with refusesDigits the answer is no.
        return r->allowsChange && !(r->refusesDigits && replacement.find_first_of("0123456789") != std::string::npos);
      });
    for (const char* selector : {"textFieldShouldReturn:", "textFieldShouldClear:"})
      cls->addInstanceMethod(selector, [name = std::string(selector)](ICTRecorder* r, id) {
        r->calls.push_back(name);
        // The name is recorded first, so the call still appears in the list when the answer
        // throws.
        if (r->failsKeys) throw NSException("NSInvalidArgumentException", name + " failed");
        return r->allowsKeys;
      });
    // Button-click selectors record their name; the test checks which ones arrive and in what
    // order.
    for (const char* selector : {"searchBarSearchButtonClicked:", "searchBarCancelButtonClicked:",
                                 "searchBarBookmarkButtonClicked:", "searchBarResultsListButtonClicked:"})
      cls->addInstanceMethod(selector,
                             [name = std::string(selector)](ICTRecorder* r, id) { r->calls.push_back(name); });
    cls->addInstanceMethod(
        "searchBar:textDidChange:",
        +[](ICTRecorder* r, id, std::string text) { r->calls.push_back("textDidChange " + text); });
    // Target-action selectors for control events; each pushes a fixed string so action calls
    // interleave with delegate calls in one list.
    cls->addInstanceMethod("valueChanged", &ICTRecorder::valueChanged);
    cls->addInstanceMethod("editingChanged", &ICTRecorder::editingChanged);
    return true;
  }();
  (void)registered;
  return std::make_shared<ICTRecorder>();
}

// Every control in these tests gets the same 200 by 40 frame at the origin.
template <class T> Ref<T> view() { return UIView::viewWithFrame<T>(CGRectMake(0, 0, 200, 40)); }

/// Records the notifications of that name while it lives.
struct Notifications {
  // The observer captures calls by reference, so the vector must outlive this object; in the tests
  // the recorder is made before its Notifications and so outlives them.
  explicit Notifications(const char* name, std::vector<std::string>& calls) {
    token = NSNotificationCenter::defaultCenter()->addObserverForName(
        name, nullptr, [&calls, name = std::string(name)](const Ref<NSNotification>&) { calls.push_back(name); });
  }
  // Removing the observer when the object dies keeps one case's observers from recording into the
  // next case's list.
  ~Notifications() { NSNotificationCenter::defaultCenter()->removeObserver(token); }
  id token;
};

TEST(InputControls, PastingAsksTheDelegateChangesTheTextThenTellsOfIt) {
  struct Case {
    const char* name;
    // Each call sets the recorder as delegate again, so each case and each try talks to the
    // recorder passed in.
    std::function<bool(const Ref<ICTRecorder>&, const std::string&)> type;  // after the text "é€"
    std::function<std::string()> text;
    std::vector<std::string> calls;
  };
  Ref<UITextField> field = view<UITextField>();
  Ref<UITextView> textView = view<UITextView>();
  Ref<UISearchBar> bar = view<UISearchBar>();
  // The expected range 0+2 covers all of "é€" (two UTF-16 code units, five UTF-8 bytes), so a
  // paste replaces the whole starting text.
  const Case cases[] = {
      {"text field",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         field->setDelegate(r);
         field->addTargetActionForControlEvents(r, "editingChanged", UIControlEventEditingChanged);
         // Only the text field gets an editing-changed target; its action comes between the
         // should-change answer and the text-did-change notification.
         return UITextEditing::paste(*field, text);
       },
       [&] { return field->text(); },
       {"textFieldShouldBeginEditing:", "textFieldDidBeginEditing:",
        "textField:shouldChangeCharactersInRange:replacementString: 0+2 Ada", "editing changed",
        "UITextFieldTextDidChangeNotification"}},
      {"text view",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         textView->setDelegate(r);
         return UITextEditing::paste(*textView, text);
       },
       [&] { return textView->text(); },
       {"textViewShouldBeginEditing:", "textViewDidBeginEditing:",
        "textView:shouldChangeTextInRange:replacementText: 0+2 Ada",
        "textViewDidChange:", "UITextViewTextDidChangeNotification"}},
      {"search bar",
       [&](const Ref<ICTRecorder>& r, const std::string& text) {
         bar->setDelegate(r);
         return UITextEditing::paste(*bar, text);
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
    // Both notification names are observed for every case, so a control posting the wrong one
    // would show up in the list.
    Notifications fieldNotes("UITextFieldTextDidChangeNotification", r->calls);
    Notifications viewNotes("UITextViewTextDidChangeNotification", r->calls);
    EXPECT_TRUE(c.type(r, "Ada"));
    EXPECT_EQ(r->calls, c.calls);
    EXPECT_EQ(c.text(), "Ada");
    // A refused change keeps the text; editing has begun already.
    r->calls.clear();
    r->allowsChange = false;
    // Editing has begun already, so the single recorded call is the should-change question,
    // answered no; nothing after it is sent and the text stays.
    EXPECT_FALSE(c.type(r, "Bob"));
    ASSERT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(c.text(), "Ada");
  }
}

TEST(InputControls, KeysArePressedOneCharacterAtATimeAtTheEnd) {
  // A key a composed character sequence, whatever its length in code units.
  EXPECT_EQ(UITextEditing::keystrokes("Gr\u00e9e\u0301\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7"),
            (std::vector<std::string>{"G", "r", "\u00e9", "e\u0301", "\U0001F44D\U0001F3FD", "\U0001F1EB\U0001F1F7"}));
  // Empty text gives no keystrokes at all.
  EXPECT_TRUE(UITextEditing::keystrokes("").empty());

  Ref<UITextField> field = view<UITextField>();
  Ref<UITextView> textView = view<UITextView>();
  Ref<UISearchBar> bar = view<UISearchBar>();
  struct Case {
    const char* name;
    const char* shouldChange;
    std::function<void(const Ref<ICTRecorder>&)> attach;
    std::function<bool(const std::string&)> type;
    std::function<bool()> backspace;
    std::function<std::string()> text;
  };
  const Case cases[] = {
      {"text field", "textField:shouldChangeCharactersInRange:replacementString:",
       [&](const Ref<ICTRecorder>& r) { field->setDelegate(r); },
       [&](const std::string& text) { return UITextEditing::typeKeys(*field, text); },
       [&] { return UITextEditing::pressBackspace(*field); }, [&] { return field->text(); }},
      {"text view", "textView:shouldChangeTextInRange:replacementText:",
       [&](const Ref<ICTRecorder>& r) { textView->setDelegate(r); },
       [&](const std::string& text) { return UITextEditing::typeKeys(*textView, text); },
       [&] { return UITextEditing::pressBackspace(*textView); }, [&] { return textView->text(); }},
      {"search bar",
       "searchBar:shouldChangeTextInRange:replacementText:", [&](const Ref<ICTRecorder>& r) { bar->setDelegate(r); },
       [&](const std::string& text) { return UITextEditing::typeKeys(*bar, text); },
       [&] { return UITextEditing::pressBackspace(*bar); }, [&] { return bar->text().value_or(""); }},
  };
  field->setText("Gr");
  textView->setText("Gr");
  bar->setText("Gr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = recorder();
    // With digits refused, typing "a1c😀" after "Gr" yields "Grac😀": the 1 is asked about and
    // refused, and the rest still go in.
    r->refusesDigits = true;
    c.attach(r);
    const std::string change = c.shouldChange;
    EXPECT_TRUE(c.type("a1c\U0001F600"));
    EXPECT_EQ(c.text(), "Grac\U0001F600");
    std::vector<std::string> changes;
    // Keeps only the should-change calls, with the selector and the space after it cut off,
    // leaving "range replacement".
    for (const std::string& call : r->calls)
      if (call.starts_with(change)) changes.push_back(call.substr(change.size() + 1));
    // The refused digit leaves the place of the next key where it was.
    EXPECT_EQ(changes, (std::vector<std::string>{"2+0 a", "3+0 1", "3+0 c", "4+0 \U0001F600"}));
    // Backspace takes the last character, both halves of a pair at once.
    r->calls.clear();
    EXPECT_TRUE(c.backspace());
    EXPECT_EQ(c.text(), "Grac");
    // Backspace asks to replace 2 units at 4 with the empty string, hence the trailing space and
    // nothing after it.
    EXPECT_EQ(r->calls.front(), change + " 4+2 ");
    // Nothing to take, nothing asked.
    r->calls.clear();
    while (!c.text().empty()) ASSERT_TRUE(c.backspace());
    EXPECT_FALSE(c.backspace());
    // "Grac" takes four backspaces, each asking once; the last press, on empty text, returns false
    // and asks nothing, so the count stays 4.
    EXPECT_EQ(std::ranges::count_if(r->calls, [&](const std::string& call) { return call.starts_with(change); }), 4);
  }
}

TEST(InputControls, ReturnClearAndTheSearchBarsButtonsAskAndTellTheDelegate) {
  auto r = recorder();
  Ref<UITextField> field = view<UITextField>();
  field->setDelegate(r);
  field->setText("Ada");
  field->addTargetActionForControlEvents(r, "editingChanged", UIControlEventEditingChanged);
  // Return is expected to send EditingDidEndOnExit; its action records "value changed", which is
  // how return's effect shows in the list.
  field->addTargetActionForControlEvents(r, "valueChanged", UIControlEventEditingDidEndOnExit);
  EXPECT_TRUE(field->pressReturnAsUser());
  EXPECT_TRUE(field->pressClearAsUser());
  EXPECT_EQ(field->text(), "");
  // Return asks and then sends its event; clear asks, empties the text, and sends editing changed.
  EXPECT_EQ(r->calls, (std::vector<std::string>{"textFieldShouldReturn:", "value changed",
                                                "textFieldShouldClear:", "editing changed"}));
  // A delegate that answers no keeps the text and sends nothing.
  r->calls.clear();
  r->allowsKeys = false;
  field->setText("Ada");
  EXPECT_FALSE(field->pressReturnAsUser());
  EXPECT_FALSE(field->pressClearAsUser());
  EXPECT_EQ(field->text(), "Ada");
  // Each key is still asked, but a no answer sends no event and leaves the text unchanged.
  EXPECT_EQ(r->calls, (std::vector<std::string>{"textFieldShouldReturn:", "textFieldShouldClear:"}));
  // A delegate whose answer fails: the key takes the default answer, yes,
  // does its work, then the failure goes on.
  r->calls.clear();
  r->allowsKeys = false;
  r->failsKeys = true;
  // The throwing delegate counts as yes: the key's event is sent and clear empties the text before
  // the exception reaches the caller.
  EXPECT_THROW(field->pressReturnAsUser(), NSException);
  EXPECT_THROW(field->pressClearAsUser(), NSException);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(r->calls, (std::vector<std::string>{"textFieldShouldReturn:", "value changed",
                                                "textFieldShouldClear:", "editing changed"}));
  // Reset so the search bar part below gets normal, non-throwing answers from the same recorder.
  r->failsKeys = false;

  Ref<UISearchBar> bar = view<UISearchBar>();
  bar->setDelegate(r);
  r->calls.clear();
  using B = UISearchBar::Button;
  // Buttons the bar does not show cannot be pressed; the search button is
  // the keyboard's, so editing begins first.
  EXPECT_FALSE(bar->pressButtonAsUser(B::cancel));
  EXPECT_FALSE(bar->pressButtonAsUser(B::bookmark));
  EXPECT_FALSE(bar->pressButtonAsUser(B::resultsList));
  // Presses of hidden buttons return false and reach no delegate method.
  EXPECT_TRUE(r->calls.empty());
  // The search button needs editing to begin, so should-begin and did-begin come before
  // searchBarSearchButtonClicked: in the expected list.
  EXPECT_TRUE(bar->pressButtonAsUser(B::search));
  bar->setShowsCancelButton(true);
  bar->setShowsBookmarkButton(true);
  bar->setShowsSearchResultsButton(true);
  // Once shown, each button sends only its own clicked message, with no editing calls before it.
  EXPECT_TRUE(bar->pressButtonAsUser(B::cancel));
  EXPECT_TRUE(bar->pressButtonAsUser(B::bookmark));
  EXPECT_TRUE(bar->pressButtonAsUser(B::resultsList));
  EXPECT_EQ(r->calls,
            (std::vector<std::string>{"searchBarShouldBeginEditing:", "searchBarTextDidBeginEditing:",
                                      "searchBarSearchButtonClicked:", "searchBarCancelButtonClicked:",
                                      "searchBarBookmarkButtonClicked:", "searchBarResultsListButtonClicked:"}));
}

TEST(InputControls, AnUneditableTextViewTakesNoTyping) {
  Ref<UITextView> textView = view<UITextView>();
  textView->setEditable(false);
  // An uneditable view turns the paste down, returns false and keeps its empty text.
  EXPECT_FALSE(UITextEditing::paste(*textView, "x"));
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
  // Returns the number of calls heard since the last check and clears the list, so each control's
  // block counts only its own events.
  const auto events = [&] {
    const size_t count = r->calls.size();
    r->calls.clear();
    return count;
  };

  EXPECT_TRUE(toggle->toggleAsUser());
  EXPECT_TRUE(toggle->isOn());
  // Setting the value in code sends nothing, so the only event is the user's toggle.
  toggle->setOn(false);  // by code: no event
  EXPECT_EQ(events(), 1u);

  for (const char* title : {"A", "B", "C"}) segments->insertSegmentWithTitle(title, 9, false);  // appended
  EXPECT_EQ(segments->titleForSegmentAtIndex(2), "C");
  segments->setEnabledForSegmentAtIndex(false, 2);
  EXPECT_TRUE(segments->selectSegmentAsUser(1));
  // Selecting the segment already selected still returns true, but sends no event.
  EXPECT_TRUE(segments->selectSegmentAsUser(1));   // already selected: no event
  EXPECT_FALSE(segments->selectSegmentAsUser(2));  // disabled
  // Index 3 is past the three segments, so the pick is refused.
  EXPECT_FALSE(segments->selectSegmentAsUser(3));
  EXPECT_EQ(events(), 1u);
  segments->setMomentary(true);
  // In momentary mode a pick sends its event and then the selection goes back to no segment.
  EXPECT_TRUE(segments->selectSegmentAsUser(0));
  EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
  EXPECT_EQ(events(), 1u);

  pages->setNumberOfPages(3);
  EXPECT_TRUE(pages->selectPageAsUser(2));
  // Repicking the current page returns false and sends nothing; page 3 is out of range for three
  // pages.
  EXPECT_FALSE(pages->selectPageAsUser(2));
  EXPECT_FALSE(pages->selectPageAsUser(3));
  // The count change in code moves the page to 0 without an event, so only the earlier pick
  // counts.
  pages->setNumberOfPages(-4);  // counts as 0; the page follows
  EXPECT_EQ(pages->currentPage(), 0);
  EXPECT_EQ(events(), 1u);

  picker->setDate(NSDate::dateWithTimeIntervalSinceReferenceDate(0));
  picker->setMaximumDate(NSDate::dateWithTimeIntervalSinceReferenceDate(100));
  // The pick of 500 is clamped to the maximum, 100, and still counts as a change from 0, so it
  // sends one event.
  EXPECT_TRUE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(500)));
  EXPECT_EQ(picker->date()->timeIntervalSinceReferenceDate(), 100);  // held within the bounds
  // Picking 100 now matches the held date, so no change and no event.
  EXPECT_FALSE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(100)));
  picker->setDatePickerMode(UIDatePickerModeCountDownTimer);
  // In countdown-timer mode the date pick is refused, though 0 differs from the held 100.
  EXPECT_FALSE(picker->pickDateAsUser(NSDate::dateWithTimeIntervalSinceReferenceDate(0)));
  EXPECT_EQ(events(), 1u);
}

TEST(InputControls, DatesReadAndWriteAsISO8601) {
  // Each pair is input text and its formatted output: dates alone mean midnight UTC, offsets are
  // moved to Z, fractions are dropped, and missing seconds become 00.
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
  // The reference date is 2001-01-01 at midnight UTC, so its interval is 0.
  EXPECT_EQ(ISO8601DateText::parse("2001-01-01")->timeIntervalSinceReferenceDate(), 0);
  // Intervals far past the range held format as the last year held, so 1e300 and 1e13 give the
  // same text.
  EXPECT_EQ(ISO8601DateText::format(NSDate(1e300)), ISO8601DateText::format(NSDate(1e13)));  // the last year held
  // Empty text, words, month 13, February 30 and trailing junk all fail to parse.
  for (const char* text : {"", "tomorrow", "2026-13-01", "2026-02-30", "2026-05-01 junk"})
    EXPECT_FALSE(ISO8601DateText::parse(text)) << text;
}

}  // namespace

}  // namespace InputControlsTests
