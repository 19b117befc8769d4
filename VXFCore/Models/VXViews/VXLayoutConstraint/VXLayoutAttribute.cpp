/*
 * Converts layout attributes three ways. Raw numbers become cases, and cases become the editor's
 * captions. Cases also become the toolkit's NSLayoutAttribute by the same raw number:
 * notAnAttribute, the edges and the sizes pass, while leading, trailing and the centres are
 * refused.
 */
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutAttribute.h"

#include "Platform/Runtime/Errors.h"
#include "logging/Log.h"

std::optional<VXLayoutAttribute> VXLayoutAttributeFromRawValue(NSInteger rawValue) {
  // For example, 11 or -1 gives none.
  if (rawValue < 0 || rawValue > 10) return std::nullopt;
  return static_cast<VXLayoutAttribute>(rawValue);
}

std::string attributeDescription(VXLayoutAttribute attribute) {
  switch (attribute) {
    case VXLayoutAttribute::notAnAttribute: return "NotAnAttribute";
    case VXLayoutAttribute::left: return "Left:";
    case VXLayoutAttribute::right: return "Right:";
    case VXLayoutAttribute::top: return "Top:";
    case VXLayoutAttribute::bottom: return "Bottom:";
    case VXLayoutAttribute::leading: return "Leading Edges:";
    case VXLayoutAttribute::trailing: return "Trailing Edges:";
    case VXLayoutAttribute::width: return "Width:";
    case VXLayoutAttribute::height: return "Height:";
    case VXLayoutAttribute::centerX: return "CenterX:";
    case VXLayoutAttribute::centerY: return "CenterY:";
  }
  // Reached only by a value outside the cases; the fatal message names its number.
  fatalError("Unexpected VXLayoutAttribute " + std::to_string(rawValue(attribute)));
}

std::optional<NSLayoutAttribute> toNSLayoutAttribute(VXLayoutAttribute attribute) {
  switch (attribute) {
    case VXLayoutAttribute::leading:
    case VXLayoutAttribute::trailing:
    case VXLayoutAttribute::centerX:
    case VXLayoutAttribute::centerY:
      // Logged at debug level, and none is answered.
      VXFLog::log()->debug("Tried to convert " + attributeDescription(attribute) + " to NSLayoutAttribute");
      return std::nullopt;
    // For example, width (7) becomes the toolkit attribute with the number 7.
    default: return static_cast<NSLayoutAttribute>(rawValue(attribute));
  }
}
