// The video view over the recorded player (player variables, autoplay in
// the running app, the application's stop, ids that are refused) and the
// ad banner placeholder (its text, sizes and targeting).
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/VideoPlayer/VideoPlayerView.h"
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace VideoAndBannerTests {

namespace {

/// The player variables of the last load, as "name=value" texts.
std::vector<std::string> playerVars(const VideoPlayerView& player) {
  std::vector<std::string> vars;
  // A player that has not loaded has no variables, which gives an empty list.
  if (player.playerVars())
    for (const auto& entry : *player.playerVars())
      vars.push_back(cast<NSString>(entry.key)->UTF8String() + "=" +
                     std::to_string(cast<NSNumber>(entry.value)->longLongValue()));
  return vars;
}

using Requests = std::vector<std::string>;

// The archived view loads its id at once, with plays-inline, controls and modest branding all on.
TEST(VideoView, LoadsTheArchivedVideoWithItsPlayerVariables) {
  ManualMainLoop loop;
  auto video = viewFromArchive<VXYouTubePlayerView>(fixtureView("VXYouTubePlayerView_VIDEO"));
  Ref<VideoPlayerView> player = video->playerView();
  EXPECT_EQ(player->videoId(), "abc_DEF-123");
  EXPECT_EQ(playerVars(*player), (std::vector<std::string>{"playsinline=1", "controls=1", "modestbranding=1"}));
  // The switches apply at the next load.
  video->setShowVideoPlayerControls(false);
  // Changing controls or logo does not reload, so the variables stay as they were until the id is
  // set again.
  video->setShowYouTubeLogo(true);
  EXPECT_EQ(playerVars(*player), (std::vector<std::string>{"playsinline=1", "controls=1", "modestbranding=1"}));
  video->setYoutubeVideoId("abc_DEF-123");
  // The reload after setting the id picks up the switches: controls off, and showing the logo
  // turns modest branding off.
  EXPECT_EQ(playerVars(*player), (std::vector<std::string>{"playsinline=1", "controls=0", "modestbranding=0"}));
  // Ready outside a running application: nothing plays.
  RunLoop::main().runUntilIdle();
  // Two loads, one from the archive and one from setting the id. The app is not running, so
  // readiness adds no play request.
  EXPECT_EQ(player->requests(), (Requests{"load abc_DEF-123", "load abc_DEF-123"}));

  // Without an id nothing loads and none is written back.
  auto empty = viewFromArchive<VXYouTubePlayerView>(
      withKey(fixtureView("VXYouTubePlayerView_VIDEO"), "youtubeVideoId", nullptr));
  // An archive without an id loads nothing and adds no "youtubeVideoId" key when written back.
  EXPECT_TRUE(empty->playerView()->requests().empty());
  EXPECT_FALSE(empty->jsonDictionary()->objectForKey("youtubeVideoId"));
}

// The error log is installed for the scope.
TEST(VideoView, LoadsOnlyIdsOfLettersDigitsUnderscoresAndHyphens) {
  ScopedLog log(std::make_shared<ErrorLog>());
  auto video = viewWithFrame<VXYouTubePlayerView>();
  // Each id holds a character that is not a letter, digit, underscore or hyphen.
  for (const char* refused : {"abc&autoplay=1", "../watch", "a b", "id\"><script>", "vid\xC3\xA9o"}) {
    video->setYoutubeVideoId(refused);
    // A refused id is still stored, but no load request reaches the player.
    EXPECT_EQ(video->youtubeVideoId(), refused);  // kept, and archived
    EXPECT_TRUE(video->playerView()->requests().empty()) << refused;
  }
  video->setYoutubeVideoId("Az09_-");
  EXPECT_EQ(video->playerView()->requests(), Requests{"load Az09_-"});
}

// The video's application is running here, so autoplay applies when the player reports ready.
class RunningVideo : public ::testing::Test {
 protected:
  Ref<VideoPlayerView> player() const { return video->playerView(); }
  RunningApplication app;
  Ref<VXYouTubePlayerView> video = viewFromArchive<VXYouTubePlayerView>(fixtureView("VXYouTubePlayerView_VIDEO"));
};

TEST_F(RunningVideo, PlaysWhenReadyUnlessPausedInTheApp) {
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(player()->state(), VideoPlayerState::playing);
  // Pausing through the described method turns autoplay off as well, so the next video only cues.
  invokeDescribed(video, VXYouTubePlayerView::staticClass(), "method_pauseYouTubeVideo");
  EXPECT_FALSE(video->autoplay());
  EXPECT_EQ(player()->state(), VideoPlayerState::paused);
  video->setYoutubeVideoId("next_video");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(player()->state(), VideoPlayerState::cued);  // the ready report starts nothing
}

TEST_F(RunningVideo, StopsWhenItsApplicationStops) {
  RunLoop::main().runUntilIdle();
  // A stop notification carrying another application's unique id leaves this player playing.
  NSNotificationCenter::defaultCenter()->postNotificationName(
      VXApplication::StateNotification::DidStop, nullptr,
      std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
          {text(VXApplication::StateNotification::vxApplicationUniqueIdKey), text("VXApplication_ANOTHER")}}));
  EXPECT_EQ(player()->state(), VideoPlayerState::playing);
  // Stopping the video's own application sends "stop" and resets the player, but autoplay stays on
  // because it was not a pause.
  app.application->stopRunning();
  EXPECT_EQ(player()->requests().back(), "stop");
  EXPECT_EQ(player()->state(), VideoPlayerState::unstarted);
  EXPECT_TRUE(video->autoplay());  // stopped directly
}

