/*
 * Keeps the page count and the current page in range, reporting each corrected value through
 * UIKitReports, and sends value-changed actions only when the page is chosen as the user.
 */
#include "Platform/UIKit/UIPageControl.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIKitReports.h"

void UIPageControl::setNumberOfPages(NSInteger pages) {
  if (pages < 0) UIKitReports::ignored("setNumberOfPages: takes the count " + std::to_string(pages) + " as 0");
  numberOfPages_ = std::max<NSInteger>(pages, 0);
  // Re-clamps the current page to the new count, which may report again; example: page 4 of 5,
  // count set to 3, gives page 2.
  setCurrentPage(currentPage_);
}

void UIPageControl::setCurrentPage(NSInteger page) {
  // With zero pages only page 0 passes without a report, and the current page stays 0.
  if (page < 0 || page >= std::max<NSInteger>(numberOfPages_, 1))
    UIKitReports::ignored("setCurrentPage: holds the page " + std::to_string(page) + " within " +
                          std::to_string(numberOfPages_) + " pages");
  currentPage_ = std::clamp<NSInteger>(page, 0, std::max<NSInteger>(numberOfPages_ - 1, 0));
}

bool UIPageControl::selectPageAsUser(NSInteger page) {
  // An out-of-range or unchanged page does nothing and returns false, with no clamping and no
  // report.
  if (page < 0 || page >= numberOfPages_ || page == currentPage_) return false;
  currentPage_ = page;
  const FailureInjection::NativePlace place("a page chosen by the user: the page control's value-changed actions");
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UIPageControl::declareRuntimeFace(objc::ClassDeclaration<UIPageControl>& d) {
  using P = UIPageControl;
  d.property("numberOfPages", &P::numberOfPages, &P::setNumberOfPages);
  d.property("currentPage", &P::currentPage, &P::setCurrentPage);
  d.property("hidesForSinglePage", &P::hidesForSinglePage, &P::setHidesForSinglePage);
  d.property("pageIndicatorTintColor", &P::pageIndicatorTintColor, &P::setPageIndicatorTintColor);
  d.property("currentPageIndicatorTintColor", &P::currentPageIndicatorTintColor, &P::setCurrentPageIndicatorTintColor);
  d.method("updateCurrentPageDisplay", &P::updateCurrentPageDisplay);
}
