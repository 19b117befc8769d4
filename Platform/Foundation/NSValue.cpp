#include "Foundation/NSValue.h"

#include <functional>
#include <sstream>

#include "Runtime/ClassDeclaration.h"
#include "Runtime/Errors.h"

NSValue::NSValue(const Slot& slot) : slot_(slot) {
  if (!isStructureCode(slot.type())) fatalError("NSValue boxes points, sizes and rectangles only");
}

bool NSValue::isEqual(const NSObject* other) const {
  const auto* value = dynamic_cast<const NSValue*>(other);
  if (!value || value->type() != type()) return false;
  switch (type()) {
    case TypeCode::Point: return value->CGPointValue() == CGPointValue();
    case TypeCode::Size: return value->CGSizeValue() == CGSizeValue();
    default: return value->CGRectValue() == CGRectValue();
  }
}

size_t NSValue::hash() const {
  const CGRect rect = type() == TypeCode::Rect ? CGRectValue()
                      : type() == TypeCode::Size ? CGRect{CGPointZero, CGSizeValue()}
                                                 : CGRect{CGPointValue(), CGSizeZero};
  size_t hash = static_cast<size_t>(type());
  for (CGFloat part : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height})
    hash = hash * 31 + std::hash<CGFloat>()(part);
  return hash;
}

std::string NSValue::description() const {
  std::ostringstream text;
  auto pair = [&](CGFloat a, CGFloat b) { text << '{' << a << ", " << b << '}'; };
  switch (type()) {
    case TypeCode::Point:
      text << "NSPoint: ";
      pair(CGPointValue().x, CGPointValue().y);
      break;
    case TypeCode::Size:
      text << "NSSize: ";
      pair(CGSizeValue().width, CGSizeValue().height);
      break;
    default: {
      const CGRect rect = CGRectValue();
      text << "NSRect: {";
      pair(rect.origin.x, rect.origin.y);
      text << ", ";
      pair(rect.size.width, rect.size.height);
      text << '}';
    }
  }
  return text.str();
}

void NSValue::declareRuntimeFace(objc::ClassDeclaration<NSValue>& d) {
  d.method("CGPointValue", &NSValue::CGPointValue);
  d.method("CGSizeValue", &NSValue::CGSizeValue);
  d.method("CGRectValue", &NSValue::CGRectValue);
  d.classMethod("valueWithCGPoint:", &NSValue::valueWithCGPoint);
  d.classMethod("valueWithCGSize:", &NSValue::valueWithCGSize);
  d.classMethod("valueWithCGRect:", &NSValue::valueWithCGRect);
}
