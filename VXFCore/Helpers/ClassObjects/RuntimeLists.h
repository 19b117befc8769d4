#pragma once
// Lists crossing the runtime boundary: a C++ list of objects or texts
// handed out as an NSArray, and an NSArray from a runtime caller taken as a
// C++ list of one class.
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"

template <class T> Ref<NSArray> objectArray(const std::vector<Ref<T>>& objects) {
  return NSArray::arrayWithObjects(std::vector<id>(objects.begin(), objects.end()));
}

/// Texts (any container of std::string) as text objects, in their order.
template <class Texts> Ref<NSArray> textArray(const Texts& texts) {
  std::vector<id> objects;
  objects.reserve(texts.size());
  for (const std::string& text : texts) objects.push_back(NSString::stringWithUTF8String(text));
  return NSArray::arrayWithObjects(std::move(objects));
}

/// The elements of a runtime list, each of class T (none gives an empty
/// list). An element of another class is refused with an
/// NSInvalidArgumentException naming `selector`.
template <class T> std::vector<Ref<T>> elementsOf(const Ref<NSArray>& list, const char* selector) {
  std::vector<Ref<T>> elements;
  if (!list) return elements;
  elements.reserve(list->count());
  for (const id& element : *list) {
    auto object = cast<T>(element);
    if (!object)
      throw NSException(NSException::InvalidArgument,
                        std::string(selector) + " takes a list of " + T::staticClass()->name());
    elements.push_back(std::move(object));
  }
  return elements;
}
