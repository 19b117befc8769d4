#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"

// Declares the spinner's runtime face: the typed view, then described methods that each forward
// the same UIKit selector to the object reached by the key path "view".
void VXActivityIndicatorView::declareRuntimeFace(VXClassDeclaration<VXActivityIndicatorView>& d) {
  using A = VXMethodArgument;
  constexpr const char* kView = "view";
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);

  // The three getters declared here are the ones the archive writer reads back by name through
  // kActivityIndicatorViewGetterKeys.
  d.listsSuperclassEntriesFirst();
  d.described("method_startAnimating", "startAnimating", {}).on(kView);
  d.described("method_stopAnimating", "stopAnimating", {}).on(kView);
  d.described("method_getHidesWhenStopped", "hidesWhenStopped", {}, A::notNullBool()).on(kView);
  d.described("method_getActivityIndicatorViewStyle", "activityIndicatorViewStyle", {}, A::notNullInt()).on(kView);
  d.described("method_getColor", "color", {}, A::notNullClassMethodArgument(UIColor::staticClass())).on(kView);
  d.described("method_setColor", "setColor:", {A::notNullClassMethodArgument(UIColor::staticClass())}).on(kView);
  d.described("method_setHidesWhenStopped", "setHidesWhenStopped:", {A::notNullBool()}).on(kView);
  d.described("method_setActivityIndicatorViewStyle", "setActivityIndicatorViewStyle:", {A::notNullInt()}).on(kView);
}
