#pragma once
// An array that changes in place. Every holder of the reference sees the
// changes. None cannot be stored; indexes past the end throw NSRangeException.
#include "Platform/Foundation/NSArray.h"

class NSMutableArray : public NSArray {
  VX_OBJECT(NSMutableArray, NSArray)
 public:
  NSMutableArray() = default;
  explicit NSMutableArray(std::vector<id> objects) : NSArray(std::move(objects)) {}
  static Ref<NSMutableArray> array() { return std::make_shared<NSMutableArray>(); }

  void addObject(id object);
  /// Inserts before `index`; index == count appends.
  void insertObject(id object, size_t index);
  void replaceObjectAtIndex(size_t index, id object);
  void removeObjectAtIndex(size_t index);
  /// Removes the last object; an empty array throws NSRangeException.
  void removeLastObject();
  /// Removes every object equal to `object` (taken by value: it may be one
  /// of the elements).
  void removeObject(id object);
  void removeAllObjects() { objects_.clear(); }

  /// The selectors that change a list; indexes cross as NSUInteger.
  static void declareRuntimeFace(objc::ClassDeclaration<NSMutableArray>& d);
};
