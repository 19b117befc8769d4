#pragma once
// The type of a record id. A record id is a text (an NSString); this class
// is never made for a value: it names the type, as a variable's value class
// or a list's element class and in method descriptors, and offers the one
// described method that turns a text into a record id.
//
// Runtime: "FirebaseUniqueIdString".
#include <string>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;

class FirebaseUniqueIdString : public NSObject {
  VX_OBJECT(FirebaseUniqueIdString, NSObject)
 public:
  /// The text itself, now typed as a record id; an empty text is an empty id.
  static std::string getIdFrom(std::string text) { return text; }

  /// "getIdFrom:" on the class, described as "Create Record Id from Text".
  static void declareRuntimeFace(VXClassDeclaration<FirebaseUniqueIdString>& d);
};
