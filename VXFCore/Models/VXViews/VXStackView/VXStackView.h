#pragma once
// A row or column of views: the model of one UIStackView. Every subview the
// model gains (read from "subviews", inserted or moved later) is also an
// arranged subview of the UIStackView at the same position, so the stack's
// own constraints place it (see UIStackView.h).
//
// Archive, after the view keys: "alignment", "distribution", "axis" (UIKit
// raw values, passed on unchecked) and "spacing"; an absent key, or one
// that is not a number, keeps UIKit's default (fill, fill, horizontal, 0).
// All four are always written back, through the class's own getters.
//
// The described methods serve only the archive: user functions are
// offered the view's methods and no others.
//
// Runtime: "VXStackView".
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNumber;
class UIStackView;

class VXStackView;
extern template class VXTypedView<VXStackView, UIStackView, VXView>;

class VXStackView : public VXTypedView<VXStackView, UIStackView, VXView> {
  VX_OBJECT(VXStackView, VXView)
 public:
  VXStackView() = default;  // not initialised yet: use an initialiser

  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIStackView.
  Ref<UIStackView> stackView() const { return typedUIView(); }

  /// Also arranges the subview's UIKit view at the index.
  void insertSubviewAt(const Ref<VXView>& subview, NSInteger index) override;
  /// Also moves the subview's UIKit view to the index among the arranged.
  void moveSubviewTo(const Ref<VXView>& subview, NSInteger index) override;

  Ref<NSNumber> getAlignment() const;
  Ref<NSNumber> getAxis() const;
  Ref<NSNumber> getDistribution() const;
  /// The number's integer value, unchecked; none sets nothing.
  void setAlignmentWith(const Ref<NSNumber>& alignment);
  void setAxisWith(const Ref<NSNumber>& axis);
  void setDistributionWith(const Ref<NSNumber>& distribution);

  static void declareRuntimeFace(VXClassDeclaration<VXStackView>& d);
};
