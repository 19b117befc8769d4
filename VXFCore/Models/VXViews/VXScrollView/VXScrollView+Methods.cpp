/*
 * Declares how VXScrollView appears to the runtime: the protocol it adopts, its typed view, the
 * model methods reachable by selector, the delegate property, and the described methods that user
 * functions call by builder name. Most described entries are UIScrollView properties forwarded to
 * the "view" path, each with a non-null boolean in or out. The indicator style and content offset
 * entries instead go through the model's own NSNumber methods, which are registered here with
 * d.method. The two delegate entries are unlisted. Callers look entries up by their builder names,
 * so renaming one breaks every caller that uses the old name.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"

void VXScrollView::declareRuntimeFace(VXClassDeclaration<VXScrollView>& d) {
  using S = VXScrollView;
  using A = VXMethodArgument;
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  declareTypedView(d);
  d.method("initWithJSONDictionary:", &S::initWithJSONDictionary);
  d.method("JSONDictionary", &S::jsonDictionary);
  d.method("expectedVXFoundationProtocols", &S::expectedVXFoundationProtocols);
  // Answers the adopted HasExpectedVXFoundationProtocolsProtocol. expectedVXFoundationProtocols
  // names the protocol, and this method installs a model as the delegate.
  d.method("setAllFoundationProtocolsTo:", &S::setAllFoundationProtocolsTo);
  d.method("getIndicatorStyleRawValue", &S::getIndicatorStyleRawValue);
  d.method("setIndicatorStyleWith:", &S::setIndicatorStyleWith);
  // The C++ method takes x, y and animated in the selector's order, and the described entry below
  // lists its arguments in that same order.
  d.method("setContentOffsetWithX:y:animated:", &S::setContentOffsetWithXYAnimated);
  d.method("getContentOffsetX", &S::getContentOffsetX);
  d.method("getContentOffsetY", &S::getContentOffsetY);
  // The archive's after-setup setter (see VXView::liveModelSetter).
  d.property("scrollViewDelegate", &S::scrollViewDelegate,
             VXView::liveModelSetter(&S::setScrollViewDelegate, "scroll view", "delegate"));

  // The described methods: the view's, then the scroll view's 26.
  constexpr const char* kView = "view";
  d.listsSuperclassEntriesFirst();
  // Each lambda declares, on the UIKit view under "view", either a no-argument getter with a
  // non-null boolean result or a setter that takes one non-null boolean and returns nothing.
  const auto getter = [&](std::string builder, std::string selector) {
    d.described(std::move(builder), std::move(selector), {}, A::notNullBool()).on(kView);
  };
  const auto setter = [&](std::string builder, std::string selector) {
    d.described(std::move(builder), std::move(selector), {A::notNullBool()}).on(kView);
  };
  getter("method_getIsScrollEnabled", "isScrollEnabled");
  getter("method_getIsDirectionalLockEnabled", "isDirectionalLockEnabled");
  getter("method_getIsPagingEnabled", "isPagingEnabled");
  getter("method_getScrollsToTop", "scrollsToTop");
  getter("method_getBounces", "bounces");
  getter("method_getAlwaysBounceVertical", "alwaysBounceVertical");
  getter("method_getAlwaysBounceHorizontal", "alwaysBounceHorizontal");
  setter("method_setIsScrollEnabled", "setScrollEnabled:");
  setter("method_setIsDirectionalLockEnabled", "setDirectionalLockEnabled:");
  setter("method_setIsPagingEnabled", "setPagingEnabled:");
  setter("method_setScrollsToTop", "setScrollsToTop:");
  setter("method_setBounces", "setBounces:");
  setter("method_setAlwaysBounceVertical", "setAlwaysBounceVertical:");
  setter("method_setAlwaysBounceHorizontal", "setAlwaysBounceHorizontal:");
  getter("method_getIsTracking", "isTracking");
  getter("method_getIsDragging", "isDragging");
  getter("method_getIsDecelerating", "isDecelerating");
  // This entry has no .on(kView), so the selector resolves to the model's
  // getIndicatorStyleRawValue registered above. That method wraps the platform's integer style in
  // an NSNumber.
  d.described("method_getIndicatorStyle", "getIndicatorStyleRawValue", {}, A::notNullNSNumberClass());
  getter("method_getShowsHorizontalScrollIndicator", "showsHorizontalScrollIndicator");
  getter("method_getShowsVerticalScrollIndicator", "showsVerticalScrollIndicator");
  d.described("method_setIndicatorStyle", "setIndicatorStyleWith:", {A::notNullNSNumberClass()});
  setter("method_setShowsHorizontalScrollIndicator", "setShowsHorizontalScrollIndicator:");
  setter("method_setShowsVerticalScrollIndicator", "setShowsVerticalScrollIndicator:");
  d.described("method_getContentOffsetX", "getContentOffsetX", {}, A::notNullNSNumberClass());
  d.described("method_getContentOffsetY", "getContentOffsetY", {}, A::notNullNSNumberClass());
  // This entry is routed to the model method registered above, which builds the point from two
  // NSNumbers and the animated flag.
  d.described("method_setContentOffset", "setContentOffsetWithX:y:animated:",
              {A::notNullNSNumberClass(), A::notNullNSNumberClass(), A::notNullBool()});
  // Marked unlisted, so the delegate getter and setter have builder names but stay out of the
  // listed methods.
  d.described("method_getDelegate", "scrollViewDelegate", {}, A::notNullClassMethodArgument(VXModel::staticClass()))
      .unlisted();
  d.described("method_setDelegate", "setScrollViewDelegate:", {A::notNullClassMethodArgument(VXModel::staticClass())})
      .unlisted();
}
