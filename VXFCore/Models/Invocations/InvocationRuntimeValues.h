#pragma once
// What the runtime faces of the interpreter's classes share where a face
// differs from the C++ member it calls: lists of searched functions that
// grow, handed out with their holes filled.
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"

namespace InvocationRuntimeValues {

/// A list as the runtime hands it out; a missing value travels as NSNull.
template <class T> Ref<NSArray> listWithNulls(const std::vector<Ref<T>>& values) {
  std::vector<id> objects;
  objects.reserve(values.size());
  for (const auto& value : values) objects.push_back(value ? id(value) : id(NSNull::null()));
  return NSArray::arrayWithObjects(std::move(objects));
}

/// What a walk for method invocations finds, for the messages that take the
/// caller's list of searched functions (unique ids as texts): that list
/// grows with the functions the walk searches.
template <class Walk> Ref<NSArray> nestedWithSearched(const Ref<NSMutableArray>& searched, Walk walk) {
  std::vector<std::string> searchedFunctions;
  if (searched)
    for (const id& uniqueId : *searched)
      if (auto text = cast<NSString>(uniqueId)) searchedFunctions.push_back(text->UTF8String());
  size_t known = searchedFunctions.size();
  auto found = walk(searchedFunctions);
  if (searched)
    for (size_t i = known; i < searchedFunctions.size(); ++i)
      searched->addObject(NSString::stringWithUTF8String(searchedFunctions[i]));
  return listWithNulls(found);
}

}  // namespace InvocationRuntimeValues
