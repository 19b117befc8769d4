// The animation view: loop modes and their archive, the default animation,
// animations loaded from files written here (their real frame counts and
// frames), and the frame shown at each time of the manual clock.
#include <sys/stat.h>

#include <algorithm>

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/VectorAnimation/VectorAnimation.h"
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"
#include "tests/LoopbackServer.h"
#include "tests/SmallAnimation.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace AnimationViewTests {

namespace {

using Kind = VectorAnimationLoopMode::Kind;

Ref<NSDictionary> archiveWith(std::vector<std::pair<const char*, id>> keys) {
  Ref<NSDictionary> archive = fixtureView("VXLottieAnimationView_DEFAULT");
  for (auto& [key, value] : keys) archive = withKey(archive, key, value);
  return archive;
}

// Each case archives a "loopMode" text with an optional "repeatTimes" number, then checks both the
// mode the player gets and the "repeatTimes" the view writes back. For example, "loop" with 3
// reads as a repeat of 3, and "spin", which names no mode, falls back to playing once.
TEST(AnimationLoopModes, AreReadAndWrittenWithTheirCounts) {
  const struct {
    const char* loopMode;
    id repeatTimes;
    VectorAnimationLoopMode mode;
    id written;  // "repeatTimes" written back
  } cases[] = {
      {"repeat", NSNumber::numberWithInteger(3), {Kind::repeat, 3}, NSNumber::numberWithFloat(3)},
      {"loop", NSNumber::numberWithInteger(3), {Kind::repeat, 3}, NSNumber::numberWithFloat(3)},
      {"repeatBackwards",
       NSNumber::numberWithDouble(2.5),
       {Kind::repeatBackwards, 2.5},
       NSNumber::numberWithFloat(2.5)},
      {"autoReverse", nullptr, {Kind::autoReverse, 0}, nullptr},
      {"playOnce", nullptr, {Kind::playOnce, 0}, nullptr},
      {"spin", nullptr, {Kind::playOnce, 0}, nullptr},  // names no mode
  };
  // SCOPED_TRACE labels any failure inside the loop with the loop mode text of the case being
  // checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loopMode);
    auto view = viewFromArchive<VXLottieAnimationView>(
        archiveWith({{"loopMode", text(c.loopMode)}, {"repeatTimes", c.repeatTimes}}));
    EXPECT_EQ(view->animationView()->loopMode(), c.mode);
    id written = view->jsonDictionary()->objectForKey("repeatTimes");
    // A null expected value means the key must be absent from the written dictionary, as for the
    // kinds that take no count. Otherwise isEqual compares the written number with a float, so an
    // integer 3 read in must come back as the float 3.
    EXPECT_TRUE(c.written ? c.written->isEqual(written) : !written);
  }
  // "Set Repeat Times" keeps a repeating kind.
  auto view = viewWithFrame<VXLottieAnimationView>();
  ObjCClass* cls = VXLottieAnimationView::staticClass();
  // Sets the loop mode to whatever value method_getRepeatBackwardsLoopMode returns, passing it
  // through the archivable setter. The count set next must then keep the repeatBackwards kind and
  // change only its count to 2.
  invokeDescribed(view, cls, "method_setLoopModeArchivableValue",
                  {invokeDescribed(view, cls, "method_getRepeatBackwardsLoopMode")});
  invokeDescribed(view, cls, "method_setLoopModeRepeatTime", {NSNumber::numberWithInteger(2)});
  EXPECT_EQ(view->animationView()->loopMode(), (VectorAnimationLoopMode{Kind::repeatBackwards, 2}));
}

