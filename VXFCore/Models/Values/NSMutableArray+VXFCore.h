#pragma once
// Lists as user functions build and change them: the operations the core
// adds to the platform's mutable array, and the described methods through
// which user functions call them and the array's own methods.
//
// Indexes come from user functions, so every index is checked: reading past
// the end gives no object, changing past the end changes nothing, and an
// insertion index is brought within 0...count. Each such index is logged.
#include "Platform/Foundation/NSMutableArray.h"

template <class T> class VXClassDeclaration;

struct NSMutableArrayVXFCore {
  /// The index indexOfObject: gives when no element is equal.
  static constexpr NSInteger NotFound = 9223372036854775807;

  static Ref<NSMutableArray> createEmptyList() { return NSMutableArray::array(); }

  /// Inserts before the index; the count appends, as does an index past it
  /// (a negative index inserts at the start).
  static void insertObject(NSMutableArray& list, id object, NSInteger index);
  /// None for an index outside the list.
  static id objectAtIndex(const NSMutableArray& list, NSInteger index);
  /// Replaces the element; no object stores the null object (a list never
  /// holds an absent object). Nothing changes for an index outside the list.
  static void replaceObjectAtIndex(NSMutableArray& list, NSInteger index, id object);
  static void removeObjectAtIndex(NSMutableArray& list, NSInteger index);
  /// Nothing happens to an empty list.
  static void removeLastObject(NSMutableArray& list);
  /// The first index of an element equal to the object, or NotFound.
  static NSInteger indexOfObject(const NSArray& list, const id& object);

  /// Whether every element is an archived object (true for an empty list).
  static bool isListOfArchivedObjects(const NSArray& list);
  /// In a list of archived objects, removes the one element that is the
  /// very object given; otherwise removes every element equal to it.
  static void customRemoveObject(NSMutableArray& list, const id& object);
  /// In a list of archived objects, whether the very object is an element;
  /// otherwise whether an equal element is.
  static bool customContains(const NSArray& list, const id& object);

  /// The operations as list selectors, and their described methods.
  static void declareRuntimeFace(VXClassDeclaration<NSMutableArray>& d);
};
