/*
 * Hosts a VXCell model in a collection cell and forwards the cell's life-cycle calls to the
 * template's functions. In each override the base behaviour runs first, then the model's function
 * when a model is set.
 */
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "logging/Log.h"

void UIMasterCollectionViewCell::setVxCell(const Ref<VXCell>& vxCell) {
  if (!vxCell) {
    VXFLog::log()->error("A collection cell's model cannot be taken away; the cell keeps the one it has");
    return;
  }
  vxCell_ = vxCell;
  vxCell->placeContentViewIn(contentView());
  // The host is made ready whatever the template's "awakeFromNib" does.
  FirstFailure::then([&] { vxCell->invokeAwakeFromNibFunction(); }, [&] { setBackgroundColor(UIColor::clearColor()); });
}

void UIMasterCollectionViewCell::setSelected(bool selected) {
  UICollectionViewCell::setSelected(selected);
  // The state is read back from isSelected rather than taken from the argument, and animated is
  // always passed as true.
  if (vxCell_) vxCell_->invokeSetSelectedFunction(isSelected(), true);
}

void UIMasterCollectionViewCell::prepareForReuse() {
  UICollectionViewCell::prepareForReuse();
  if (vxCell_) vxCell_->invokePrepareForReuseFunction();
}

Ref<UICollectionViewLayoutAttributes> UIMasterCollectionViewCell::preferredLayoutAttributesFittingAttributes(
    const Ref<UICollectionViewLayoutAttributes>& layoutAttributes) {
  Ref<UICollectionViewLayoutAttributes> preferred =
      UICollectionViewCell::preferredLayoutAttributesFittingAttributes(layoutAttributes);
  // Without base attributes or without a model, the base's answer stands unchanged.
  if (!preferred || !vxCell_) return preferred;
  // A self-sizing model keeps the size the layout proposed, not the base's fitted one. Otherwise
  // the design size wins, so a 120×80 design gives 120×80 whatever was proposed.
  preferred->setSize(vxCell_->dynamicSize() ? layoutAttributes->size() : vxCell_->size()->toCGSize());
  return preferred;
}

void UIMasterCollectionViewCell::declareRuntimeFace(objc::ClassDeclaration<UIMasterCollectionViewCell>& d) {
  d.property("vxCell", &UIMasterCollectionViewCell::vxCell, &UIMasterCollectionViewCell::setVxCell);
}
