#pragma once
// The model of one UIPageControl (the row of page dots): its page count,
// current page, single-page hiding and dot colours live in the UIKit view.
// A person's pick of a page fires the "On Page Change" actions.
//
// Runtime: "VXPageControl"; its face is listed in docs/runtime-faces.md.
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIPageControl;

class VXPageControl;
extern template class VXTypedView<VXPageControl, UIPageControl, VXControl>;

class VXPageControl : public VXTypedView<VXPageControl, UIPageControl, VXControl> {
  VX_OBJECT(VXPageControl, VXControl)
 public:
  VXPageControl() = default;  // not initialised yet: use an initialiser

  /// The control keys, then "numberOfPages" (a negative count counts as
  /// 0), "currentPage" (after the count), "hidesForSinglePage", and the two
  /// dot colours. The first three are needed: one that is missing or of
  /// another form is skipped with a log line.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The control keys, the two page numbers, the flag, and each dot colour
  /// the view has.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIPageControl.
  Ref<UIPageControl> pageControlView() const { return typedUIView(); }

  /// "On Page Change" (value changed).
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::pageChanged()}; }

  static void declareRuntimeFace(VXClassDeclaration<VXPageControl>& d);
};
