#pragma once
// The spinner of an app description: the model of one
// UIActivityIndicatorView. It archives the style, the hides-when-stopped
// flag and the colour; user functions start and stop it and read and set
// the three. Everything lives in the UIKit view; the model stores nothing.
//
// Archive, after the view keys: "activityIndicatorViewStyle" (the old
// styles 0 becomes 101, 1 and 2 become 100, others as they are),
// "hidesWhenStopped" and "color"; a value of another form counts as
// absent and leaves UIKit's value. A spinner written without a colour has
// no "color" key, so an archive without one keeps the view's colour.
// Written back in the order style, colour, flag.
//
// Runtime: "VXActivityIndicatorView"; its face is listed in
// docs/runtime-faces.md.
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIActivityIndicatorView;

class VXActivityIndicatorView;
extern template class VXTypedView<VXActivityIndicatorView, UIActivityIndicatorView, VXView>;

class VXActivityIndicatorView : public VXTypedView<VXActivityIndicatorView, UIActivityIndicatorView, VXView> {
  VX_OBJECT(VXActivityIndicatorView, VXView)
 public:
  VXActivityIndicatorView() = default;  // not initialised yet: use an initialiser

  /// Each leaves the spinner visible while stopped.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIActivityIndicatorView.
  Ref<UIActivityIndicatorView> activityIndicatorView() const { return typedUIView(); }

  /// The style the archive's old numbers stand for: 0 is 101 (large), 1
  /// and 2 are 100 (medium), any other is itself.
  static NSInteger styleFromArchive(NSInteger style);

  static void declareRuntimeFace(VXClassDeclaration<VXActivityIndicatorView>& d);
};
