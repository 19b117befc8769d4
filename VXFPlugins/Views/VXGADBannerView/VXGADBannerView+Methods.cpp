/*
 * Declares the banner's runtime face. It adopts the view-controller protocol with a setter that
 * does nothing, and lists the view's described methods before the banner's own. The own methods
 * cover the unit id, the targeting text and a request that does nothing. The size has a getter and
 * a setter that are answered by their builder names but kept off the list.
 */
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIViewController.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"

void VXGADBannerView::declareRuntimeFace(VXClassDeclaration<VXGADBannerView>& d) {
  using B = VXGADBannerView;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.adopts("NeedLoadedUIViewControllerReferenceProtocol");
  // The protocol's selector is bound to a member that ignores its argument.
  d.method("setLoadedUIViewControllerReferenceTo:", &B::setLoadedUIViewControllerReference);

  // The described methods: the view's, then the banner's.
  d.listsSuperclassEntriesFirst();
  d.method("setAdUnitID:", &B::setAdUnitID).listed("method_setAdUnitID");
  d.method("adUnitID", &B::adUnitID).described("method_getAdUnitID", {}, A::nullableNSStringClass());
  d.method("customTargetingString", &B::customTargetingString)
      .described("method_getCustomTargetingString", {}, A::nullableNSStringClass())
      .displayed("Get Custom Targeting Text");
  d.method("setCustomTargetingString:", &B::setCustomTargetingString)
      .listed("method_setCustomTargetingString")
      .displayed("Set Custom Targeting Text");
  d.method("loadRequest", &B::loadRequest).listed("method_loadRequest").displayed("Load Ad Request");
  // Answered by their builders, listed by no class.
  d.method("getAdSize", &B::getAdSize).listed("method_getAdSize").unlisted();
  // A text that names none of the three sizes sets the normal size.
  d.method("setAdSizeWithRawValue:", &B::setAdSizeWithRawValue).listed("method_setAdSize").unlisted();
}
