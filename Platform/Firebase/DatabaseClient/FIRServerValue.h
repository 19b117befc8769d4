#pragma once
// Placeholders that a write replaces with a value of the server's.
//
// Runtime: "FIRServerValue" (class timestamp).
#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class FIRServerValue : public NSObject {
  VX_OBJECT(FIRServerValue, NSObject)
 public:
  /// {".sv": "timestamp"}: the time of the write, in milliseconds since
  /// 1970, the same for every placeholder of one write.
  static Ref<NSDictionary> timestamp();

  static void declareRuntimeFace(objc::ClassDeclaration<FIRServerValue>& d);
};
