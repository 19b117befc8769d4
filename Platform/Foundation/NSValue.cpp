#include "Foundation/NSValue.h"

#include <functional>
#include <sstream>

bool NSValue::isEqual(const NSObject* other) const {
  const auto* value = dynamic_cast<const NSValue*>(other);
  return value && value->rect_ == rect_;
}

size_t NSValue::hash() const {
  size_t hash = 0;
  for (CGFloat part : {rect_.origin.x, rect_.origin.y, rect_.size.width, rect_.size.height})
    hash = hash * 31 + std::hash<CGFloat>()(part);
  return hash;
}

std::string NSValue::description() const {
  std::ostringstream text;
  text << "NSRect: {{" << rect_.origin.x << ", " << rect_.origin.y << "}, {" << rect_.size.width << ", "
       << rect_.size.height << "}}";
  return text.str();
}
