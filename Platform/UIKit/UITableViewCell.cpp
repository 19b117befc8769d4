#include "UIKit/UITableViewCell.h"

#include "Runtime/ClassDeclaration.h"

id UITableViewCell::initWithStyle(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier) {
  style_ = style;
  reuseIdentifier_ = std::move(reuseIdentifier);
  initWithFrame(CGRectMake(0, 0, 320, 44));
  return self();
}

void UITableViewCell::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  contentView_ = UIView::viewWithFrame(bounds());
  addSubview(contentView_);
}

void UITableViewCell::setSelectedAnimated(bool selected, bool) { selected_ = selected; }

CGFloat UITableViewCell::heightFittingWidth(CGFloat width) const {
  (void)width;
  return frame().size.height;
}

void UITableViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

void UITableViewCell::declareRuntimeFace(objc::ClassDeclaration<UITableViewCell>& d) {
  using C = UITableViewCell;
  d.method(
      "initWithStyle:reuseIdentifier:", +[](C* cell, NSInteger style, std::optional<std::string> reuseIdentifier) {
        return cell->initWithStyle(static_cast<UITableViewCellStyle>(style), std::move(reuseIdentifier));
      });
  d.method("initWithCoder:", +[](C*, id) -> id { return nullptr; });
  d.method("contentView", &C::contentView);
  d.method("reuseIdentifier", &C::reuseIdentifier);
  d.property(
      "selectionStyle", +[](C* cell) -> NSInteger { return cell->selectionStyle(); },
      +[](C* cell, NSInteger style) { cell->setSelectionStyle(static_cast<UITableViewCellSelectionStyle>(style)); });
  d.property("selected", &C::isSelected, &C::setSelected);
  d.method("isSelected", &C::isSelected);
  d.method("setSelected:animated:", &C::setSelectedAnimated);
  d.method("prepareForReuse", &C::prepareForReuse);
}
