#pragma once
// A view of spinning wheels (components) of rows, filled by its data
// source (numberOfComponentsInPickerView:, pickerView:numberOfRowsInComponent:)
// and labelled and told about picks by its delegate
// (pickerView:titleForRow:forComponent:, pickerView:didSelectRow:inComponent:,
// optional); both held weakly.
//
// Counts are asked at reloadAllComponents (and when the data source
// changes) and kept; each component keeps its selected row, 0 for a
// component with rows, -1 for one without, as on the platform.
//
// The host dumps the components' selected rows and their titles
// ("hostDumpState"), whole when the data source or delegate fails to give
// a count or a title: that answer takes its default (no rows, no title).
#include <vector>

#include "Platform/UIKit/UIView.h"

class FirstFailure;
class NSDictionary;
class NSString;

class UIPickerView : public UIView {
  VX_OBJECT(UIPickerView, UIView)
 public:
  id dataSource() const { return dataSource_.lock(); }
  /// The counts are asked again.
  void setDataSource(const id& dataSource);
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate);

  NSInteger numberOfComponents();
  /// 0 outside the components.
  NSInteger numberOfRowsInComponent(NSInteger component);
  void reloadAllComponents();
  void reloadComponent(NSInteger component);

  /// -1 outside the components or in a component without rows.
  NSInteger selectedRowInComponent(NSInteger component);
  /// Selects the row without telling the delegate; a row or component
  /// outside the wheels changes nothing and is logged.
  void selectRowInComponentAnimated(NSInteger row, NSInteger component, bool animated);
  /// The delegate's title of the row, or none.
  Ref<NSString> titleForRowInComponent(NSInteger row, NSInteger component);
  /// A person's spin to the row: it becomes the selected row and the
  /// delegate hears pickerView:didSelectRow:inComponent:. False, and nothing
  /// happens, for a row or component outside the wheel.
  bool pickRowAsUser(NSInteger row, NSInteger component);

  /// {"selectedRows": [row a component], "titles": [the selected row's title, or null]}.
  Ref<NSDictionary> hostDumpState();
  /// The same, made whole when the data source's or the delegate's code
  /// fails: a count it fails to give counts no rows, a title none; the
  /// first failure is kept in `failure`.
  Ref<NSDictionary> hostDumpState(FirstFailure& failure);

  static void declareRuntimeFace(objc::ClassDeclaration<UIPickerView>& d);

 private:
  void loadIfNeeded();
  bool contains(NSInteger row, NSInteger component);

  WeakRef<NSObject> dataSource_;
  WeakRef<NSObject> delegate_;
  std::vector<NSInteger> rowCounts_;
  std::vector<NSInteger> selectedRows_;
  bool needsReload_ = true;
};
