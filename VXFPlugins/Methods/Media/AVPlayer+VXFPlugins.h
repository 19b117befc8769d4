#pragma once
// The media player for user functions: a player made for a URL, played,
// paused and its rate read and set.
#include "Platform/AVFoundation/AVPlayer.h"

template <class T> class VXClassDeclaration;

struct AVPlayerVXFPlugins {
  static Ref<AVPlayer> classInitWithUrl(Ref<NSURL> url);
  /// Whether the rate is not 0 (answered, not listed).
  static bool isPlaying(AVPlayer* player) { return player->rate() != 0; }

  static void declareRuntimeFace(VXClassDeclaration<AVPlayer>& d);
};
