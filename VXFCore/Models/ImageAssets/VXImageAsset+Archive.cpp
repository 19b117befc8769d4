/*
 * Reads an image asset's required "source" before the common object envelope, and writes the
 * envelope followed by "source" as its integer value.
 */
#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"

id VXImageAsset::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Drops any kept image so that a re-read asset loads its file afresh.
  image_ = nullptr;
  const auto raw = jsonDictionary ? JSONRead::integer(*jsonDictionary, "source") : std::nullopt;
  // A missing or non-integer "source", or an integer outside the known values such as 0 or 6,
  // leaves `source` empty and ends in fatalError.
  const auto source = raw ? sourceFromRawValue(*raw) : std::nullopt;
  if (!source) {
    auto value = jsonDictionary ? jsonDictionary->objectForKey("source") : nullptr;
    fatalError("VXImageAsset JSON with an invalid \"source\": " + (value ? value->description() : "none"));
  }
  source_ = *source;
  // The envelope is read only after the source has been validated.
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXImageAsset::jsonDictionary() const {
  auto json = VXObject::jsonDictionary();
  json->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(source_)), "source");
  return json;
}
