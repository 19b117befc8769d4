// Loading an app description of about 1 MB and looking objects up in it.
//
// The description is generated from a fixed seed: a few hundred screens,
// each with a tree of views, and as many user functions and segues. Loading
// is text to a VXApplication with its archives; a lookup is a typed get that
// builds a fresh screen with its whole view tree. While no screen class is
// registered, a stand-in registered as "VXViewController" builds the tree as
// plain archived objects that read every key of their views.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/VXFCoreRegistration.h"

namespace {

// A view read from its JSON: its own keys and its subviews.
class BenchView : public VXObject {
  VX_OBJECT(BenchView, VXObject)
 public:
  // The base reads its keys first. A missing key gives a default: false, the empty text, or no
  // subviews. A lookup's cost therefore includes reading every key of every view in the tree.
  id initWithJSONDictionary(const Ref<NSDictionary>& json) override {
    VXObject::initWithJSONDictionary(json);
    // Only the numbers present are kept, in the order x, y, width, height, so a frame without "y"
    // leaves three values.
    if (auto frame = JSONRead::dictionary(*json, "frame"))
      for (const char* key : {"x", "y", "width", "height"})
        if (auto value = JSONRead::number(*frame, key)) frame_.push_back(value->doubleValue());
    hidden_ = JSONRead::boolean(*json, "hidden").value_or(false);
    backgroundColor_ = JSONRead::optionalText(*json, "backgroundColor").value_or("");
    text_ = JSONRead::optionalText(*json, "text").value_or("");
    if (auto subviews = JSONRead::array(*json, "subviews")) {
      for (const id& element : *subviews) {
        // Each child reads its own subviews in turn, so the whole tree is built when the root is.
        auto child = std::make_shared<BenchView>();
        child->initWithJSONDictionary(cast<NSDictionary>(element));
        subviews_.push_back(std::move(child));
      }
    }
    // The constraints are kept as the array read, not walked.
    constraints_ = JSONRead::array(*json, "constraints");
    return self();
  }
  // Counts this view and all views below it; a root with two children, one of which has a child,
  // gives 1 + 1 + (1 + 1) = 4.
  size_t count() const {
    size_t total = 1;
    for (const auto& child : subviews_) total += child->count();
    return total;
  }

 private:
  std::vector<double> frame_;
  bool hidden_ = false;
  std::string backgroundColor_, text_;
  std::vector<Ref<BenchView>> subviews_;
  Ref<NSArray> constraints_;
};

// Stands for the screen class while none is registered.
class BenchScreen : public VXObject {
  // Registered under the screen class's runtime name, so the archive builds this class for every
  // "VXViewController" entry.
  VX_OBJECT_NAMED(BenchScreen, VXObject, "VXViewController")
 public:
  id initWithJSONDictionary(const Ref<NSDictionary>& json) override {
    VXObject::initWithJSONDictionary(json);
    root_ = std::make_shared<BenchView>();
    root_->initWithJSONDictionary(JSONRead::dictionary(*json, "rootVXView"));
    return self();
  }
  // The number of views in the screen's tree, counting the root.
  size_t viewCount() const { return root_->count(); }

 private:
  Ref<BenchView> root_;
};

// Builds the description as a JSON object tree. Every id and shape comes from the one generator in
// turn, so changing the order of its calls changes everything generated after that call.
class DescriptionMaker {
 public:
  // Each index adds one screen, one function and one segue that points at that screen. Each
  // archive is keyed by the object's own unique id.
  id make(int screens) {
    auto root = NSMutableDictionary::dictionary();
    root->setObject(str(uniqueId("VXApplication")), "uniqueId");
    root->setObject(str("Bench"), "displayName");
    root->setObject(str("VXApplication"), "class");
    auto screenArchive = NSMutableDictionary::dictionary();
    auto functionArchive = NSMutableDictionary::dictionary();
    auto segueArchive = NSMutableDictionary::dictionary();
    for (int i = 0; i < screens; ++i) {
      std::string screenId = uniqueId("VXViewController");
      screenArchive->setObject(screen(screenId, i), screenId);
      std::string functionId = uniqueId("VXFunction");
      functionArchive->setObject(function(functionId, i), functionId);
      std::string segueId = uniqueId("VXSegue");
      segueArchive->setObject(segue(segueId, screenId), segueId);
    }
    root->setObject(screenArchive, "archivedViewControllersIndexer");
    root->setObject(functionArchive, "archivedFunctionsIndexer");
    root->setObject(segueArchive, "archivedSeguesIndexer");
    return root;
  }

