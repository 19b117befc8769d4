#pragma once
// A video player view for videos named by id. The headless toolkit plays
// no video: the view records what it was asked (the video and player
// variables it loaded, every play, pause and stop) and keeps the player's
// state as a real player would report it, for the host's dump and tests.
//
// A load cues the video and, on the next turn of the main queue, tells the
// delegate that the player is ready ("playerViewDidBecomeReady:", sent when
// the delegate answers it). The state is asked for with a block that gets
// it, also on the main queue.
//
// States, numbered as the player reports them: 0 unstarted, 1 ended,
// 2 playing, 3 paused, 4 buffering, 5 cued, 6 unknown.
//
// Runtime: "VideoPlayerView" (a UIView) with playVideo, pauseVideo,
// stopVideo, videoId, playerState and hostDumpState.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIView.h"

class NSDictionary;
class NSError;

enum class VideoPlayerState : NSInteger {
  unstarted = 0,
  ended = 1,
  playing = 2,
  paused = 3,
  buffering = 4,
  cued = 5,
  unknown = 6,
};
VX_RUNTIME_ENUM_RANGE(VideoPlayerState, 0, 6);

class VideoPlayerView : public UIView {
  VX_OBJECT(VideoPlayerView, UIView)
 public:
  /// Held weakly.
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// Cues the video with the player variables (text keys, integer values).
  void loadWithVideoId(const std::string& videoId, const Ref<NSDictionary>& playerVars);
  void playVideo();
  void pauseVideo();
  void stopVideo();

  /// Answers the state (and no error) on the main queue.
  using StateCompletion = std::function<void(VideoPlayerState state, const Ref<NSError>& error)>;
  void playerState(StateCompletion completion) const;
  VideoPlayerState state() const { return state_; }

  /// The id and variables of the last load; none before one.
  const std::optional<std::string>& videoId() const { return videoId_; }
  const Ref<NSDictionary>& playerVars() const { return playerVars_; }
  /// Every request in order: "load ID", "play", "pause", "stop".
  const std::vector<std::string>& requests() const { return requests_; }
  /// {"videoId", "playerVars", "state" (its name), "requests"}.
  Ref<NSDictionary> hostDumpState() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VideoPlayerView>& d);

 private:
  WeakRef<NSObject> delegate_;
  std::optional<std::string> videoId_;
  Ref<NSDictionary> playerVars_;
  VideoPlayerState state_ = VideoPlayerState::unstarted;
  std::vector<std::string> requests_;
  unsigned loads_ = 0;  // a ready report is only for the latest load
};
