#include "Foundation/NSValue.h"

#include <functional>
#include <sstream>

#include "Runtime/ClassDeclaration.h"

CGRect NSValue::CGRectValue() const {
  const CGRect* rect = std::get_if<CGRect>(&value_);
  return rect ? *rect : CGRect();
}

NSRange NSValue::rangeValue() const {
  const NSRange* range = std::get_if<NSRange>(&value_);
  return range ? *range : NSRange();
}

bool NSValue::isEqual(const NSObject* other) const {
  const auto* value = dynamic_cast<const NSValue*>(other);
  return value && value->value_ == value_;
}

size_t NSValue::hash() const {
  if (const NSRange* range = std::get_if<NSRange>(&value_)) return range->location * 31 + range->length;
  const CGRect rect_ = CGRectValue();
  size_t hash = 0;
  for (CGFloat part : {rect_.origin.x, rect_.origin.y, rect_.size.width, rect_.size.height})
    hash = hash * 31 + std::hash<CGFloat>()(part);
  return hash;
}

std::string NSValue::description() const {
  std::ostringstream text;
  if (const NSRange* range = std::get_if<NSRange>(&value_)) {
    text << "NSRange: {" << range->location << ", " << range->length << "}";
    return text.str();
  }
  const CGRect rect_ = CGRectValue();
  text << "NSRect: {{" << rect_.origin.x << ", " << rect_.origin.y << "}, {" << rect_.size.width << ", "
       << rect_.size.height << "}}";
  return text.str();
}

void NSValue::declareRuntimeFace(objc::ClassDeclaration<NSValue>& d) {
  d.method("rangeLocation", +[](NSValue* self) { return self->rangeValue().location; });
  d.method("rangeLength", +[](NSValue* self) { return self->rangeValue().length; });
}
