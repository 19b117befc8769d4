#pragma once
// What a collection view layout says of one item: its index path and its
// frame. A cell may answer other attributes when asked for its preferred
// ones (UICollectionViewCell::preferredLayoutAttributesFittingAttributes).
// Setting the size keeps the centre, as on the platform.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class NSIndexPath;

class UICollectionViewLayoutAttributes : public NSObject {
  VX_OBJECT(UICollectionViewLayoutAttributes, NSObject)
 public:
  UICollectionViewLayoutAttributes() = default;
  static Ref<UICollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(const Ref<NSIndexPath>& indexPath);

  const Ref<NSIndexPath>& indexPath() const { return indexPath_; }
  CGRect frame() const { return frame_; }
  void setFrame(const CGRect& frame) { frame_ = frame; }
  CGSize size() const { return frame_.size; }
  void setSize(const CGSize& size);

  /// A new object with the same values ("copyWithZone:").
  Ref<UICollectionViewLayoutAttributes> copy() const;

  /// The factory, the index path and copying.
  static void declareRuntimeFace(objc::ClassDeclaration<UICollectionViewLayoutAttributes>& d);

 private:
  Ref<NSIndexPath> indexPath_;
  CGRect frame_;
};
