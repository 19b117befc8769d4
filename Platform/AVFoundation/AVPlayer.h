#pragma once
// The stand-in of the media player: it plays nothing, and records what it
// would play. A player has its URL and a rate (0 paused, 1 playing at
// normal speed); `play` sets the rate to 1, `pause` to 0. The host's dump
// lists the players alive under "players".
#include <vector>

#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCClass.h"

class AVPlayer : public NSObject {
  VX_OBJECT(AVPlayer, NSObject)
 public:
  AVPlayer() = default;
  /// Answers the receiver.
  Ref<AVPlayer> initWithURL(Ref<NSURL> url);
  static Ref<AVPlayer> playerWithURL(Ref<NSURL> url);

  const Ref<NSURL>& url() const { return url_; }
  void play() { rate_ = 1; }
  void pause() { rate_ = 0; }
  float rate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

  /// The players alive, oldest first.
  static std::vector<Ref<AVPlayer>> livePlayers();

  static void declareRuntimeFace(objc::ClassDeclaration<AVPlayer>& d);

 private:
  Ref<NSURL> url_;
  float rate_ = 0;
};
