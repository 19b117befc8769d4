/*
 * Provides the server-timestamp placeholder as a one-entry dictionary and registers it as the
 * runtime class method timestamp.
 */
#include "Platform/Firebase/DatabaseClient/FIRServerValue.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<NSDictionary> FIRServerValue::timestamp() {
  // A new dictionary is made on each call, so callers can hold or change their copy without
  // affecting others.
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(".sv"), NSString::stringWithUTF8String("timestamp")}});
}

void FIRServerValue::declareRuntimeFace(objc::ClassDeclaration<FIRServerValue>& d) {
  d.classMethod("timestamp", &FIRServerValue::timestamp);
}
