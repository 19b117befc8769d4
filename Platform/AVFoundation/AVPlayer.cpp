/*
 * Registers each initialized player by weak reference, so livePlayers can list the players still
 * alive in the order they were initialized without keeping any of them alive.
 */
#include "Platform/AVFoundation/AVPlayer.h"

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

std::vector<WeakRef<AVPlayer>>& players() {
  static std::vector<WeakRef<AVPlayer>> players;
  // Expired entries are dropped on every access, so the list does not grow with dead players.
  std::erase_if(players, [](const WeakRef<AVPlayer>& player) { return player.expired(); });
  return players;
}

}  // namespace

Ref<AVPlayer> AVPlayer::initWithURL(Ref<NSURL> url) {
  url_ = std::move(url);
  auto me = selfAs<AVPlayer>();
  // The push is unconditional, so a player initialized twice is listed twice.
  players().push_back(me);
  return me;
}

Ref<AVPlayer> AVPlayer::playerWithURL(Ref<NSURL> url) {
  return std::make_shared<AVPlayer>()->initWithURL(std::move(url));
}

std::vector<Ref<AVPlayer>> AVPlayer::livePlayers() {
  std::vector<Ref<AVPlayer>> live;
  for (const auto& player : players())
    if (auto alive = player.lock()) live.push_back(std::move(alive));
  return live;
}

void AVPlayer::declareRuntimeFace(objc::ClassDeclaration<AVPlayer>& d) {
  d.method("initWithURL:", &AVPlayer::initWithURL);
  d.classMethod("playerWithURL:", &AVPlayer::playerWithURL);
  d.method("play", &AVPlayer::play);
  d.method("pause", &AVPlayer::pause);
  d.property("rate", &AVPlayer::rate, &AVPlayer::setRate);
}
