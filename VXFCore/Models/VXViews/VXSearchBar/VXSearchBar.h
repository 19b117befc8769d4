#pragma once
// The model of one UISearchBar: its texts, styles, colours and button flags
// live in the UIKit view; its UIKit delegate is a model, held weakly (on a
// running screen, the screen), which answers the bar's callbacks with user
// functions. A bound parameter reads the bar's text as its value. The bar
// is a plain view: no control events.
//
// Runtime: "VXSearchBar", adopting "HasExpectedVXFoundationProtocolsProtocol"
// and "VXViewGetValueProtocol"; its face is listed in docs/runtime-faces.md.
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNumber;
class UISearchBar;
class VXProtocol;

class VXSearchBar;
extern template class VXTypedView<VXSearchBar, UISearchBar, VXView>;

class VXSearchBar : public VXTypedView<VXSearchBar, UISearchBar, VXView> {
  VX_OBJECT(VXSearchBar, VXView)
 public:
  VXSearchBar() = default;  // not initialised yet: use an initialiser

  // Each starts without a delegate.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The view keys, then "delegateUniqueId" (the live model of that id,
  /// once the screen is built), "placeholder", "prompt" and "text" (each
  /// none when absent), "barStyle", the colours ("tintColor" needed), the
  /// search bar style and the five button flags (needed). A needed key that
  /// is missing or of another form is skipped with a log line.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UISearchBar.
  Ref<UISearchBar> searchBarView() const { return typedUIView(); }

  Ref<VXModel> searchBarDelegate() const { return searchBarDelegate_.lock(); }
  /// Kept weakly; the view's delegate becomes the model (none: no delegate).
  void setSearchBarDelegate(const Ref<VXModel>& model);
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setSearchBarDelegate(model); }
  /// A new VXSearchBarDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;

  /// The raw bar style as an integer number.
  Ref<NSNumber> getBarStyle() const;
  /// Any raw value reaches the view as it is (none: 0).
  void setBarStyleWith(const Ref<NSNumber>& style);
  Ref<NSNumber> getSearchBarStyle() const;
  /// Any raw value reaches the view as it is (none: 0).
  void setSearchBarStyleWith(const Ref<NSNumber>& style);

  // VXViewGetValueProtocol: exactly NSString, NSNumber and IntNumber
  // (VXViewTextValue), over the text (none: the empty text).
  bool isSupportingGetCurrentValueForClass(const ObjCClass* cls) const;
  id getCurrentValueForClass(const ObjCClass* cls) const;

  static void declareRuntimeFace(VXClassDeclaration<VXSearchBar>& d);

 private:
  WeakRef<VXModel> searchBarDelegate_;
};
