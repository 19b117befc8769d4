/*
 * Declares the runtime face of the page control: its typed view, then described entries sent to
 * the UIPageControl. The entries cover the current page, the page count, single-page hiding, the
 * two dot colours and a display refresh. Each getter is paired with a setter of the same argument
 * type.
 */
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIPageControl.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXPageControl/VXPageControl.h"

void VXPageControl::declareRuntimeFace(VXClassDeclaration<VXPageControl>& d) {
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);

  // The described methods: the view's, then the page control's, all on the
  // UIPageControl.
  constexpr const char* kView = "view";
  // Builds a fresh nullable UIColor argument for each use, so the colour getters may answer none
  // and the setters accept none.
  const auto color = [] { return A::nullableClassMethodArgument(UIColor::staticClass()); };
  d.listsSuperclassEntriesFirst();
  // Page numbers are declared as not-null ints in both directions.
  d.described("method_getCurrentPage", "currentPage", {}, A::notNullInt()).on(kView);
  d.described("method_setCurrentPage", "setCurrentPage:", {A::notNullInt()}).on(kView);
  d.described("method_getNumberOfPages", "numberOfPages", {}, A::notNullInt()).on(kView);
  d.described("method_setNumberOfPages", "setNumberOfPages:", {A::notNullInt()}).on(kView);
  d.described("method_getHidesForSinglePage", "hidesForSinglePage", {}, A::notNullBool()).on(kView);
  d.described("method_setHidesForSinglePage", "setHidesForSinglePage:", {A::notNullBool()}).on(kView);
  d.described("method_getPageIndicatorTintColor", "pageIndicatorTintColor", {}, color()).on(kView);
  d.described("method_setPageIndicatorTintColor", "setPageIndicatorTintColor:", {color()}).on(kView);
  d.described("method_getCurrentPageIndicatorTintColor", "currentPageIndicatorTintColor", {}, color()).on(kView);
  d.described("method_setCurrentPageIndicatorTintColor", "setCurrentPageIndicatorTintColor:", {color()}).on(kView);
  // No arguments and no result; it only forwards the selector to the view.
  d.described("method_updateCurrentPageDisplay", "updateCurrentPageDisplay").on(kView);
}
