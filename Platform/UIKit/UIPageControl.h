#pragma once
// A row of page dots. The current page stays within the pages (0 when
// there are none; a page so corrected is reported, UIKitReports); a person's tap on another dot moves to it and sends
// value-changed (selectPageAsUser).
#include "Platform/UIKit/UIControl.h"

class UIPageControl : public UIControl {
  VX_OBJECT(UIPageControl, UIControl)
 public:
  NSInteger numberOfPages() const { return numberOfPages_; }
  /// A negative count counts as 0; the current page follows a smaller count.
  void setNumberOfPages(NSInteger pages);
  NSInteger currentPage() const { return currentPage_; }
  /// Clamped to the pages.
  void setCurrentPage(NSInteger page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
  /// None until set: the platform's own dot colours.
  const Ref<UIColor>& pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
  void setPageIndicatorTintColor(Ref<UIColor> color) { pageIndicatorTintColor_ = std::move(color); }
  const Ref<UIColor>& currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
  void setCurrentPageIndicatorTintColor(Ref<UIColor> color) { currentPageIndicatorTintColor_ = std::move(color); }
  /// Nothing to redraw headless.
  void updateCurrentPageDisplay() {}

  /// A person's tap on the dot of `page`: a page outside the dots, or the
  /// current one, changes nothing; another becomes current and value-changed
  /// is sent. Answers whether the page changed.
  bool selectPageAsUser(NSInteger page);

  static void declareRuntimeFace(objc::ClassDeclaration<UIPageControl>& d);

 private:
  NSInteger numberOfPages_ = 0;
  NSInteger currentPage_ = 0;
  bool hidesForSinglePage_ = false;
  Ref<UIColor> pageIndicatorTintColor_;
  Ref<UIColor> currentPageIndicatorTintColor_;
};