 private:
  static Ref<NSString> str(std::string text) { return NSString::stringWithUTF8String(std::move(text)); }
  // random_() % 6400 gives 0 to 6399, and dividing by 8 gives 0 to 799.875 in steps of 0.125; 4001
  // becomes 500.125.
  Ref<NSNumber> coordinate() { return NSNumber::numberWithDouble(static_cast<int>(random_() % 6400) / 8.0); }

  // The prefix, an underscore and 32 hex digits; "VXSegue" gives a 40-character id.
  std::string uniqueId(const char* prefix) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = std::string(prefix) + "_";
    for (int i = 0; i < 32; ++i) text += digits[random_() % 16];
    return text;
  }

  id view(int depth) {
    static const char* classes[] = {"VXView", "VXLabel", "VXButton", "VXImageView", "VXTextField"};
    auto view = NSMutableDictionary::dictionary();
    const char* cls = classes[random_() % 5];
    std::string id = uniqueId(cls);
    view->setObject(str(cls), "class");
    view->setObject(str(id), "uniqueId");
    // cls + 2 drops the class name's first two letters, so "VXLabel" gives "Label 7". The counter
    // runs across the whole description, not per screen.
    view->setObject(str(std::string(cls + 2) + " " + std::to_string(++counter_)), "displayName");
    auto frame = NSMutableDictionary::dictionary();
    for (const char* key : {"x", "y", "width", "height"}) frame->setObject(coordinate(), key);
    view->setObject(frame, "frame");
    view->setObject(NSNumber::numberWithBool(random_() % 2), "hidden");
    view->setObject(str("#336699FF"), "backgroundColor");
    // The third letter picks out VXLabel and VXButton; only those views get a text.
    if (cls[2] == 'L' || cls[2] == 'B') view->setObject(str("Text of item " + std::to_string(counter_)), "text");
    auto subviews = NSMutableArray::array();
    auto constraints = NSMutableArray::array();
    // The root gets 2 to 4 children, each child 0 to 2, and a grandchild none. A screen's tree
    // thus holds 3 to 13 views (1 + 4 + 4 × 2 at most).
    int children = depth == 0 ? 2 + static_cast<int>(random_() % 3) : depth == 1 ? static_cast<int>(random_() % 3) : 0;
    for (int i = 0; i < children; ++i) {
      // The child is generated before its constraint, so the generator's sequence alternates
      // between subtrees and constraints. Each constraint names this view's id as its second item.
      subviews->addObject(this->view(depth + 1));
      auto constraint = NSMutableDictionary::dictionary();
      constraint->setObject(str(id), "secondItem");
      constraint->setObject(str("top"), "firstAttribute");
      constraint->setObject(NSNumber::numberWithInt(static_cast<int>(random_() % 40)), "constant");
      constraints->addObject(constraint);
    }
    view->setObject(subviews, "subviews");
    view->setObject(constraints, "constraints");
    return view;
  }

  id screen(const std::string& screenId, int index) {
    auto screen = NSMutableDictionary::dictionary();
    screen->setObject(str("VXViewController"), "class");
    screen->setObject(str(screenId), "uniqueId");
    screen->setObject(str("Screen " + std::to_string(index)), "displayName");
    screen->setObject(view(0), "rootVXView");
    return screen;
  }

  // Each of the four invocations targets a freshly drawn id, not one taken from a screen's views.
  id function(const std::string& functionId, int index) {
    auto function = NSMutableDictionary::dictionary();
    function->setObject(str("VXFunction"), "class");
    function->setObject(str(functionId), "uniqueId");
    function->setObject(str("function" + std::to_string(index)), "functionName");
    auto invocations = NSMutableArray::array();
    for (int i = 0; i < 4; ++i) {
      auto invocation = NSMutableDictionary::dictionary();
      invocation->setObject(str("VXMethodInvocation"), "class");
      invocation->setObject(str(uniqueId("VXView")), "target");
      invocation->setObject(str("setHidden:"), "selector");
      invocations->addObject(invocation);
    }
    function->setObject(invocations, "invocations");
    return function;
  }

  id segue(const std::string& segueId, const std::string& destination) {
    auto segue = NSMutableDictionary::dictionary();
    segue->setObject(str("VXSegue"), "class");
    segue->setObject(str(segueId), "uniqueId");
    segue->setObject(str(destination), "destinationViewControllerUniqueId");
    segue->setObject(NSNumber::numberWithInt(2), "presentationStyle");
    return segue;
  }

  // A fixed seed yields the same description on every run, so timings can be compared across runs.
  std::mt19937 random_{20240611};
  int counter_ = 0;
};

