/*
 * Implements the video view model: the id check, the initialisers, the player view, loading, the
 * playback calls, the ready callback and the application-stop observer. Each initialiser resets
 * the fields, runs the superclass initialiser and then subscribes to the stop notification. The
 * player view is created with this model as delegate, so its ready report starts a cued video when
 * autoplay_ is on. Pausing or stopping while the application runs clears autoplay_, and that is
 * what the ready callback reads. The observer token is made once and removed in the destructor.
 */
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

#include <algorithm>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/VideoPlayer/VideoPlayerView.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

namespace {

// Plain ASCII ranges: any other byte, including every byte of a multi-byte UTF-8 character, fails.
// For example, "ab_C-9" passes and "ab c" fails on the space.
bool isIdCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool VXYouTubePlayerView::isAcceptableVideoId(std::string_view videoId) {
  // all_of is true for an empty view, so "" counts as acceptable.
  return std::ranges::all_of(videoId, isIdCharacter);
}

VXYouTubePlayerView::~VXYouTubePlayerView() {
  // The centre may be gone already when the process ends.
  if (Ref<NSNotificationCenter> center = stopObservationCenter_.lock()) center->removeObserver(stopObservation_);
}

// Runs first in each initialiser, so a reused object starts from the defaults before the
// superclass sets up its view.
void VXYouTubePlayerView::resetOwnFields() {
  youtubeVideoId_.reset();
  autoplay_ = true;
  showVideoPlayerControls_ = false;
  showYouTubeLogo_ = false;
}

id VXYouTubePlayerView::initWithFrame(const CGRect& frame) {
  resetOwnFields();
  VXView::initWithFrame(frame);
  // The guard on stopObservation_ keeps a second initialiser call from subscribing twice.
  addApplicationDidStopObserver();
  return self();
}

id VXYouTubePlayerView::initWithView(const Ref<UIView>& view) {
  resetOwnFields();
  VXView::initWithView(view);
  addApplicationDidStopObserver();
  return self();
}

// The delegate set here is what routes playerViewDidBecomeReady to this model.
Ref<UIView> VXYouTubePlayerView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto player = UIView::viewWithFrame<VideoPlayerView>(frame);
  player->setDelegate(self());
  return player;
}

// Pairs with the extern template in the header, so the typed view's code is compiled in this file
// only.
template class VXTypedView<VXYouTubePlayerView, VideoPlayerView, VXView>;

// It loads even when the id is unchanged. Storing none loads "".
void VXYouTubePlayerView::setYoutubeVideoId(const std::optional<std::string>& videoId) {
  youtubeVideoId_ = videoId;
  loadVideo();
}

void VXYouTubePlayerView::loadVideo() {
  const std::string videoId = youtubeVideoId_.value_or("");
  // A rejected id stays stored and archived, but the player is left unchanged.
  if (!isAcceptableVideoId(videoId)) {
    VXFLog::log()->error("The video view " + uniqueId() + " loads no video: its id \"" + videoId +
                         "\" holds characters other than letters, digits, \"_\" and \"-\"");
    return;
  }
  auto integer = [](NSInteger value) { return NSNumber::numberWithInteger(value); };
  // modestbranding is the inverse of the logo switch. With the default switches, this gives
  // playsinline 1, controls 0 and modestbranding 1.
  auto playerVars = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("playsinline"), integer(1)},
      {NSString::stringWithUTF8String("controls"), integer(showVideoPlayerControls_ ? 1 : 0)},
      {NSString::stringWithUTF8String("modestbranding"), integer(showYouTubeLogo_ ? 0 : 1)}});
  playerView()->loadWithVideoId(videoId, playerVars);
}

void VXYouTubePlayerView::playYouTubeVideo() { playerView()->playVideo(); }

// Outside a running application, autoplay_ is kept, so the archived value is not changed.
void VXYouTubePlayerView::pauseYouTubeVideo() {
  if (isCurrentApplicationRunning()) autoplay_ = false;
  playerView()->pauseVideo();
}

void VXYouTubePlayerView::stopYouTubeVideo() {
  if (isCurrentApplicationRunning()) autoplay_ = false;
  playerView()->stopVideo();
}

void VXYouTubePlayerView::playerViewDidBecomeReady(const Ref<VideoPlayerView>& player) {
  // A weak capture, so a pending state answer does not keep the model alive.
  WeakRef<VXYouTubePlayerView> weakSelf = selfRef();
  player->playerState([weakSelf, player](VideoPlayerState state, const Ref<NSError>& error) {
    Ref<VXYouTubePlayerView> me = weakSelf.lock();
    if (!me || error || state != VideoPlayerState::cued) return;
    // autoplay_ is read when the answer arrives, so a pause in the meantime keeps the video from
    // starting.
    if (isCurrentApplicationRunning() && me->autoplay_) player->playVideo();
  });
}

void VXYouTubePlayerView::addApplicationDidStopObserver() {
  if (stopObservation_) return;
  WeakRef<VXYouTubePlayerView> weakSelf = selfRef();
  Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
  stopObservationCenter_ = center;
  stopObservation_ = center->addObserverForName(
      VXApplication::StateNotification::DidStop, nullptr, [weakSelf](const Ref<NSNotification>& notification) {
        Ref<VXYouTubePlayerView> me = weakSelf.lock();
        Ref<VXApplication> application = VXApplication::current();
        const Ref<NSDictionary>& userInfo = notification->userInfo();
        auto stopped =
            userInfo
                ? cast<NSString>(userInfo->objectForKey(VXApplication::StateNotification::vxApplicationUniqueIdKey))
                : nullptr;
        // Stops only when the userInfo names the current application's unique id. A notification
        // without userInfo, or without a text id, is ignored.
        if (me && application && stopped && stopped->UTF8String() == application->uniqueId())
          me->playerView()->stopVideo();
      });
}
