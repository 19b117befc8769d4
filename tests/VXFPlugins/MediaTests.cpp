// The player, system sounds and haptics as the interpreter calls them, and
// what the recorded stand-ins keep of each.
#include <gtest/gtest.h>

#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/AudioToolbox/AudioServices.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIFeedbackGenerator.h"
#include "VXFPlugins/Methods/Media/AudioToolboxPlaySystemSoundHelper.h"
#include "VXFPlugins/Methods/Media/HapticGeneratorsHelper.h"

namespace MediaTests {

namespace {

TEST(Player, IsMadeForAURLAndPlaysPausesAndKeepsItsRate) {
  auto url = NSURL::URLWithString("https://example.com/song.mp3");
  // The player is made through the class selector, as the interpreter sends it. The object it
  // returns keeps the very URL it was given.
  auto player = objc::send<Ref<AVPlayer>>(AVPlayer::staticClass()->self(), "classInitWithUrl:", url);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->url(), url);
  EXPECT_FALSE(objc::send<bool>(player, "isPlaying"));
  objc::send<void>(player, "play");
  // Playing sets the rate to 1, and a later setRate: is read back unchanged.
  EXPECT_EQ(objc::send<float>(player, "rate"), 1.0f);
  objc::send<void>(player, "setRate:", 2.0f);
  EXPECT_EQ(player->rate(), 2.0f);
  objc::send<void>(player, "pause");
  EXPECT_FALSE(objc::send<bool>(player, "isPlaying"));
  // livePlayers holds references to the players still alive. The list and the test's own reference
  // must both be dropped before checking that this player is gone.
  auto live = AVPlayer::livePlayers();
  EXPECT_NE(std::find(live.begin(), live.end(), player), live.end());
  // Only the raw address is kept, so that it holds no reference and the later search compares by
  // pointer.
  AVPlayer* gone = player.get();
  live.clear();
  player.reset();
  live = AVPlayer::livePlayers();
  EXPECT_TRUE(std::none_of(live.begin(), live.end(), [&](const Ref<AVPlayer>& p) { return p.get() == gone; }));
}

// Each of the three fixed selectors plays its own sound id. playSystemSound: takes an NSInteger
// and plays it only when it fits an unsigned 32-bit id, that is from 0 to 4294967295.
TEST(SystemSounds, TheFixedSoundsAndAnyIdInRangePlay) {
  id helper = AudioToolboxPlaySystemSoundHelper::staticClass()->self();
  const std::pair<const char*, SystemSoundID> fixed[] = {
      {"playClickSystemSound", 1306}, {"playKeyPressedSystemSound", 1103}, {"playVibrateSystemSound", 4095}};
  for (const auto& [selector, id] : fixed) {
    objc::send<void>(helper, selector);
    EXPECT_EQ(AudioServices::lastPlayedSound(), id) << selector;
  }
  // The count is taken before the range checks. The largest id adds one played sound, while -1 and
  // 4294967296 add none, so the total rises by exactly one.
  const size_t played = AudioServices::playedSoundsCount();
  objc::send<void>(helper, "playSystemSound:", NSInteger{4294967295});
  EXPECT_EQ(AudioServices::lastPlayedSound(), 4294967295u);
  // Ids no 32-bit sound id holds play nothing.
  for (NSInteger outside : {NSInteger{-1}, NSInteger{4294967296}})
    objc::send<void>(helper, "playSystemSound:", outside);
  EXPECT_EQ(AudioServices::playedSoundsCount(), played + 1);
}

// Each selector fires feedback of one kind, and for notification and impact also its style. A call
// that fired nothing would leave the previous kind in place.
TEST(Haptics, EachCallFiresItsOwnGeneratorOfTheRightKind) {
  id helper = HapticGeneratorsHelper::staticClass()->self();
  const std::pair<const char*, const char*> calls[] = {
      {"selectionFeedbackHaptic", "selection"},
      {"errorNotificationFeedbackHaptic", "notification error"},
      {"successNotificationFeedbackHaptic", "notification success"},
      {"warningNotificationFeedbackHaptic", "notification warning"},
      {"lightImpactFeedbackHaptic", "impact light"},
      {"mediumImpactFeedbackHaptic", "impact medium"},
      {"heavyImpactFeedbackHaptic", "impact heavy"},
  };
  const size_t before = UIFeedbackGenerator::feedbackCount();
  for (const auto& [selector, kind] : calls) {
    objc::send<void>(helper, selector);
    EXPECT_EQ(UIFeedbackGenerator::lastFeedback(), kind) << selector;
  }
  // The count must grow by exactly one per call, so no selector fires twice and none fires
  // nothing.
  EXPECT_EQ(UIFeedbackGenerator::feedbackCount(), before + std::size(calls));
}

}  // namespace

}  // namespace MediaTests
