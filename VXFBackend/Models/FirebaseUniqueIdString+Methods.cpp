/*
 * Registers getIdFrom: as a runtime class method that takes a non-null text and returns a record
 * id, displayed as "Create Record Id from Text".
 */
#include "VXFBackend/Models/FirebaseUniqueIdString.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void FirebaseUniqueIdString::declareRuntimeFace(VXClassDeclaration<FirebaseUniqueIdString>& d) {
  using A = VXMethodArgument;
  d.classMethod("getIdFrom:", &FirebaseUniqueIdString::getIdFrom)
      .described("method_firebaseUniqueIdStringFromString", {A::notNullNSStringClass()},
                 A::notNullClassMethodArgument(FirebaseUniqueIdString::staticClass()))
      .displayed("Create Record Id from Text");
}
