#pragma once
// What the core adds to the null object: its archive form and the one
// described method that gives it to user functions.
#include <vector>

#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNull.h"

class VXMethod;

struct NSNullVXFCore {
  /// The shared null object; every way of making one answers it.
  static const Ref<NSNull>& nullObject() { return NSNull::null(); }

  /// {"class": "NSNull"}.
  static Ref<NSMutableDictionary> jsonDictionary();
  /// The null object; the dictionary is not read.
  static const Ref<NSNull>& nullWithJSONDictionary(const Ref<NSDictionary>&) { return nullObject(); }

  // Described methods.
  static std::vector<Ref<VXMethod>> availableMethods();
  static Ref<VXMethod> method_null();
};
