/*
 * Implements the index path's behaviour over its vector of indexes: lookup by position, the
 * section and row accessors that require exactly two indexes, ordering by index, equality and
 * hashing, and the selector table for the runtime.
 */
#include "Platform/Foundation/NSIndexPath.h"

#include <algorithm>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

void requireTwoIndexes(const NSIndexPath& path) {
  // Any length but two throws, and the message carries the description, e.g. {length = 3, path = 0
  // - 1 - 2}.
  if (path.length() != 2)
    throw NSException(NSException::InternalInconsistency,
                      "index path " + path.description() + " does not hold exactly a section and a row");
}

}  // namespace

NSUInteger NSIndexPath::indexAtPosition(NSUInteger position) const {
  // Example: position 2 of {0, 3} is past the end and gives NSNotFound.
  return position < indexes_.size() ? indexes_[position] : NSNotFound;
}

NSInteger NSIndexPath::section() const {
  requireTwoIndexes(*this);
  // Cast back to signed, so a negative row or section stored by indexPathForRowInSection comes
  // back as the same negative value.
  return static_cast<NSInteger>(indexes_[0]);
}

NSInteger NSIndexPath::row() const {
  requireTwoIndexes(*this);
  return static_cast<NSInteger>(indexes_[1]);
}

NSComparisonResult NSIndexPath::compare(const Ref<NSIndexPath>& other) const {
  if (!other) throw NSException(NSException::InvalidArgument, "-[NSIndexPath compare:]: nil argument");
  // Example: {0, 3} against {0, 3, 1} is ascending, since the prefix comes first; {1} against {0,
  // 5} is descending.
  auto order = std::lexicographical_compare_three_way(indexes_.begin(), indexes_.end(), other->indexes_.begin(),
                                                      other->indexes_.end());
  return order < 0 ? NSOrderedAscending : order > 0 ? NSOrderedDescending : NSOrderedSame;
}

bool NSIndexPath::isEqual(const NSObject* other) const {
  auto path = dynamic_cast<const NSIndexPath*>(other);
  // A null other or an object that is not an index path gives false; subclasses pass the cast.
  return path && path->indexes_ == indexes_;
}

size_t NSIndexPath::hash() const {
  size_t value = indexes_.size();
  // Seeded with the length and mixing in each index in order, so paths with the same indexes in
  // another order usually hash apart.
  for (NSUInteger index : indexes_) value = value * 1000003 ^ std::hash<NSUInteger>()(index);
  return value;
}

std::string NSIndexPath::description() const {
  std::string text = "{length = " + std::to_string(indexes_.size()) + ", path = ";
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (i) text += " - ";
    text += std::to_string(indexes_[i]);
  }
  return text + "}";
}

void NSIndexPath::declareRuntimeFace(objc::ClassDeclaration<NSIndexPath>& d) {
  // Both class methods take the row or item first and the section second, as the selectors name
  // them, while the path stores the section first.
  d.classMethod("indexPathForRow:inSection:", &NSIndexPath::indexPathForRowInSection);
  d.classMethod("indexPathForItem:inSection:", &NSIndexPath::indexPathForItemInSection);
  d.method("section", &NSIndexPath::section);
  d.method("row", &NSIndexPath::row);
  d.method("item", &NSIndexPath::item);
  d.method("length", &NSIndexPath::length);
  d.method("indexAtPosition:", &NSIndexPath::indexAtPosition);
  d.method("compare:", &NSIndexPath::compare);
}
