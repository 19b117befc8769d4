/*
 * Hosts a VXCell model in a table cell, as the collection cell does, but handles height itself. A
 * fixed-size model gets a height constraint on its hosted view and answers its design height. A
 * self-sizing model answers the content's fitted height at the row width.
 */
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"

#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "logging/Log.h"

void UIMasterTableViewCell::setVxCell(const Ref<VXCell>& vxCell) {
  if (!vxCell) {
    VXFLog::log()->error("A table cell's model cannot be taken away; the cell keeps the one it has");
    return;
  }
  vxCell_ = vxCell;
  Ref<UIView> hosted = vxCell->placeContentViewIn(contentView());
  // Only a fixed-size model pins its hosted view's height, setting it to the design height.
  if (!vxCell->dynamicSize())
    contentView()->addConstraint(
        NSLayoutConstraint::constraintWithItem(hosted, NSLayoutAttributeHeight, NSLayoutRelationEqual, nullptr,
                                               NSLayoutAttributeNotAnAttribute, 1, vxCell->size()->height()));
  // The host is made ready whatever the template's "awakeFromNib" does.
  FirstFailure::then([&] { vxCell->invokeAwakeFromNibFunction(); },
                     [&] {
                       // No selection style and a clear background are applied even when the
                       // template's awakeFromNib fails.
                       setSelectionStyle(UITableViewCellSelectionStyleNone);
                       setBackgroundColor(UIColor::clearColor());
                     });
}

CGFloat UIMasterTableViewCell::heightFittingWidth(CGFloat width) const {
  // Without a model, the base computes the height.
  if (!vxCell_) return UITableViewCell::heightFittingWidth(width);
  // A fixed-size model answers its design height whatever the width. A self-sizing one is fitted
  // at the given width with the width required and the height at fitting priority, then rounded
  // up, so 43.2 becomes 44.
  if (!vxCell_->dynamicSize()) return vxCell_->size()->height();
  // Self-sizing: as high as the content's own constraints make it at the
  // row's width.
  return std::ceil(contentView()
                       ->systemLayoutSizeFittingSize(CGSizeMake(width, 0), UILayoutPriorityRequired,
                                                     UILayoutPriorityFittingSizeLevel)
                       .height);
}

void UIMasterTableViewCell::setSelectedAnimated(bool selected, bool animated) {
  UITableViewCell::setSelectedAnimated(selected, animated);
  // Unlike the collection cell, the given selected and animated values are passed straight
  // through.
  if (vxCell_) vxCell_->invokeSetSelectedFunction(selected, animated);
}

void UIMasterTableViewCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  if (vxCell_) vxCell_->invokePrepareForReuseFunction();
}

void UIMasterTableViewCell::declareRuntimeFace(objc::ClassDeclaration<UIMasterTableViewCell>& d) {
  // Runtime assignment goes through setVxCell, so assigning none from the runtime is also logged
  // and ignored.
  d.property("vxCell", &UIMasterTableViewCell::vxCell, &UIMasterTableViewCell::setVxCell);
}
