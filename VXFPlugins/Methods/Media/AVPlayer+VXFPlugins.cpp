/*
 * Exposes AVPlayer to user functions. A class method builds a player for a URL. The play, pause,
 * rate and setRate: selectors are described with their argument and return kinds, and isPlaying is
 * registered and described but kept unlisted.
 */
#include "VXFPlugins/Methods/Media/AVPlayer+VXFPlugins.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

Ref<AVPlayer> AVPlayerVXFPlugins::classInitWithUrl(Ref<NSURL> url) { return AVPlayer::playerWithURL(std::move(url)); }

void AVPlayerVXFPlugins::declareRuntimeFace(VXClassDeclaration<AVPlayer>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  // The player class is the return kind of the initialiser's description, so its result is typed
  // as a player, not a generic object.
  ObjCClass* player = AVPlayer::staticClass();
  d.classMethod("classInitWithUrl:", &AVPlayerVXFPlugins::classInitWithUrl)
      .described("method_classInitWithUrl", {A::notNullClass(NSURL::staticClass(), "URL")},
                 A::notNullClassMethodArgument(player));
  d.described("method_play", "play");
  d.described("method_pause", "pause");
  d.described("method_setRate", "setRate:", {A::notNullFloat("rate")});
  d.described("method_rate", "rate", {}, A::notNullFloat());
  d.method("isPlaying", &AVPlayerVXFPlugins::isPlaying).described("method_isPlaying", {}, A::notNullBool()).unlisted();
}
