#pragma once
// The answer of a callable function: its result as objects (JSON objects
// as dictionaries, arrays as arrays, nulls inside as NSNull). `data` is
// none when the function's result is null (no data), so "no data" and an
// empty dictionary stay apart.
//
// Runtime: "FIRHTTPSCallableResult" (data).
#include "Platform/Runtime/ObjCClass.h"

class FIRHTTPSCallableResult : public NSObject {
  VX_OBJECT(FIRHTTPSCallableResult, NSObject)
 public:
  static Ref<FIRHTTPSCallableResult> withData(id data);

  const id& data() const { return data_; }

  static void declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallableResult>& d);

 private:
  id data_;
};