// Each test gets a fresh folder and a view built from the default fixture archive. TearDown clears
// the shared animation cache, so an animation loaded by one test cannot be found again by the
// next.
class AnimationLoading : public ::testing::Test {
 protected:
  void TearDown() override { VectorAnimationCache::shared().clear(); }
  Ref<VectorAnimationView> player() const { return view->animationView(); }
  /// Stores the URL of the file and lets the load finish.
  void load(const std::filesystem::path& file) {
    invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL",
                    {text(NSURL::fileURLWithPath(file.string())->absoluteString())});
    Worker::shared().waitUntilIdle();
    RunLoop::main().runUntilIdle();
  }

  // The folder is declared before the view, so it is created before the view and destroyed after
  // it.
  ScopedTestFolder folder{"vx-animation-view"};
  Ref<VXLottieAnimationView> view = viewFromArchive<VXLottieAnimationView>(archiveWith({}));
};

// With no "url" in the archive, the view shows the default animation: 240 frames, held at frame
// 160, not playing, and no "url" written back.
TEST_F(AnimationLoading, WithoutAURLShowsFrame160OfTheDefaultAnimation) {
  ASSERT_TRUE(player()->animation());
  EXPECT_EQ(player()->animation()->totalFrames(), 240u);
  EXPECT_EQ(player()->currentFrame(), 160);
  EXPECT_FALSE(player()->isAnimationPlaying());
  EXPECT_FALSE(view->jsonDictionary()->objectForKey("url"));
  // The frame is drawn.
  const auto pixels = player()->renderCurrentFrame();
  // A buffer of all zero pixels fails this check, so at least one pixel of the frame has to be
  // drawn.
  EXPECT_TRUE(std::ranges::any_of(pixels, [](std::uint32_t pixel) { return pixel != 0; }));
}

TEST_F(AnimationLoading, AFileLoadsWithItsRealFramesAndIsOnlyShownInTheEditor) {
  ManualMainLoop loop;
  // Writes a 90-frame animation at 30 frames a second and loads the returned path through the URL
  // setter.
  load(writeSmallAnimation(folder.path / "dot.json", 90, 30));
  ASSERT_TRUE(player()->animation());
  EXPECT_EQ(player()->animation()->totalFrames(), 90u);
  EXPECT_DOUBLE_EQ(player()->animation()->frameRate(), 30);
  EXPECT_EQ(player()->currentFrame(), 0);
  EXPECT_FALSE(player()->isAnimationPlaying());  // no application runs
  Ref<VectorAnimation> loaded = player()->animation();

  // The same URL again does nothing; no URL shows the default again.
  load(folder.path / "dot.json");
  // The same Ref comes back, so storing the same URL again did not load a new animation.
  EXPECT_EQ(player()->animation(), loaded);
  // Clearing the URL restores the default animation straight away, which is checked here before
  // anything is drained.
  invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL", {nullptr});
  EXPECT_EQ(player()->animation()->totalFrames(), 240u);

  // A load overtaken by a later store is dropped.
  invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL",
                  {text(NSURL::fileURLWithPath((folder.path / "dot.json").string())->absoluteString())});
  // The URL is cleared before the worker runs, so the pending load of dot.json must be discarded
  // when it finishes; otherwise its 90 frames would replace the 240-frame default.
  invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL", {nullptr});
  Worker::shared().waitUntilIdle();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(player()->animation()->totalFrames(), 240u);

  // A file that holds no animation leaves the player without one.
  std::ofstream(folder.path / "broken.json") << "{\"v\":";
  load(folder.path / "broken.json");
  EXPECT_FALSE(player()->animation());
  EXPECT_EQ(player()->currentFrame(), 0);
}

TEST_F(AnimationLoading, AnAnimationOnTheWebLoadsAndAMissingOneLeavesNone) {
  LoopbackServer server;
  server.serve("/dot.json", smallAnimationJSON(45, 15), "application/json");
  server.serve("/gone.json", "not here", "text/plain", 404);
  // loadURL works like load, but it takes a raw URL string so the server's URLs can be used.
  const auto loadURL = [&](const std::string& url) {
    invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL", {text(url)});
    Worker::shared().waitUntilIdle();
    RunLoop::main().runUntilIdle();
  };
  loadURL(server.url("/dot.json"));
  ASSERT_TRUE(player()->animation());
  EXPECT_EQ(player()->animation()->totalFrames(), 45u);
  EXPECT_DOUBLE_EQ(player()->animation()->frameRate(), 15);
  // The 404 response has a text body, and after it the player holds no animation at all instead of
  // keeping the 45-frame one.
  loadURL(server.url("/gone.json"));
  EXPECT_FALSE(player()->animation());
}

