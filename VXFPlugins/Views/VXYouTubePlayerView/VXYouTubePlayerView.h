#pragma once
// The model of a video view: it keeps a video id and three switches, loads
// the video into its player view (VideoPlayerView) whenever the id is
// stored, starts it once the player is ready (while the current
// application runs and autoplay is on), and stops it when its application
// stops.
//
// Only ids made of letters, digits, "_" and "-" are loaded: any other text
// is kept (and archived) but not handed to the player, with a log line.
//
// Runtime: "VXFPlugins.VXYouTubePlayerView"; its face is declared in
// VXYouTubePlayerView+Methods.cpp and listed in docs/runtime-faces.md, the
// archive ("autoplay", "showVideoPlayerControls", "showYouTubeLogo",
// "youtubeVideoId") in VXYouTubePlayerView+Archive.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNotificationCenter;
class VideoPlayerView;

class VXYouTubePlayerView;
extern template class VXTypedView<VXYouTubePlayerView, VideoPlayerView, VXView>;

class VXYouTubePlayerView : public VXTypedView<VXYouTubePlayerView, VideoPlayerView, VXView> {
  VX_OBJECT_NAMED(VXYouTubePlayerView, VXView, "VXFPlugins.VXYouTubePlayerView")
 public:
  /// Whether the id may be loaded: letters, digits, "_" and "-" only.
  static bool isAcceptableVideoId(std::string_view videoId);

  VXYouTubePlayerView() = default;  // not initialised yet: use an initialiser
  /// Stops following the application's stop.
  ~VXYouTubePlayerView() override;

  // Each starts with no id, autoplay on and both display switches off, and
  // ends by following the application's stop.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The view keys, then "autoplay", "showVideoPlayerControls" and
  /// "showYouTubeLogo" (each when a number) and "youtubeVideoId" (when a
  /// text, which loads it), through the described setters.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys, the three switches and the id (when there is one),
  /// from the described getters.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A new player view with the frame, whose delegate is this model.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;
  /// The UIKit view, which must be a VideoPlayerView.
  Ref<VideoPlayerView> playerView() const { return typedUIView(); }

  const std::optional<std::string>& youtubeVideoId() const { return youtubeVideoId_; }
  /// Stores the id (none too) and loads it.
  void setYoutubeVideoId(const std::optional<std::string>& videoId);
  // The switches apply at the next load (autoplay at the next ready report).
  bool autoplay() const { return autoplay_; }
  void setAutoplay(bool autoplay) { autoplay_ = autoplay; }
  bool showVideoPlayerControls() const { return showVideoPlayerControls_; }
  void setShowVideoPlayerControls(bool show) { showVideoPlayerControls_ = show; }
  bool showYouTubeLogo() const { return showYouTubeLogo_; }
  void setShowYouTubeLogo(bool show) { showYouTubeLogo_ = show; }

  void playYouTubeVideo();
  /// While the current application runs, autoplay goes off first.
  void pauseYouTubeVideo();
  void stopYouTubeVideo();
  /// The player's ready report: a cued video plays while the current
  /// application runs and autoplay is on.
  void playerViewDidBecomeReady(const Ref<VideoPlayerView>& playerView);

  static void declareRuntimeFace(VXClassDeclaration<VXYouTubePlayerView>& d);

 private:
  void resetOwnFields();
  /// Loads the stored id with the player variables of the switches.
  void loadVideo();
  void addApplicationDidStopObserver();

  std::optional<std::string> youtubeVideoId_;
  bool autoplay_ = true;
  bool showVideoPlayerControls_ = false;
  bool showYouTubeLogo_ = false;
  id stopObservation_;
  WeakRef<NSNotificationCenter> stopObservationCenter_;
};
