/*
 * Holds the construction, equality and text form of a size. Equality compares sides exactly, so
 * two sizes with a NaN side never equal each other. The hash mixes both sides' hashes, so equal
 * sizes hash alike.
 */
#include "VXFCore/Models/VXSize/VXSize.h"

#include <functional>

Ref<VXSize> VXSize::initWithWidth(CGFloat width, CGFloat height) {
  width_ = width;
  height_ = height;
  return selfRef();
}

Ref<VXSize> VXSize::classInit(float width, float height) { return std::make_shared<VXSize>(width, height); }

bool VXSize::isEqual(const NSObject* other) const {
  auto size = dynamic_cast<const VXSize*>(other);
  return size && size->width_ == width_ && size->height_ == height_;
}

size_t VXSize::hash() const {
  // +0.0 turns -0.0 into 0.0, so sides that compare equal hash alike.
  size_t h = std::hash<double>()(width_ + 0.0);
  return h ^ (std::hash<double>()(height_ + 0.0) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::string VXSize::description() const {
  return "<VXSize: width " + std::to_string(width_) + ", height " + std::to_string(height_) + ">";
}