// The placeholder label lists test mode, unit id, targeting keys and size, and its frame takes the
// size's width and height while keeping the archived origin.
TEST(AdBanner, ShowsItsSettingsAndResizesToTheStandardSizes) {
  auto banner = viewFromArchive<VXGADBannerView>(fixtureView("VXGADBannerView_BANNER"));
  Ref<UILabel> label = banner->labelView();
  EXPECT_EQ(label->text(), "Google Ads Test Mode\nAd Unit ID: Not Provided\nKeys: a=1 - Ad Size: 320x100");
  EXPECT_EQ(NSStringFromCGRect(label->frame()), "{{35, 600}, {320, 100}}");  // the archive's frame
  invokeDescribed(banner, VXGADBannerView::staticClass(), "method_setAdSize", {text("mediumRectangle")});
  EXPECT_EQ(NSStringFromCGRect(label->frame()), "{{35, 600}, {300, 250}}");
  // An empty unit id is shown as empty, not as "Not Provided".
  invokeDescribed(banner, VXGADBannerView::staticClass(), "method_setAdUnitID", {text("")});
  EXPECT_EQ(label->text(), "Google Ads Test Mode\nAd Unit ID: \nKeys: a=1 - Ad Size: 300x250");
  invokeDescribed(banner, VXGADBannerView::staticClass(), "method_loadRequest");
  EXPECT_EQ(label->text(), "Google Ads Test Mode\nAd Unit ID: \nKeys: a=1 - Ad Size: 300x250");
  // An unknown raw value set in code falls back to the normal size.
  banner->setAdSizeWithRawValue("huge");  // names no size
  EXPECT_EQ(banner->adSize(), VXGADBannerView::VXGADAdSize::normal);

  // The same unknown size read from an archive stops with a message that names the "adSize" key.
  const std::string stop = brokenInvariantMessage(
      [] { viewFromArchive<VXGADBannerView>(withKey(fixtureView("VXGADBannerView_BANNER"), "adSize", text("huge"))); });
  EXPECT_NE(stop.find("\"adSize\""), std::string::npos) << stop;
}

// There is no dictionary before any text. Spaces around keys and values are trimmed, entries with
// no '=' or with two are dropped, and a repeated key keeps its last value, so b ends as 5.
TEST(AdBanner, ReadsKeyValuePairsFromItsTargetingText) {
  auto banner = viewWithFrame<VXGADBannerView>();
  EXPECT_FALSE(banner->customTargetingDictionary());
  banner->setCustomTargetingString(" a = 1 ,b=2,c,d=3=4,b=5\n");
  EXPECT_EQ(banner->customTargetingDictionary(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "5"}}));
}

}  // namespace

}  // namespace VideoAndBannerTests
