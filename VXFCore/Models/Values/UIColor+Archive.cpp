/*
 * Reads and writes the colour archive dictionary: reading looks only at "HEXA", and writing adds
 * the "class" tag next to the hexaText form.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/HexColorCodec.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

Ref<UIColor> UIColorVXFCore::colorWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary, or a "HEXA" value that is not text, gives no colour instead of failing.
  const std::string* hexa = jsonDictionary ? JSONRead::text(*jsonDictionary, "HEXA") : nullptr;
  return hexa ? HexColorCodec::colorFromHex(*hexa) : nullptr;
}

Ref<NSMutableDictionary> UIColorVXFCore::jsonDictionary(const UIColor& color) {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSString::stringWithUTF8String("UIColor"), "class");
  dictionary->setObject(NSString::stringWithUTF8String(hexaText(color)), "HEXA");
  return dictionary;
}