// The description's text and its screen ids, which the lookups cycle through.
struct Description {
  std::string text;
  std::vector<std::string> screenIds;
};

// Built on first use, with 200 screens; main asks for it before the benchmarks start, so
// generating it is never timed.
const Description& description() {
  static const Description d = [] {
    Description result;
    id object = DescriptionMaker().make(200);
    // Pretty printing puts indentation in the text, and the byte counts below include it.
    result.text = NSJSONSerialization::dataWithJSONObject(object, NSJSONSerialization::WritingPrettyPrinted).value();
    // The ids come from the archive object, so they follow that dictionary's iteration order.
    auto screens = cast<NSDictionary>(cast<NSDictionary>(object)->objectForKey("archivedViewControllersIndexer"));
    for (const auto& entry : *screens) result.screenIds.push_back(*entry.keyText);
    return result;
  }();
  return d;
}

// Parsing alone, the baseline for the load below. Bytes processed are iterations times the text's
// size, which the library reports as throughput.
void BM_ParseDescriptionOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NSJSONSerialization::JSONObjectWithData(description().text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * description().text.size()));
}

// The whole path from text to an application with its archives, parsed anew each iteration.
void BM_LoadApplication(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ArchiveHelper().vxApplication(description().text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * description().text.size()));
}

// Loading happens once, outside the timed loop; only writing the application back is timed.
void BM_WriteApplication(benchmark::State& state) {
  auto application = ArchiveHelper().vxApplication(description().text);
  for (auto _ : state) benchmark::DoNotOptimize(ArchiveHelper().jsonString(application));
}

// A typed get: a fresh screen with its view tree, from the parsed JSON kept
// since loading.
void BM_LookupScreen(benchmark::State& state) {
  // Loaded once; each iteration then builds a fresh screen from the kept JSON.
  auto application = ArchiveHelper().vxApplication(description().text);
  const auto& screens = *application->archivedViewControllersIndexer();
  const auto& ids = description().screenIds;
  size_t i = 0, views = 0;
  for (auto _ : state) {
    // The index cycles through the screens in order; with 200 screens, iteration 205 asks for
    // screen 5.
    auto screen = cast<BenchScreen>(screens.getViewController(ids[i++ % ids.size()]));
    // Another screen class answered for the name, so the view count would mean nothing; the run
    // stops with an error instead.
    if (!screen) {
      state.SkipWithError("the screen class is not the bench's stand-in");
      break;
    }
    views += screen->viewCount();
  }
  // The mean tree size over the visited screens; 7000 views over 1000 iterations gives 7.
  state.counters["views/screen"] = static_cast<double>(views) / static_cast<double>(state.iterations());
  // kIsRate divides the count by the elapsed time, giving lookups per second.
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same screens through the merged archive, by unique id alone.
void BM_MergedLookupScreen(benchmark::State& state) {
  auto application = ArchiveHelper().vxApplication(description().text);
  const auto& merged = application->archivedMergedIndexer();
  const auto& ids = description().screenIds;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(merged->getVxObject(ids[i++ % ids.size()]));
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// For comparison: building a screen from its JSON text, parsing it each time.
void BM_LookupScreenParsingItsText(benchmark::State& state) {
  // Each screen's text is taken once, outside the loop, so only parsing and building are timed.
  auto application = ArchiveHelper().vxApplication(description().text);
  std::vector<std::string> texts;
  for (const std::string& screenId : description().screenIds)
    texts.push_back(*application->archivedViewControllersIndexer()->archivedObjectJSONString(screenId));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ArchiveHelper().vxObject(texts[i++ % texts.size()]));
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Whole-description work is reported in milliseconds and single-screen lookups in microseconds.
BENCHMARK(BM_ParseDescriptionOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadApplication)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteApplication)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergedLookupScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupScreenParsingItsText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  registerVXFCore();
  objc::registerClasses<BenchScreen>();  // kept out when a screen class exists
  // Applications look for their folder: keep it out of the user's data.
  std::filesystem::path dataRoot =
      std::filesystem::temp_directory_path() / ("archive_bench-" + std::to_string(getpid()));
  // Set before any application is loaded, so every load uses it.
  NSFileManager::defaultManager()->setDataRoot(dataRoot.string());
  // Also forces the description to be built before any benchmark is timed.
  std::printf("app description: %zu bytes, %zu screens\n", description().text.size(), description().screenIds.size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes whatever the loaded applications wrote during the runs.
  std::filesystem::remove_all(dataRoot);
  return 0;
}
