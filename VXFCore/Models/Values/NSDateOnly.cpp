#include "VXFCore/Models/Values/NSDateOnly.h"

#include "Platform/Runtime/ClassDeclaration.h"

void NSDateOnly::declareRuntimeFace(objc::ClassDeclaration<NSDateOnly>& d) {
  d.method("init", &NSDateOnly::selfRef);
  d.readsNoArchives();
  // A date is made with its time: the receiver gives way to a new date.
  d.method(
      "initWithTimeIntervalSinceReferenceDate:",
      +[](NSDateOnly*, double seconds) { return std::make_shared<NSDateOnly>(seconds); });
}
