/*
 * Builds the null object's archive form: a new mutable dictionary whose only entry, under "class",
 * is the text "NSNull".
 */
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Values/NSNull+VXFCore.h"

Ref<NSMutableDictionary> NSNullVXFCore::jsonDictionary() {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSString::stringWithUTF8String("NSNull"), "class");
  return dictionary;
}