// With the application running, the loaded animation starts playing. At 30 frames a second, one
// second on the clock brings it to frame 30.
TEST_F(AnimationLoading, InTheRunningAppALoadedAnimationPlaysInItsLoopMode) {
  RunningApplication app;
  view->setLoopMode("loop");
  load(writeSmallAnimation(folder.path / "dot.json", 90, 30));
  EXPECT_TRUE(view->isAnimationPlaying());
  app.loop.clock->advance(1);
  EXPECT_EQ(player()->currentFrame(), 30);
  // A view gone before its load completes is not touched.
  WeakRef<VXLottieAnimationView> gone = view;
  // other.json is never written. The test then drops the only strong reference while that load is
  // pending, and draining afterwards must leave the freed view untouched.
  invokeDescribed(view, VXLottieAnimationView::staticClass(), "method_setURL",
                  {text(NSURL::fileURLWithPath((folder.path / "other.json").string())->absoluteString())});
  view = nullptr;
  EXPECT_TRUE(gone.expired());
  Worker::shared().waitUntilIdle();
  RunLoop::main().runUntilIdle();
}

TEST(AnimationPlayer, ShowsTheFrameOfItsLoopModeAtEachTime) {
  const struct {
    VectorAnimationLoopMode mode;
    double speed;
    double seconds;
    double frame;
    bool playing;
  } cases[] = {
      // 90 frames at 30 a second: frames 0...89, one pass is 89 frames.
      {{Kind::playOnce, 0}, 1, 1, 30, true},
      {{Kind::playOnce, 0}, 1, 3, 89, false},
      {{Kind::loop, 0}, 1, 4, 31, true},         // 120 frames: one pass and 31
      {{Kind::autoReverse, 0}, 1, 4, 58, true},  // back from 89 by 31
      {{Kind::repeat, 2}, 2, 1, 60, true},
      {{Kind::repeat, 2}, 2, 4, 89, false},
      {{Kind::repeatBackwards, 1}, 1, 4, 58, true},
      {{Kind::repeatBackwards, 1}, 1, 6, 0, false},  // there and back once
      {{Kind::playOnce, 0}, -1, 1, 59, true},        // a negative speed runs backwards
  };
  // One 90-frame, 30 frames per second animation is shared by every case, while each case gets its
  // own loop and player.
  auto animation = VectorAnimation::animationWithJSON(smallAnimationJSON(90, 30), "dot");
  ASSERT_TRUE(animation);
  for (const auto& c : cases) {
    // A new ManualMainLoop for each case restarts the manual clock, so the seconds of one case do
    // not carry over into the next.
    ManualMainLoop loop;
    auto player = UIView::viewWithFrame<VectorAnimationView>({{0, 0}, {100, 100}});
    player->setAnimation(animation);
    player->setLoopMode(c.mode);
    player->setAnimationSpeed(c.speed);
    player->play();
    loop.clock->advance(c.seconds);
    // The kind is cast to int so that the failure message can print it.
    EXPECT_EQ(player->currentFrame(), c.frame) << static_cast<int>(c.mode.kind) << " at " << c.seconds << " s";
    EXPECT_EQ(player->isAnimationPlaying(), c.playing) << static_cast<int>(c.mode.kind) << " at " << c.seconds << " s";
  }
}

