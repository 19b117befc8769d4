/*
 * Gives boxed structures equality, hashing, printing and runtime selectors, each choosing its
 * branch by the slot's type code. The constructor admits only structure codes. Each switch names
 * point, size, range and coordinate, and its default branch reads a rectangle.
 */
#include "Platform/Foundation/NSValue.h"

#include <functional>
#include <sstream>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

NSValue::NSValue(const Slot& slot) : slot_(slot) {
  // Any other kind of slot is stopped here through fatalError, so the readers below never meet it.
  if (!isStructureCode(slot.type())) fatalError("NSValue boxes points, sizes, rectangles, ranges and coordinates only");
}

bool NSValue::isEqual(const NSObject* other) const {
  const auto* value = dynamic_cast<const NSValue*>(other);
  // Different kinds are never equal, not even a point and a size with the same two numbers.
  if (!value || value->type() != type()) return false;
  switch (type()) {
    case TypeCode::Point: return value->CGPointValue() == CGPointValue();
    case TypeCode::Size: return value->CGSizeValue() == CGSizeValue();
    case TypeCode::Range: return value->rangeValue() == rangeValue();
    case TypeCode::LocationCoordinate: return value->MKCoordinateValue() == MKCoordinateValue();
    // The remaining kind is read as a rectangle.
    default: return value->CGRectValue() == CGRectValue();
  }
}

size_t NSValue::hash() const {
  // Four doubles, with unused ones left at 0. A size fills slots 2 and 3, so it differs from the
  // point with the same numbers even before the type code seeds the hash.
  double parts[4] = {};
  switch (type()) {
    case TypeCode::Point: parts[0] = CGPointValue().x, parts[1] = CGPointValue().y; break;
    case TypeCode::Size: parts[2] = CGSizeValue().width, parts[3] = CGSizeValue().height; break;
    case TypeCode::Range:
      parts[0] = static_cast<double>(rangeValue().location), parts[1] = static_cast<double>(rangeValue().length);
      break;
    case TypeCode::LocationCoordinate:
      parts[0] = MKCoordinateValue().latitude, parts[1] = MKCoordinateValue().longitude;
      break;
    default: {
      const CGRect rect = CGRectValue();
      parts[0] = rect.origin.x, parts[1] = rect.origin.y, parts[2] = rect.size.width, parts[3] = rect.size.height;
    }
  }
  size_t hash = static_cast<size_t>(type());
  // Combined as hash * 31 + each part's hash, in order. For example, a point {1, 2} mixes the
  // Point code with the hashes of 1, 2, 0 and 0.
  for (double part : parts) hash = hash * 31 + std::hash<double>()(part);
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
    // A range's parts are integers, so they print as whole numbers.
    case TypeCode::Range: text << "NSRange: {" << rangeValue().location << ", " << rangeValue().length << '}'; break;
    case TypeCode::LocationCoordinate:
      text << "CLLocationCoordinate2D: ";
      pair(MKCoordinateValue().latitude, MKCoordinateValue().longitude);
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
  d.method("rangeValue", &NSValue::rangeValue);
  d.classMethod("valueWithRange:", &NSValue::valueWithRange);
  // The '+' turns the captureless lambda into a plain function pointer. d.method takes it here
  // like a member function, so a range's parts are readable without separate members.
  d.method(
      "rangeLocation", +[](NSValue* self) { return self->rangeValue().location; });
  d.method(
      "rangeLength", +[](NSValue* self) { return self->rangeValue().length; });
}
