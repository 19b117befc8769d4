#pragma once
// The table cell that shows a cell template (VXCell). Given its model, it
// lays the model's root view out to fill its content view, fixes the
// hosted view's height to the model's design height unless the model sizes
// itself, and runs the model's cell functions: "awakeFromNib" on receiving
// the model, "setSelected" with the two values UIKit passes after the
// selection is stored, "prepareForReuse" after the base's own reuse.
//
// The model is set before UIKit selects or reuses the cell; until then
// those calls do only the base's work. A model is never taken away:
// setting none is logged and the current model stays.
//
// Runtime: "VXFCore.UIMasterTableViewCell"; its face is listed in
// docs/runtime-faces.md.
#include "Platform/UIKit/UITableViewCell.h"

class VXCell;

class UIMasterTableViewCell : public UITableViewCell {
  VX_OBJECT_NAMED(UIMasterTableViewCell, UITableViewCell, "VXFCore.UIMasterTableViewCell")
 public:
  UIMasterTableViewCell() = default;  // not initialised yet: use initWithStyle

  const Ref<VXCell>& vxCell() const { return vxCell_; }
  /// Hosts the model, also when it is the one already held: the view hosted
  /// before leaves, the model's root view is placed anew (VXCell::placeContentViewIn),
  /// a required height constraint of the design height is added unless the
  /// model sizes itself, "awakeFromNib" runs, the selection style becomes
  /// none and the cell's background clear.
  virtual void setVxCell(const Ref<VXCell>& vxCell);

  /// The model's design height (also for a model that sizes itself: the
  /// rows do not measure content); the base's without a model.
  CGFloat heightFittingWidth(CGFloat width) const override;

  void setSelectedAnimated(bool selected, bool animated) override;
  void prepareForReuse() override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIMasterTableViewCell>& d);

 private:
  Ref<VXCell> vxCell_;
};