TEST(AnimationFile, AFrameRateThatIsNotFiniteAndPositiveOrEndlessFramesMakeNoAnimation) {
  const auto withFrameRate = [](const std::string& frameRate) {
    std::string json = smallAnimationJSON(90, 30);
    // Replaces exactly the 7 characters of "fr":30. If that text were missing, find would return
    // npos and std::string::replace would throw std::out_of_range.
    json.replace(json.find("\"fr\":30"), 7, "\"fr\":" + frameRate);
    return VectorAnimation::animationWithJSON(json, "dot");
  };
  // A zero, a vanishingly small positive and a negative frame rate must all fail to make an
  // animation.
  for (const char* frameRate : {"0", "1e-300", "-30"}) EXPECT_FALSE(withFrameRate(frameRate)) << frameRate;
  // Nor a frame count past what a frame number can be.
  std::string endless = smallAnimationJSON(90, 30);
  // The 7 characters of "op":90 become a frame count of 1e18, which must be rejected.
  endless.replace(endless.find("\"op\":90"), 7, "\"op\":1e18");
  EXPECT_FALSE(VectorAnimation::animationWithJSON(endless, "endless"));
  // A huge one is finite: the player shows finite numbers, so the host can
  // write them.
  ManualMainLoop loop;
  auto player = UIView::viewWithFrame<VectorAnimationView>({{0, 0}, {100, 100}});
  // A frame rate of 1e30 is finite and positive, so it is accepted. After one second the frame
  // numbers are huge but must stay finite.
  player->setAnimation(withFrameRate("1e30"));
  ASSERT_TRUE(player->animation());
  player->setLoopMode({Kind::loop, 0});
  player->play();
  loop.clock->advance(1);
  Ref<NSError> error;
  // NSJSONSerialization cannot write NaN or infinity, so this succeeds only if every number in the
  // dumped state is finite. On failure, the error description is printed.
  EXPECT_TRUE(NSJSONSerialization::dataWithJSONObject(player->hostDumpState(), 0, &error))
      << (error ? error->description() : "");
}

TEST(AnimationFile, OnlyARegularFileWithinTheCapIsRead) {
  ScopedTestFolder folder("vx-animation-file");
  std::filesystem::create_directories(folder.path);
  const auto pipe = folder.path / "pipe.json";
  // mkfifo makes a named pipe with owner read and write permission. The test stops here if it
  // cannot be made.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto large = writeSmallAnimation(folder.path / "large.json", 90, 30);
  // Growing the file pads it with zero bytes, so its JSON start is unchanged but its size is one
  // byte over the cap.
  std::filesystem::resize_file(large, OutsideFile::MaxAnimationBytes + 1);  // trailing NULs
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {"/dev/zero", "it is a device, not a regular file"},         {pipe, "it is a named pipe, not a regular file"},
      {folder.path, "it is a folder, not a regular file"},         {large, "it is larger than 20 MiB"},
      {writeSmallAnimation(folder.path / "dot.json", 90, 30), ""},
  };
  for (const auto& [path, reason] : cases) {
    std::string why;
    // An empty reason marks the one readable case. Loading must fail exactly when a reason is
    // expected, and the text written to why must match that reason, staying empty on success.
    EXPECT_EQ(!VectorAnimation::animationWithFilePath(path.string(), &why), !reason.empty()) << path;
    EXPECT_EQ(why, reason) << path;
  }
}

TEST(AnimationPlayer, PausesAndResumesWhereItWas) {
  ManualMainLoop loop;
  auto player = UIView::viewWithFrame<VectorAnimationView>({{0, 0}, {100, 100}});
  player->setAnimation(VectorAnimation::animationWithJSON(smallAnimationJSON(90, 30), "dot"));
  player->setLoopMode({Kind::loop, 0});
  player->play();
  loop.clock->advance(1);
  player->pause();
  loop.clock->advance(5);
  // Paused at 1 s, that is 30 frames, the player ignores the next 5 s on the clock.
  EXPECT_EQ(player->currentFrame(), 30);
  EXPECT_FALSE(player->isAnimationPlaying());
  player->play();
  loop.clock->advance(0.5);
  // Resuming adds 0.5 s at 30 frames a second, which is 15 frames, so 30 + 15 = 45.
  EXPECT_EQ(player->currentFrame(), 45);
  player->stop();
  // Stop returns to frame 0, unlike pause.
  EXPECT_EQ(player->currentFrame(), 0);
}

}  // namespace

}  // namespace AnimationViewTests
