/*
 * Implements the checked list operations. Each index-taking call logs an index outside the list
 * and then either does nothing, returns no object, or, for insertion, clamps the index. Removal
 * and containment compare by identity when every element is an archived object, and by equality
 * otherwise.
 */
#include "VXFCore/Models/Values/NSMutableArray+VXFCore.h"

#include <algorithm>

#include "Platform/Foundation/NSNull.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "logging/Log.h"

namespace {

/// Whether the index lies inside the list; logs it when it does not.
bool isInside(const NSArray& list, NSInteger index, const char* operation) {
  // The `index >= 0` test comes first, so a negative index is never cast to a huge size_t.
  if (index >= 0 && static_cast<size_t>(index) < list.count()) return true;
  VXFLog::log()->error(std::string("List index ") + std::to_string(index) + " is outside a list of " +
                       std::to_string(list.count()) + " objects in " + operation);
  return false;
}

}  // namespace

void NSMutableArrayVXFCore::insertObject(NSMutableArray& list, id object, NSInteger index) {
  auto count = static_cast<NSInteger>(list.count());
  // An insertion index may equal the count, which appends, so only values past the count or below
  // zero are logged.
  if (index < 0 || index > count)
    VXFLog::log()->error("List index " + std::to_string(index) + " is outside a list of " + std::to_string(count) +
                         " objects in insertObject:at:");
  // With 3 elements, index 7 is logged and clamped to 3 (appended), and index -2 is clamped to 0.
  list.insertObject(std::move(object), static_cast<size_t>(std::clamp<NSInteger>(index, 0, count)));
}

id NSMutableArrayVXFCore::objectAtIndex(const NSMutableArray& list, NSInteger index) {
  return isInside(list, index, "objectAtIndex:") ? list.objectAtIndex(static_cast<size_t>(index)) : nullptr;
}

void NSMutableArrayVXFCore::replaceObjectAtIndex(NSMutableArray& list, NSInteger index, id object) {
  if (!isInside(list, index, "replaceObjectAtIndex:withObject:")) return;
  // An absent object becomes the null object, so the list never stores a null element.
  list.replaceObjectAtIndex(static_cast<size_t>(index), object ? std::move(object) : NSNull::null());
}

void NSMutableArrayVXFCore::removeObjectAtIndex(NSMutableArray& list, NSInteger index) {
  if (isInside(list, index, "removeObjectAtIndex:")) list.removeObjectAtIndex(static_cast<size_t>(index));
}

void NSMutableArrayVXFCore::removeLastObject(NSMutableArray& list) {
  if (!list.empty()) list.removeLastObject();
}

NSInteger NSMutableArrayVXFCore::indexOfObject(const NSArray& list, const id& object) {
  // An absent object is never searched for; it maps straight to NotFound.
  size_t index = object ? list.indexOfObject(object) : NSArray::NotFound;
  return index == NSArray::NotFound ? NotFound : static_cast<NSInteger>(index);
}

bool NSMutableArrayVXFCore::isListOfArchivedObjects(const NSArray& list) {
  // Every element is dereferenced here, which relies on the list never holding an absent element.
  // An empty list counts as archived.
  return std::all_of(list.begin(), list.end(),
                     [](const id& element) { return element->isKindOfClass(VXObject::staticClass()); });
}

void NSMutableArrayVXFCore::customRemoveObject(NSMutableArray& list, const id& object) {
  if (!object) return;
  if (!isListOfArchivedObjects(list)) {
    // For ordinary lists the array's own removeObject removes every equal element.
    list.removeObject(object);
    return;
  }
  // For archived objects, only the first element that is this very object (pointer identity) is
  // removed, even if others compare equal.
  auto found = std::find(list.begin(), list.end(), object);
  if (found != list.end()) list.removeObjectAtIndex(static_cast<size_t>(found - list.begin()));
}

bool NSMutableArrayVXFCore::customContains(const NSArray& list, const id& object) {
  if (!object) return false;
  if (!isListOfArchivedObjects(list)) return list.containsObject(object);
  return std::find(list.begin(), list.end(), object) != list.end();
}
