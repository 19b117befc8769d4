/*
 * Sets up a table row: initWithStyle records the style and reuse identifier, then builds a 320 by
 * 44 view with a content view sized from its bounds. layoutSubviews keeps the content view matched
 * to the bounds, selection is a stored flag, and declareRuntimeFace binds these members to runtime
 * messages.
 */
#include "Platform/UIKit/UITableViewCell.h"

#include "Platform/Runtime/ClassDeclaration.h"

id UITableViewCell::initWithStyle(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier) {
  style_ = style;
  reuseIdentifier_ = std::move(reuseIdentifier);
  // The call reaches the initWithFrame override below, so the content view exists once this
  // returns.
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
  d.method("initWithStyle:reuseIdentifier:", &C::initWithStyle);
  d.readsNoArchives();
  d.method("contentView", &C::contentView);
  d.method("reuseIdentifier", &C::reuseIdentifier);
  d.property("selectionStyle", &C::selectionStyle, &C::setSelectionStyle);
  d.property("selected", &C::isSelected, &C::setSelected);
  d.method("isSelected", &C::isSelected);
  d.method("setSelected:animated:", &C::setSelectedAnimated);
  d.method("prepareForReuse", &C::prepareForReuse);
}
