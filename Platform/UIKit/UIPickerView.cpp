/*
 * Lazily mirrors a data source's wheel and row counts. Setting the data source or reloading only
 * marks the counts stale, and every query first calls loadIfNeeded, which asks for all the counts
 * and clamps each wheel's selection. Failures from the data source or delegate are caught and the
 * picker is left in a consistent state before the first failure is rethrown. The host drives a
 * person's picks through pickRowAsUser and reads the selections and titles through hostDumpState.
 */
#include "Platform/UIKit/UIPickerView.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace {

// True only for a live peer that answers the selector, so a null or cleared weak peer never gets
// an optional message.
bool pickerPeerAnswers(const id& object, std::string_view selector) {
  return object && object->respondsToSelector(selector);
}

}  // namespace

void UIPickerView::setDataSource(const id& dataSource) {
  dataSource_ = dataSource;
  // Nothing is asked here: the new source's counts are read at the next query.
  reloadAllComponents();
}

void UIPickerView::setDelegate(const id& delegate) { delegate_ = delegate; }

void UIPickerView::loadIfNeeded() {
  // The flag is cleared before asking, so a data source that queries the picker during the load
  // does not start a second load, and a failed count stays at 0 until the next reload.
  if (!needsReload_) return;
  needsReload_ = false;
  const id source = dataSource();
  const Ref<UIPickerView> me = selfRef();
  // A count the data source fails to give counts none: the other counts are
  // still asked and the selections kept in step, then the first failure
  // goes on.
  FirstFailure failure;
  // With no data source there are no wheels, and a negative count is taken as 0.
  NSInteger components = 0;
  if (source)
    failure.run([&] {
      const FailureInjection::NativePlace place("a picker's load: the data source's wheel count");
      components = std::max<NSInteger>(0, objc::send<NSInteger>(source, "numberOfComponentsInPickerView:", me));
    });
  // assign sets every row count to 0, so a wheel whose count fails keeps 0 rows.
  rowCounts_.assign(static_cast<size_t>(components), 0);
  for (size_t c = 0; c < rowCounts_.size(); ++c)
    failure.run([&] {
      const FailureInjection::NativePlace place("a picker's load: the data source's row count");
      rowCounts_[c] = std::max<NSInteger>(
          0, objc::send<NSInteger>(source, "pickerView:numberOfRowsInComponent:", me, static_cast<NSInteger>(c)));
    });
  // Selections stay where they still name a row, as the wheels keep their place.
  selectedRows_.resize(rowCounts_.size(), 0);
  // Example: a wheel at row 7 whose count drops to 5 moves to row 4, a wheel now without rows gets
  // -1, and a newly added wheel starts at 0 from the resize.
  for (size_t c = 0; c < rowCounts_.size(); ++c)
    selectedRows_[c] = rowCounts_[c] == 0 ? -1 : std::clamp<NSInteger>(selectedRows_[c], 0, rowCounts_[c] - 1);
  // Rethrown only once the row counts and selections have the same length and hold valid values,
  // so later queries index them safely.
  failure.rethrow();
}

bool UIPickerView::contains(NSInteger row, NSInteger component) {
  // Loads first, so the bounds checked are the current counts.
  loadIfNeeded();
  return component >= 0 && component < static_cast<NSInteger>(rowCounts_.size()) && row >= 0 &&
         row < rowCounts_[static_cast<size_t>(component)];
}

NSInteger UIPickerView::numberOfComponents() {
  loadIfNeeded();
  return static_cast<NSInteger>(rowCounts_.size());
}

NSInteger UIPickerView::numberOfRowsInComponent(NSInteger component) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<NSInteger>(rowCounts_.size())) return 0;
  return rowCounts_[static_cast<size_t>(component)];
}

void UIPickerView::reloadAllComponents() {
  // Also asks for layout, while the counts themselves wait for the next query.
  needsReload_ = true;
  setNeedsLayout();
}

// One wheel cannot be reloaded alone, because the counts are loaded only as a whole.
void UIPickerView::reloadComponent(NSInteger) { reloadAllComponents(); }

NSInteger UIPickerView::selectedRowInComponent(NSInteger component) {
  loadIfNeeded();
  // Inside the range this can still be -1, for a wheel that loadIfNeeded found without rows.
  if (component < 0 || component >= static_cast<NSInteger>(selectedRows_.size())) return -1;
  return selectedRows_[static_cast<size_t>(component)];
}

