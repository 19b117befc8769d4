/*
 * Gives the runtime a timestamp placeholder: the one-entry dictionary {".sv": "timestamp"},
 * exposed as a class method.
 */
#include "Firebase/FIRServerValue.h"

#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "Runtime/ClassDeclaration.h"

Ref<NSDictionary> FIRServerValue::timestamp() {
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(".sv"), NSString::stringWithUTF8String("timestamp")}});
}

void FIRServerValue::declareRuntimeFace(objc::ClassDeclaration<FIRServerValue>& d) {
  d.classMethod("timestamp", &FIRServerValue::timestamp);
}
