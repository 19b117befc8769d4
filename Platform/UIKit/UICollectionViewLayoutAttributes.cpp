/*
 * Creates and copies the attributes a layout hands out for one item: an index path plus a frame.
 * setSize resizes around the frame's centre.
 */
#include "Platform/UIKit/UICollectionViewLayoutAttributes.h"

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const Ref<NSIndexPath>& indexPath) {
  auto attributes = std::make_shared<UICollectionViewLayoutAttributes>();
  attributes->indexPath_ = indexPath;
  return attributes;
}

// Example: frame {0, 0, 50, 50} set to 30 by 70 becomes {10, -10, 30, 70}, and its centre stays at
// (25, 25).
void UICollectionViewLayoutAttributes::setSize(const CGSize& size) {
  frame_.origin.x += (frame_.size.width - size.width) / 2;
  frame_.origin.y += (frame_.size.height - size.height) / 2;
  frame_.size = size;
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::copy() const {
  // The copy shares the index path object but takes the frame by value, so changing the copy's
  // frame leaves the original alone.
  auto attributes = layoutAttributesForCellWithIndexPath(indexPath_);
  attributes->frame_ = frame_;
  return attributes;
}

void UICollectionViewLayoutAttributes::declareRuntimeFace(objc::ClassDeclaration<UICollectionViewLayoutAttributes>& d) {
  using A = UICollectionViewLayoutAttributes;
  d.classMethod("layoutAttributesForCellWithIndexPath:", &A::layoutAttributesForCellWithIndexPath);
  d.method("indexPath", &A::indexPath);
  d.method(
      "copyWithZone:", +[](A* attributes, id) { return attributes->copy(); });
}
