#pragma once
// The base of the array data sources: a list of values of any kind that a
// list view shows without user functions. Each kind (table, collection,
// picker) stores a new list through setArray and then reloads its view.
// Runtime: "VXFCore.AutomatedArrayDatasource".
#include <string>
#include <string_view>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCClass.h"

class VXCell;
class VXView;

class AutomatedArrayDatasource : public NSObject {
  VX_OBJECT_NAMED(AutomatedArrayDatasource, NSObject, "VXFCore.AutomatedArrayDatasource")
 public:
  /// An empty list.
  AutomatedArrayDatasource();

  const Ref<NSArray>& array() const { return array_; }
  /// Stores the list as it is now (a later change of the given list is not
  /// seen); none stores the empty list.
  virtual void setArray(const Ref<NSArray>& array);
  /// True for every class.
  virtual bool canSupportArrayClass(ObjCClass* arrayClass) const;

  static void declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayDatasource>& d);

 protected:
  // What the data sources with cell templates share.

  /// A new cell model of the template, with the screen of `listView`'s
  /// index in its own index; none (logged, naming the `kind` of list) when
  /// the current application has no such template.
  static Ref<VXCell> newCellModel(const std::string& vxCellUniqueId, const VXView* listView, std::string_view kind);
  /// Puts the list's element at `index` into the cell model's first
  /// variable (in text order of the names); an index outside the list puts
  /// none. A model without variables is logged. `shown` tells whether the
  /// cell shows the element (or, without variables, no element at all),
  /// also when the app's code that the variable tells raises: it does when
  /// the cell's data binding shows the variable.
  void showElement(VXCell& cellModel, NSInteger index, bool& shown) const;
  /// Hosts a new cell model of the template in `host` (a table or
  /// collection host) when it has none yet, then shows the element at
  /// `index` in the host's model. The element is set whatever the
  /// template's set-up or the variable's "didSet" did; what the app's code
  /// raises is kept in `failure`, for the caller to pass on once the cell
  /// is handed out (the list keeps the cell it dequeued).
  template <class Host> void hostElement(Host& host, const std::string& vxCellUniqueId, const VXView* listView,
                                         std::string_view kind, NSInteger index, FirstFailure& failure) const {
    const bool reused = host.vxCell() != nullptr;
    if (!reused) {
      Ref<VXCell> model = newCellModel(vxCellUniqueId, listView, kind);
      if (!model) return;
      failure.run([&] {
        const FailureInjection::NativePlace place("a bound list's new cell: the template's awakeFromNib");
        host.setVxCell(model);
      });
    }
    // A reused cell that cannot be said to show its row's element shows
    // nothing: it may still show the element of the row it showed before.
    // A new cell has shown no other row.
    bool shown = false;
    if (const Ref<VXCell>& model = host.vxCell())
      failure.run([&] {
        const FailureInjection::NativePlace place("a bound list's cell: the element set into the template's variable");
        showElement(*model, index, shown);
      });
    host.contentView()->setHidden(reused && !shown);
  }

 private:
  Ref<NSArray> array_;
};
