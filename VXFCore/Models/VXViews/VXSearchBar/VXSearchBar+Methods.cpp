/*
 * Declares VXSearchBar's runtime face: its typed view, a delegate property, the style setters, the
 * protocol methods and the described methods. The delegate property's setter turns any value into
 * a model through ControlArchive::delegateModel. Most described entries forward either to the
 * UISearchBar under "view" or to its text field under "view.searchTextField". The bar style and
 * search bar style getters are the model's own NSNumber methods. The unlisted getters are the ones
 * kSearchBarGetterKeys names when the archive is written.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UISearchBar.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXView/VXViewGetValueFace.h"

void VXSearchBar::declareRuntimeFace(VXClassDeclaration<VXSearchBar>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using B = VXSearchBar;
  using A = VXMethodArgument;
  constexpr const char* kView = "view";
  constexpr const char* kTextField = "view.searchTextField";
  ObjCClass* const color = UIColor::staticClass();
  // Builds an argument or result of the given class that may be null.
  const auto nullable = [](ObjCClass* cls) { return A::nullableClassMethodArgument(cls); };
  // Declares a getter with a non-null boolean result and a setter that takes one non-null boolean,
  // both forwarded to the bar.
  const auto flag = [&](const char* getter, const char* getSelector, const char* setter, const char* setSelector) {
    d.described(getter, getSelector, {}, A::notNullBool()).on(kView);
    d.described(setter, setSelector, {A::notNullBool()}).on(kView);
  };

  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  // The unary plus turns the captureless lambda into a plain function pointer. Any value set
  // through this property is first resolved to a model before it becomes the delegate.
  d.property(
      "searchBarDelegate", &B::searchBarDelegate,
      +[](B* self, id value) { self->setSearchBarDelegate(ControlArchive::delegateModel(value, *self)); });
  d.method("setBarStyleWith:", &B::setBarStyleWith);
  d.method("setSearchBarStyleWith:", &B::setSearchBarStyleWith);
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.method("setAllFoundationProtocolsTo:", &B::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &B::expectedVXFoundationProtocols);
  // Adds the VXViewGetValueProtocol entries, which isSupportingGetCurrentValueForClass and
  // getCurrentValueForClass answer.
  adoptVXViewGetValueProtocol(d);

  // The described methods: the view's, then the search bar's 19.
  d.listsSuperclassEntriesFirst();
  d.described("method_getPlaceholder", "placeholder", {}, A::nullableNSStringClass()).on(kView);
  d.described("method_setPlaceholder", "setPlaceholder:", {A::nullableNSStringClass()}).on(kView);
  d.described("method_getPrompt", "prompt", {}, A::nullableNSStringClass()).on(kView);
  d.described("method_setPrompt", "setPrompt:", {A::nullableNSStringClass()}).on(kView);
  // These entries resolve on the search text field, so they read and set the field's background,
  // not the bar's.
  d.described("method_getTextFieldBackgroundColor", "backgroundColor", {}, nullable(color))
      .on(kTextField)
      .displayed("Get Text Field Background Color");
  d.described("method_setTextFieldBackgroundColor", "setBackgroundColor:", {nullable(color)})
      .on(kTextField)
      .displayed("Set Text Field Background Color");
  d.described("method_getTextColor", "textColor", {}, nullable(color)).on(kTextField);
  // The setter requires a non-null colour, while the getter above may return null.
  d.described("method_setTextColor", "setTextColor:", {A::notNullClassMethodArgument(color)}).on(kTextField);
  d.described("method_getText", "text", {}, A::nullableNSStringClass()).on(kView);
  d.described("method_setText", "setText:", {A::nullableNSStringClass()}).on(kView);
  flag("method_getShowsBookmarkButton", "showsBookmarkButton", "method_setShowsBookmarkButton",
       "setShowsBookmarkButton:");
  flag("method_getShowsCancelButton", "showsCancelButton", "method_setShowsCancelButton", "setShowsCancelButton:");
  // Takes the shows-cancel flag and then the animated flag, in the selector's order.
  d.described("method_setShowsCancelButtonAnimated",
              "setShowsCancelButton:animated:", {A::notNullBool(), A::notNullBool()})
      .on(kView);
  flag("method_getShowsSearchResultsButton", "showsSearchResultsButton", "method_setShowsSearchResultsButton",
       "setShowsSearchResultsButton:");
  flag("method_getIsSearchResultsButtonSelected", "isSearchResultsButtonSelected",
       "method_setIsSearchResultsButtonSelected", "setSearchResultsButtonSelected:");
  // The archive's: not offered to user functions.
  d.described("method_getDelegate", "searchBarDelegate", {}, nullable(VXModel::staticClass())).unlisted();
  d.described("method_setDelegate", "setSearchBarDelegate:", {nullable(VXModel::staticClass())}).unlisted();
  // Reaches the model's getBarStyle directly, with no target path, and returns the raw style as an
  // NSNumber.
  d.method("getBarStyle", &B::getBarStyle)
      .described("method_getBarStyle", {}, A::notNullClassMethodArgument(NSNumber::staticClass()))
      .unlisted();
  // The archive writer reads these getters by builder name. The archive reader sets the matching
  // values directly on the view, not through described setters.
  d.described("method_getBarTintColor", "barTintColor", {}, nullable(color)).on(kView).unlisted();
  d.method("getSearchBarStyle", &B::getSearchBarStyle)
      .described("method_getSearchBarStyle", {}, A::notNullClassMethodArgument(NSNumber::staticClass()))
      .unlisted();
  d.described("method_getTintColor", "tintColor", {}, A::notNullClassMethodArgument(color)).on(kView).unlisted();
  d.described("method_getIsTranslucent", "isTranslucent", {}, A::notNullBool()).on(kView).unlisted();
}
