/*
 * Declares the video view's runtime face. It declares the typed view entry and the player's ready
 * callback, then the described methods after the superclass's entries. The archive's described
 * setters and getters are found here by their builder names.
 */
#include "Platform/VideoPlayer/VideoPlayerView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

void VXYouTubePlayerView::declareRuntimeFace(VXClassDeclaration<VXYouTubePlayerView>& d) {
  using Y = VXYouTubePlayerView;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  // The player view calls this selector as its delegate, because emptyUIViewWithFrame sets the
  // model as delegate. It is the only way playerViewDidBecomeReady is reached.
  d.method("playerViewDidBecomeReady:", &Y::playerViewDidBecomeReady);

  // The described methods: the view's, then the video view's.
  d.listsSuperclassEntriesFirst();
  d.method("playYouTubeVideo", &Y::playYouTubeVideo).listed("method_playYouTubeVideo");
  d.method("pauseYouTubeVideo", &Y::pauseYouTubeVideo).listed("method_pauseYouTubeVideo");
  d.method("stopYouTubeVideo", &Y::stopYouTubeVideo).listed("method_stopYouTubeVideo");
  // The id getter and setter are described with a nullable text, so none can be read and passed.
  // The switches are only listed with a title.
  d.method("youtubeVideoId", &Y::youtubeVideoId)
      .described("method_getYoutubeVideoId", {}, A::nullableNSString("YouTube Video ID"));
  d.method("autoplay", &Y::autoplay).listed("method_getAutoplay", {}, "Autoplay");
  d.method("showVideoPlayerControls", &Y::showVideoPlayerControls)
      .listed("method_getShowVideoPlayerControls", {}, "Show Video Player Controls");
  d.method("showYouTubeLogo", &Y::showYouTubeLogo).listed("method_getShowYouTubeLogo", {}, "Show YouTube Logo");
  // The archive calls this builder to store "youtubeVideoId", so reading a text from JSON loads
  // the video at once.
  d.method("setYoutubeVideoId:", &Y::setYoutubeVideoId)
      .described("method_setYoutubeVideoId", {A::nullableNSString("YouTube Video ID")});
  // These setters only store the switch. The archive reads the switches before the id, so that one
  // load already sees them.
  d.method("setAutoplay:", &Y::setAutoplay).listed("method_setAutoplay", {"Autoplay"});
  d.method("setShowVideoPlayerControls:", &Y::setShowVideoPlayerControls)
      .listed("method_setShowVideoPlayerControls", {"Show Video Player Controls"});
  d.method("setShowYouTubeLogo:", &Y::setShowYouTubeLogo).listed("method_setShowYouTubeLogo", {"Show YouTube Logo"});
}
