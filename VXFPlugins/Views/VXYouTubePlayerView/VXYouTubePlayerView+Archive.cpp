#include <utility>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFPlugins/Views/Shared/DescribedSetter.h"
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

namespace {

struct Key {
  const char* key;
  const char* setter;
  const char* getter;
  bool isText;  // the id; the switches are numbers (a JSON boolean is one)
};
/// In the order they are read (the switches before the id that loads) and
/// written.
constexpr Key kKeys[] = {
    {"autoplay", "method_setAutoplay", "method_getAutoplay", false},
    {"showVideoPlayerControls", "method_setShowVideoPlayerControls", "method_getShowVideoPlayerControls", false},
    {"showYouTubeLogo", "method_setShowYouTubeLogo", "method_getShowYouTubeLogo", false},
    {"youtubeVideoId", "method_setYoutubeVideoId", "method_getYoutubeVideoId", true},
};

}  // namespace

id VXYouTubePlayerView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetOwnFields();
  VXView::initWithJSONDictionary(jsonDictionary);
  for (const Key& key : kKeys) {
    id value = jsonDictionary->objectForKey(key.key);
    // A key that is absent or of another kind keeps the initial value.
    if (key.isText ? cast<NSString>(value) != nullptr : cast<NSNumber>(value) != nullptr)
      DescribedSetter::invoke(*this, staticClass(), key.setter, std::move(value));
  }
  addApplicationDidStopObserver();
  return self();
}

Ref<NSMutableDictionary> VXYouTubePlayerView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  for (const Key& key : kKeys)
    if (id value = describedGetterValue(staticClass(), key.getter)) json->setObject(std::move(value), key.key);
  return json;
}
