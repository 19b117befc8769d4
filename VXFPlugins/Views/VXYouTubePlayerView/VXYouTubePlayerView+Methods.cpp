#include "Models/Invocations/VXClassDeclaration.h"
#include "VideoPlayer/VideoPlayerView.h"
#include "Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

void VXYouTubePlayerView::declareRuntimeFace(VXClassDeclaration<VXYouTubePlayerView>& d) {
  using Y = VXYouTubePlayerView;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.method("playerViewDidBecomeReady:", &Y::playerViewDidBecomeReady);

  // The described methods: the view's, then the video view's.
  d.listsSuperclassEntriesFirst();
  d.method("playYouTubeVideo", &Y::playYouTubeVideo).described("method_playYouTubeVideo");
  d.method("pauseYouTubeVideo", &Y::pauseYouTubeVideo).described("method_pauseYouTubeVideo");
  d.method("stopYouTubeVideo", &Y::stopYouTubeVideo).described("method_stopYouTubeVideo");
  d.method("youtubeVideoId", &Y::youtubeVideoId)
      .described("method_getYoutubeVideoId", {}, A::nullableNSString("YouTube Video ID"));
  d.method("autoplay", &Y::autoplay).described("method_getAutoplay", {}, A::notNullBool("Autoplay"));
  d.method("showVideoPlayerControls", &Y::showVideoPlayerControls)
      .described("method_getShowVideoPlayerControls", {}, A::notNullBool("Show Video Player Controls"));
  d.method("showYouTubeLogo", &Y::showYouTubeLogo)
      .described("method_getShowYouTubeLogo", {}, A::notNullBool("Show YouTube Logo"));
  d.method("setYoutubeVideoId:", &Y::setYoutubeVideoId)
      .described("method_setYoutubeVideoId", {A::nullableNSString("YouTube Video ID")});
  d.method("setAutoplay:", &Y::setAutoplay).described("method_setAutoplay", {A::notNullBool("Autoplay")});
  d.method("setShowVideoPlayerControls:", &Y::setShowVideoPlayerControls)
      .described("method_setShowVideoPlayerControls", {A::notNullBool("Show Video Player Controls")});
  d.method("setShowYouTubeLogo:", &Y::setShowYouTubeLogo)
      .described("method_setShowYouTubeLogo", {A::notNullBool("Show YouTube Logo")});
}
