// Every plugin view of the plugins fixture app is built by its "class" name
// and writes back what it read.
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace PluginViewArchiveTests {

namespace {

// Each parameter is the unique id of one view in the plugins fixture app.
class PluginViewArchive : public ::testing::TestWithParam<const char*> {};

// The class comes from the archive's "class" text, so each fixture view tests the class it names.
// Every key read must be written back with an equal value, but extra written keys are allowed.
TEST_P(PluginViewArchive, WritesBackEveryKeyItRead) {
  // The main loop stays on a manual clock for the whole test.
  ManualMainLoop loop;
  Ref<NSDictionary> archive = fixtureView(GetParam());
  ASSERT_TRUE(archive);
  const std::string className = cast<NSString>(archive->objectForKey("class"))->UTF8String();
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  ASSERT_TRUE(cls) << className;
  auto view = cast<VXView>(cls->createInstance());
  ASSERT_TRUE(view);
  view->initWithJSONDictionary(archive);
  Ref<NSMutableDictionary> written = view->jsonDictionary();
  for (const auto& entry : *archive) {
    const std::string key = cast<NSString>(entry.key)->UTF8String();
    id value = written->objectForKey(key);
    // The message shows both sides, or "nothing" when the key was not written.
    EXPECT_TRUE(value && value->isEqual(entry.value.get()))
        << key << ": read " << entry.value->description() << ", written " << (value ? value->description() : "nothing");
  }
  // What it wrote reads back to the same archive.
  auto again = cast<VXView>(cls->createInstance());
  // A fresh instance reads the written dictionary back and must write it again unchanged. This
  // shows that writing is stable after one pass.
  again->initWithJSONDictionary(written);
  EXPECT_TRUE(again->jsonDictionary()->isEqual(written.get()));
}

INSTANTIATE_TEST_SUITE_P(Fixture, PluginViewArchive,
                         ::testing::Values("VXTimer_COUNTDOWN", "VXStopwatch_WATCH", "VXCircularSlider_DIAL",
                                           "VXLottieAnimationView_DEFAULT", "VXLottieAnimationView_PULSE",
                                           "VXYouTubePlayerView_VIDEO", "VXGADBannerView_BANNER"));

}  // namespace

}  // namespace PluginViewArchiveTests
