#include "Foundation/NSString.h"
#include "Models/Values/NSNull+VXFCore.h"

Ref<NSMutableDictionary> NSNullVXFCore::jsonDictionary() {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSString::stringWithUTF8String("NSNull"), "class");
  return dictionary;
}
