#pragma once
// A category of VXModel: the scroll callbacks: the scroll
// view's model first; a scroll view that is no VXScrollView of the
// model's index runs nothing.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class UIScrollView;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelScrollViewCallbacks {
  static void scrollViewDidScroll(VXModel* model, const Ref<UIScrollView>& scrollView);
  static void scrollViewWillBeginDragging(VXModel* model, const Ref<UIScrollView>& scrollView);
  static void scrollViewDidEndDraggingWillDecelerate(VXModel* model, const Ref<UIScrollView>& scrollView,
                                                     bool decelerate);
  /// The returned boolean (or a number that is exactly 0 or 1); true by
  /// default and for any other answer.
  static bool scrollViewShouldScrollToTop(VXModel* model, const Ref<UIScrollView>& scrollView);
  static void scrollViewDidScrollToTop(VXModel* model, const Ref<UIScrollView>& scrollView);
  static void scrollViewWillBeginDecelerating(VXModel* model, const Ref<UIScrollView>& scrollView);
  static void scrollViewDidEndDecelerating(VXModel* model, const Ref<UIScrollView>& scrollView);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
