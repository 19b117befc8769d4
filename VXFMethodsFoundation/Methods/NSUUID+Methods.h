#pragma once
// New unique identifiers for user functions, as text.
#include <string>

#include "Platform/Foundation/NSUUID.h"

template <class T> class VXClassDeclaration;

struct NSUUIDVXFMethodsFoundation {
  /// The text of a new random UUID: 36 characters, upper-case hex digits
  /// in groups of 8-4-4-4-12 joined by "-".
  static std::string uuid();

  /// The described method, listed under "NSUUID".
  static void declareRuntimeFace(VXClassDeclaration<NSUUID>& d);
};
