#pragma once
// What the core adds to the null object: its archive form and the
// described method that gives it to user functions.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"

template <class T> class VXClassDeclaration;

struct NSNullVXFCore {
  /// The shared null object; every way of making one answers it.
  static const Ref<NSNull>& nullObject() { return NSNull::null(); }

  /// {"class": "NSNull"}.
  static Ref<NSMutableDictionary> jsonDictionary();
  /// The null object; the dictionary is not read.
  static const Ref<NSNull>& nullWithJSONDictionary(const Ref<NSDictionary>&) { return nullObject(); }

  /// The archive form and the described method "nullObject".
  static void declareRuntimeFace(VXClassDeclaration<NSNull>& d);
};
