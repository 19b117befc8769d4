#pragma once
// A rectangle of a view that constraints can refer to like a view, without
// being a view: the safe area and the layout margins of a view. Both are
// fixed to their view's bounds, inset by the view's safe-area insets or
// layout margins; the layout engine keeps them there.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class UIView;

class UILayoutGuide : public NSObject {
  VX_OBJECT(UILayoutGuide, NSObject)
 public:
  enum class Kind { SafeArea, LayoutMargins };

  UILayoutGuide() = default;
  UILayoutGuide(Kind kind, const Ref<UIView>& owningView);

  Kind kind() const { return kind_; }
  /// The view the guide belongs to; none once the view is gone.
  Ref<UIView> owningView() const { return owningView_.lock(); }
  /// The guide's rectangle in its view's coordinates.
  CGRect layoutFrame() const;
  /// How far the guide sits inside its view's bounds on each edge.
  UIEdgeInsets insets() const;

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  std::string description() const override;

 private:
  Kind kind_ = Kind::SafeArea;
  WeakRef<UIView> owningView_;
  std::string identifier_;
};
