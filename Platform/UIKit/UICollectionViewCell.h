#pragma once
// An item of a collection view: a view whose content view fills it, with a
// selection state, the reuse call and the self-sizing question the layout
// asks before it places the item.
//
// The selection, reuse and sizing calls are virtual and registered as
// runtime messages bound to the virtuals ("isSelected"/"setSelected:",
// "prepareForReuse", "preferredLayoutAttributesFittingAttributes:"), so a
// subclass's override is reached either way. initWithCoder: answers none:
// the stand-in reads no interface archives.
#include "Platform/UIKit/UICollectionViewLayoutAttributes.h"
#include "Platform/UIKit/UIView.h"

class UICollectionViewCell : public UIView {
  VX_OBJECT(UICollectionViewCell, UIView)
 public:
  UICollectionViewCell() = default;  // not initialised yet: use initWithFrame

  /// Makes the content view, filling the cell.
  void initWithFrame(const CGRect& frame) override;

  /// The view that holds the cell's content; it always fills the cell.
  const Ref<UIView>& contentView() const { return contentView_; }

  virtual bool isSelected() const { return selected_; }
  /// Stores the state.
  virtual void setSelected(bool selected) { selected_ = selected; }
  /// Called before the collection hands the cell out again; nothing by default.
  virtual void prepareForReuse() {}
  /// The attributes the cell wants instead of `layoutAttributes`: by
  /// default a copy of them, so the layout's own object never changes.
  virtual Ref<UICollectionViewLayoutAttributes> preferredLayoutAttributesFittingAttributes(
      const Ref<UICollectionViewLayoutAttributes>& layoutAttributes);

  /// Keeps the content view filling the cell.
  void layoutSubviews() override;

  /// The content view, the selection and the layout attributes it prefers.
  static void declareRuntimeFace(objc::ClassDeclaration<UICollectionViewCell>& d);

 private:
  Ref<UIView> contentView_;
  bool selected_ = false;
};
