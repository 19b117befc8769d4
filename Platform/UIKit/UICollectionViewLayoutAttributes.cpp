#include "UIKit/UICollectionViewLayoutAttributes.h"

#include "Foundation/NSIndexPath.h"
#include "Runtime/ObjCRuntime.h"

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const Ref<NSIndexPath>& indexPath) {
  auto attributes = std::make_shared<UICollectionViewLayoutAttributes>();
  attributes->indexPath_ = indexPath;
  return attributes;
}

void UICollectionViewLayoutAttributes::setSize(const CGSize& size) {
  frame_.origin.x += (frame_.size.width - size.width) / 2;
  frame_.origin.y += (frame_.size.height - size.height) / 2;
  frame_.size = size;
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::copy() const {
  auto attributes = layoutAttributesForCellWithIndexPath(indexPath_);
  attributes->frame_ = frame_;
  return attributes;
}

void UICollectionViewLayoutAttributes::registerRuntimeInterface() {
  static const bool done = [] {
    using A = UICollectionViewLayoutAttributes;
    ObjCClass* cls = staticClass();
    cls->addClassMethod("layoutAttributesForCellWithIndexPath:",
                        [](Ref<NSIndexPath> indexPath) { return layoutAttributesForCellWithIndexPath(indexPath); });
    cls->addInstanceMethod("indexPath", &A::indexPath);
    cls->addInstanceMethod("copyWithZone:", +[](A* attributes, id) { return attributes->copy(); });
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
