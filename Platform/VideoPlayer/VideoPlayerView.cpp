/*
 * Stands in for a video player that plays nothing. Each load, play, pause and stop is appended to
 * requests_ and moves state_ as a player would report it. A load also schedules a readiness
 * message to the delegate on the main queue. State requests answer later with the state as it was
 * when asked, and hostDumpState gathers it all for the host's dump.
 */
#include "Platform/VideoPlayer/VideoPlayerView.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace {

const char* stateName(VideoPlayerState state) {
  switch (state) {
    case VideoPlayerState::unstarted: return "unstarted";
    case VideoPlayerState::ended: return "ended";
    case VideoPlayerState::playing: return "playing";
    case VideoPlayerState::paused: return "paused";
    case VideoPlayerState::buffering: return "buffering";
    case VideoPlayerState::cued: return "cued";
    case VideoPlayerState::unknown: return "unknown";
  }
  return "unknown";
}

}  // namespace

void VideoPlayerView::loadWithVideoId(const std::string& videoId, const Ref<NSDictionary>& playerVars) {
  videoId_ = videoId;
  playerVars_ = playerVars;
  // A load always cues, whatever state the player was in.
  state_ = VideoPlayerState::cued;
  requests_.push_back("load " + videoId);
  // Each load bumps the counter, so a ready report still pending from an earlier load is dropped.
  // The weak reference drops it too when the view is gone.
  const unsigned load = ++loads_;
  WeakRef<VideoPlayerView> weakSelf = selfRef();
  DispatchQueue::main().async([weakSelf, load] {
    Ref<VideoPlayerView> player = weakSelf.lock();
    if (!player || player->loads_ != load) return;
    // The delegate is looked up when the block runs, not at load time.
    id delegate = player->delegate();
    if (delegate && delegate->respondsToSelector("playerViewDidBecomeReady:"))
      objc::send<void>(delegate, "playerViewDidBecomeReady:", id(player));
  });
}

void VideoPlayerView::playVideo() {
  requests_.push_back("play");
  // A play before any load is recorded but leaves the state alone.
  if (videoId_) state_ = VideoPlayerState::playing;
}

void VideoPlayerView::pauseVideo() {
  requests_.push_back("pause");
  // Pause changes the state only while playing; from cued or unstarted it is just recorded.
  if (state_ == VideoPlayerState::playing) state_ = VideoPlayerState::paused;
}

void VideoPlayerView::stopVideo() {
  requests_.push_back("stop");
  // Only a loaded player returns to unstarted.
  if (videoId_) state_ = VideoPlayerState::unstarted;
}

void VideoPlayerView::playerState(StateCompletion completion) const {
  // The state is captured now, so a change made before the block runs is not seen. The error is
  // always null.
  DispatchQueue::main().async([completion = std::move(completion), state = state_] { completion(state, nullptr); });
}

Ref<NSDictionary> VideoPlayerView::hostDumpState() const {
  auto dump = NSMutableDictionary::dictionary();
  if (videoId_) dump->setObject(NSString::stringWithUTF8String(*videoId_), "videoId");
  if (playerVars_) dump->setObject(playerVars_, "playerVars");
  dump->setObject(NSString::stringWithUTF8String(stateName(state_)), "state");
  std::vector<id> requests;
  for (const std::string& request : requests_) requests.push_back(NSString::stringWithUTF8String(request));
  dump->setObject(NSArray::arrayWithObjects(std::move(requests)), "requests");
  return dump;
}

void VideoPlayerView::declareRuntimeFace(objc::ClassDeclaration<VideoPlayerView>& d) {
  using V = VideoPlayerView;
  d.method("playVideo", &V::playVideo);
  d.method("pauseVideo", &V::pauseVideo);
  d.method("stopVideo", &V::stopVideo);
  d.method("videoId", &V::videoId);
  // The runtime's playerState reads the state directly through state(), not through the completion
  // form.
  d.method("playerState", &V::state);
  d.method("hostDumpState", &V::hostDumpState);
}
