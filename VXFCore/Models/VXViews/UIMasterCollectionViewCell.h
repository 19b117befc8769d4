#pragma once
// The collection cell that shows a cell template (VXCell). Given its model,
// it lays the model's root view out to fill its content view and runs
// "awakeFromNib"; a selection change runs "setSelected" with the state read
// back from the cell and true for "animated"; reuse runs "prepareForReuse"
// after the base's own. Asked for its preferred layout attributes, it
// answers the model's design size unless the model sizes itself, in which
// case it keeps the size the layout proposed.
//
// The model is set before UIKit selects, reuses or sizes the cell; until
// then those calls do only the base's work. A model is never taken away:
// setting none is logged and the current model stays.
//
// Runtime: "VXFCore.UIMasterCollectionViewCell"; its face is listed in
// docs/runtime-faces.md.
#include "Platform/UIKit/UICollectionViewCell.h"

class VXCell;

class UIMasterCollectionViewCell : public UICollectionViewCell {
  VX_OBJECT_NAMED(UIMasterCollectionViewCell, UICollectionViewCell, "VXFCore.UIMasterCollectionViewCell")
 public:
  /// The one reuse identifier of every collection view's cells.
  static constexpr const char* reuseIdentifier = "MasterCollectionViewCell";

  UIMasterCollectionViewCell() = default;  // not initialised yet: use initWithFrame

  const Ref<VXCell>& vxCell() const { return vxCell_; }
  /// Hosts the model, also when it is the one already held: the view hosted
  /// before leaves, the model's root view is placed anew
  /// (VXCell::placeContentViewIn), "awakeFromNib" runs and the cell's
  /// background becomes clear.
  virtual void setVxCell(const Ref<VXCell>& vxCell);

  void setSelected(bool selected) override;
  void prepareForReuse() override;
  Ref<UICollectionViewLayoutAttributes> preferredLayoutAttributesFittingAttributes(
      const Ref<UICollectionViewLayoutAttributes>& layoutAttributes) override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIMasterCollectionViewCell>& d);

 private:
  Ref<VXCell> vxCell_;
};