void UIPickerView::selectRowInComponentAnimated(NSInteger row, NSInteger component, bool) {
  // contains loads the counts and checks the bounds, so the index into selectedRows_ below is in
  // range.
  if (!contains(row, component)) {
    std::fprintf(stderr, "UIPickerView: no row %lld in component %lld to select; the selection stays\n",
                 static_cast<long long>(row), static_cast<long long>(component));
    return;
  }
  selectedRows_[static_cast<size_t>(component)] = row;
}

Ref<NSString> UIPickerView::titleForRowInComponent(NSInteger row, NSInteger component) {
  const id delegate = this->delegate();
  // A missing delegate, or one without a title method, gives none rather than an error.
  if (!pickerPeerAnswers(delegate, "pickerView:titleForRow:forComponent:")) return nullptr;
  const FailureInjection::NativePlace place("a picker's row title asked: the delegate's title");
  return cast<NSString>(objc::send<id>(delegate, "pickerView:titleForRow:forComponent:", selfRef(), row, component));
}

bool UIPickerView::pickRowAsUser(NSInteger row, NSInteger component) {
  if (!contains(row, component)) return false;
  // The row is selected before the delegate is told, so the delegate reads the new row, and the
  // selection stays even if the delegate's code fails.
  selectedRows_[static_cast<size_t>(component)] = row;
  const id delegate = this->delegate();
  if (pickerPeerAnswers(delegate, "pickerView:didSelectRow:inComponent:")) {
    const FailureInjection::NativePlace place("a picker's row picked by the user: the delegate's did-select");
    objc::send<void>(delegate, "pickerView:didSelectRow:inComponent:", selfRef(), row, component);
  }
  return true;
}

Ref<NSDictionary> UIPickerView::hostDumpState() {
  FirstFailure failure;
  // The whole dump is built first, and then the first failure collected, if any, is rethrown.
  Ref<NSDictionary> state = hostDumpState(failure);
  failure.rethrow();
  return state;
}

Ref<NSDictionary> UIPickerView::hostDumpState(FirstFailure& failure) {
  // The counts load whole (a failed one counts no rows), and every wheel's
  // title is asked whatever another's did.
  failure.run([&] { loadIfNeeded(); });
  std::vector<id> rows, titles;
  // selectedRows_ has one entry per wheel even after a failed load, because loadIfNeeded always
  // resizes it before rethrowing.
  for (size_t c = 0; c < selectedRows_.size(); ++c) {
    const NSInteger row = selectedRows_[c];
    rows.push_back(NSNumber::numberWithInteger(row));
    Ref<NSString> title;
    // A wheel without rows (-1) is never asked for a title: selections [2, -1] give titles [row
    // 2's title, null].
    if (row >= 0) failure.run([&] { title = titleForRowInComponent(row, static_cast<NSInteger>(c)); });
    // NSNull fills the place of a missing title, so the titles array keeps one entry per wheel, in
    // step with the rows.
    titles.push_back(title ? id(title) : id(NSNull::null()));
  }
  auto state = NSMutableDictionary::dictionary();
  state->setObject(NSArray::arrayWithObjects(std::move(rows)), "selectedRows");
  state->setObject(NSArray::arrayWithObjects(std::move(titles)), "titles");
  return state;
}

void UIPickerView::declareRuntimeFace(objc::ClassDeclaration<UIPickerView>& d) {
  using P = UIPickerView;
  d.property("dataSource", &P::dataSource, &P::setDataSource);
  d.property("delegate", &P::delegate, &P::setDelegate);
  d.method("numberOfComponents", &P::numberOfComponents);
  d.method("numberOfRowsInComponent:", &P::numberOfRowsInComponent);
  d.method("reloadAllComponents", &P::reloadAllComponents);
  d.method("reloadComponent:", &P::reloadComponent);
  d.method("selectedRowInComponent:", &P::selectedRowInComponent);
  d.method("selectRow:inComponent:animated:", &P::selectRowInComponentAnimated);
  // The cast picks the overload without arguments, the only form the runtime sees.
  d.method("hostDumpState", static_cast<Ref<NSDictionary> (P::*)()>(&P::hostDumpState));
}
