#pragma once
// A row of a table view: a view whose content view fills it, with a
// selection state, a selection style and the identifier under which the
// table reuses it.
//
// The selection and reuse calls are virtual and registered as runtime
// messages bound to the virtuals ("setSelected:animated:", "setSelected:",
// "prepareForReuse"), so a subclass's override is reached either way.
// initWithCoder: answers none: the stand-in reads no interface archives.
#include <optional>
#include <string>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIView.h"

/// The platform's cell styles; the stand-in lays every style out alike.
enum UITableViewCellStyle : NSInteger {
  UITableViewCellStyleDefault = 0,
  UITableViewCellStyleValue1 = 1,
  UITableViewCellStyleValue2 = 2,
  UITableViewCellStyleSubtitle = 3,
};
VX_RUNTIME_ENUM_OPEN(UITableViewCellStyle);

enum UITableViewCellSelectionStyle : NSInteger {
  UITableViewCellSelectionStyleNone = 0,
  UITableViewCellSelectionStyleBlue = 1,
  UITableViewCellSelectionStyleGray = 2,
  UITableViewCellSelectionStyleDefault = 3,
};
VX_RUNTIME_ENUM_OPEN(UITableViewCellSelectionStyle);

class UITableViewCell : public UIView {
  VX_OBJECT(UITableViewCell, UIView)
 public:
  UITableViewCell() = default;  // not initialised yet: use initWithStyle

  /// A cell of the platform's default size (320 × 44) with the style and
  /// reuse identifier. Answers the receiver.
  virtual id initWithStyle(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);
  /// Makes the content view, filling the cell.
  void initWithFrame(const CGRect& frame) override;

  /// The view that holds the cell's content; it always fills the cell.
  const Ref<UIView>& contentView() const { return contentView_; }
  UITableViewCellStyle style() const { return style_; }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }

  bool isSelected() const { return selected_; }
  /// setSelectedAnimated(selected, false).
  void setSelected(bool selected) { setSelectedAnimated(selected, false); }
  /// Stores the state ("setSelected:animated:").
  virtual void setSelectedAnimated(bool selected, bool animated);
  /// Called before the table hands the cell out again; nothing by default.
  virtual void prepareForReuse() {}

  /// The height the cell needs at that width, which a table of automatic
  /// row heights gives its row: by default the cell's own height.
  virtual CGFloat heightFittingWidth(CGFloat width) const;

  /// Keeps the content view filling the cell.
  void layoutSubviews() override;

  /// The initialisers, the content view, the reuse identifier and the selection.
  static void declareRuntimeFace(objc::ClassDeclaration<UITableViewCell>& d);

 private:
  Ref<UIView> contentView_;
  UITableViewCellStyle style_ = UITableViewCellStyleDefault;
  std::optional<std::string> reuseIdentifier_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyleDefault;
  bool selected_ = false;
};
