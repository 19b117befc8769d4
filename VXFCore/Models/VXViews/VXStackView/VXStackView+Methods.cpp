/*
 * Declares the stack view's runtime face. It lists the typed view first, then getters and setters
 * for alignment, axis and distribution bound to the class's methods, and spacing bound to the
 * UIStackView's own selectors. Every described entry is unlisted, so it serves the archive
 * builders and is not offered beside the view's methods.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIStackView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXStackView/VXStackView.h"

void VXStackView::declareRuntimeFace(VXClassDeclaration<VXStackView>& d) {
  using S = VXStackView;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);

  // The view's entries only: the stack's own builders serve its archive.
  d.listsSuperclassEntriesFirst();
  d.method("getAlignment", &S::getAlignment).described("method_getAlignment", {}, A::notNullNSNumberClass()).unlisted();
  d.method("getAxis", &S::getAxis).described("method_getAxis", {}, A::notNullNSNumberClass()).unlisted();
  d.method("getDistribution", &S::getDistribution)
      .described("method_getDistribution", {}, A::notNullNSNumberClass())
      .unlisted();
  // Spacing has no model method: its getter and setter send the UIKit selectors to the "view"
  // target.
  d.described("method_getSpacing", "spacing", {}, A::notNullFloat()).on("view").unlisted();
  d.method("setAlignmentWith:", &S::setAlignmentWith)
      .described("method_setAlignment", {A::notNullNSNumberClass()})
      .unlisted();
  d.method("setAxisWith:", &S::setAxisWith).described("method_setAxis", {A::notNullNSNumberClass()}).unlisted();
  d.method("setDistributionWith:", &S::setDistributionWith)
      .described("method_setDistribution", {A::notNullNSNumberClass()})
      .unlisted();
  d.described("method_setSpacing", "setSpacing:", {A::notNullFloat()}).on("view").unlisted();
}
