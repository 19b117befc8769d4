#pragma once
// The runtime protocol "AvailableMethodsProtocol" of classes that offer
// described methods: the class message "availableMethods" answers an NSArray
// of VXMethod entries, built afresh on every call.
#include <functional>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class VXMethod;

class AvailableMethodsProtocol {
 public:
  using List = std::vector<Ref<VXMethod>>;
  /// Builds the list for the class that was asked (a subclass asking through
  /// an inherited "availableMethods" passes itself, so that inherited entries
  /// can name it).
  using Builder = std::function<List(ObjCClass* askedClass)>;

  static ObjCProtocol* protocol();
  /// Makes `cls` adopt the protocol and answer "availableMethods" with `builder`.
  static void adopt(ObjCClass* cls, Builder builder);
  /// Whether `cls` (or a superclass) adopts the protocol.
  static bool conforms(const ObjCClass* cls);
  /// The list a class answers to "availableMethods"; the class must conform.
  static List availableMethods(ObjCClass* cls);
};
