/*
 * Archives the banner's own three keys after the view's keys. The reader puts them straight into
 * the fields and shows the placeholder text once. It never calls setAdSize, so the frame is not
 * resized.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"

id VXGADBannerView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Clears the fields first, so optional keys missing from the archive leave them empty.
  resetOwnFields();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const RequiredJSONValue required(json, "The ad banner " + uniqueId());
  // An "adSize" that is missing, not a text or not one of the three raw values is refused.
  adSize_ = required.enumCase(adSizeFromRawValue(required.text("adSize")), "adSize",
                              "\"normal\", \"mediumRectangle\" or \"large\"");
  customTargetingString_ = JSONRead::optionalText(json, "customTargetingString");
  adUnitID_ = JSONRead::optionalText(json, "adUnitID");
  updatePlaceholderText();
  return self();
}

Ref<NSMutableDictionary> VXGADBannerView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  // The size is always written, and the two texts only when present.
  json->setObject(NSString::stringWithUTF8String(rawValue(adSize_)), "adSize");
  if (customTargetingString_)
    json->setObject(NSString::stringWithUTF8String(*customTargetingString_), "customTargetingString");
  if (adUnitID_) json->setObject(NSString::stringWithUTF8String(*adUnitID_), "adUnitID");
  return json;
}
