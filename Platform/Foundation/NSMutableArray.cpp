/*
 * Changes the inherited object vector in place. Each changer first checks its argument with
 * requireObject or requireIndex, which throw before the vector is touched, so a call that throws
 * leaves the array as it was.
 */
#include "Platform/Foundation/NSMutableArray.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"

void NSMutableArray::addObject(id object) {
  requireObject(object, "addObject:");
  objects_.push_back(std::move(object));
}

void NSMutableArray::insertObject(id object, size_t index) {
  requireObject(object, "insertObject:atIndex:");
  // The bound is count + 1 because inserting at count appends; e.g. with 3 objects, index 3 passes
  // and index 4 throws.
  requireIndex(index, objects_.size() + 1, "insertObject:atIndex:");
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

void NSMutableArray::replaceObjectAtIndex(size_t index, id object) {
  requireObject(object, "replaceObjectAtIndex:withObject:");
  requireIndex(index, objects_.size(), "replaceObjectAtIndex:withObject:");
  objects_[index] = std::move(object);
}

void NSMutableArray::removeObjectAtIndex(size_t index) {
  requireIndex(index, objects_.size(), "removeObjectAtIndex:");
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
}

void NSMutableArray::removeLastObject() {
  // Checking index 0 against the count makes an empty array throw rather than call pop_back on an
  // empty vector.
  requireIndex(0, objects_.size(), "removeLastObject");
  objects_.pop_back();
}

void NSMutableArray::removeObject(id object) {
  if (!object) return;
  // Identity is tested before isEqual, so the very object passed is removed without an equality
  // call.
  std::erase_if(objects_, [&](const id& element) { return element == object || element->isEqual(object.get()); });
}

void NSMutableArray::declareRuntimeFace(objc::ClassDeclaration<NSMutableArray>& d) {
  d.method("addObject:", &NSMutableArray::addObject);
  // These lambdas take NSUInteger indexes and reorder the arguments to fit the member functions'
  // parameter order.
  d.method(
      "insertObject:atIndex:", +[](NSMutableArray* self, id object, NSUInteger i) { self->insertObject(object, i); });
  d.method(
      "replaceObjectAtIndex:withObject:",
      +[](NSMutableArray* self, NSUInteger i, id object) { self->replaceObjectAtIndex(i, object); });
  d.method(
      "removeObjectAtIndex:", +[](NSMutableArray* self, NSUInteger i) { self->removeObjectAtIndex(i); });
  d.method("removeLastObject", &NSMutableArray::removeLastObject);
  d.method("removeAllObjects", &NSMutableArray::removeAllObjects);
}
