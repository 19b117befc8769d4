#include "Foundation/NSAttributedString.h"

#include "Foundation/NSMutableDictionary.h"
#include "Runtime/ClassDeclaration.h"

NSAttributedString::NSAttributedString(std::string string, Ref<NSDictionary> attributes)
    : string_(std::move(string)),
      attributes_(attributes ? std::move(attributes) : Ref<NSDictionary>(NSMutableDictionary::dictionary())) {}

void NSAttributedString::declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d) {
  d.method("string", &NSAttributedString::string);
}
