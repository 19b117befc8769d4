#include "UIKit/UITableViewCell.h"

#include "Foundation/NSString.h"
#include "Runtime/ObjCRuntime.h"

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

void UITableViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

void UITableViewCell::registerRuntimeInterface() {
  static const bool done = [] {
    using C = UITableViewCell;
    ObjCClass* cls = staticClass();
    cls->addInstanceMethod(
        "initWithStyle:reuseIdentifier:", +[](C* cell, NSInteger style, Ref<NSString> reuseIdentifier) {
          return cell->initWithStyle(static_cast<UITableViewCellStyle>(style),
                                     reuseIdentifier ? std::optional(reuseIdentifier->UTF8String()) : std::nullopt);
        });
    cls->addInstanceMethod("initWithCoder:", +[](C*, id) -> id { return nullptr; });
    cls->addInstanceMethod("contentView", &C::contentView);
    cls->addInstanceMethod(
        "reuseIdentifier", +[](C* cell) {
          return cell->reuseIdentifier() ? NSString::stringWithUTF8String(*cell->reuseIdentifier()) : nullptr;
        });
    cls->addProperty(
        "selectionStyle", +[](C* cell) -> NSInteger { return cell->selectionStyle(); },
        +[](C* cell, NSInteger style) { cell->setSelectionStyle(static_cast<UITableViewCellSelectionStyle>(style)); });
    cls->addProperty("selected", &C::isSelected, +[](C* cell, bool selected) { cell->setSelected(selected); });
    cls->addInstanceMethod("isSelected", &C::isSelected);
    cls->addInstanceMethod("setSelected:animated:", &C::setSelectedAnimated);
    cls->addInstanceMethod("prepareForReuse", &C::prepareForReuse);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
