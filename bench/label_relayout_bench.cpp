// Labels whose texts change over a long session. A new text lays the
// label's screen out again, so each step below is timed early in a session
// and again late in it, after hundreds of steps of the same kind; the two
// figures of a pair must be the same (the anchor of each late figure is
// the early one, measured in the same run).
//
//   BM_ListSelect/N        the fixture app "list" with 1,000 rows: one select as the
//                          host does it (the row scrolled into view and tapped, its
//                          "On Select" function setting two labels, the window laid
//                          out), after N selects in the session
//   BM_FramedLabelsText/N  a screen of 200 labels placed by their frames: one label's
//                          text set (a tap's event action) and the window laid out,
//                          after N such texts
//   BM_LongListDrag/N      the list with 100,000 rows: one drag of one screen and the
//                          window's layout (reused cells change their labels), after
//                          N drags
//
// Each figure is the time of one step (the mean of 20 in a row).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"
#include "VXFPlugins/VXFPluginsRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"
#include "bench/FixtureApps.h"

namespace {

constexpr int kTimedSteps = 20;

/// One screen whose root holds `count` labels, each placed by its frame.
std::string framedLabelsApp(int count) {
  std::string labels;
  for (int i = 0; i < count; ++i) {
    if (i) labels += ",";
    labels += R"({"class": "VXLabel", "uniqueId": "VXLabel_L)" + std::to_string(i) + R"(", "displayName": "Label )" +
              std::to_string(i) + R"(", "frame": "{{)" + std::to_string(10 + (i % 4) * 90) + ", " +
              std::to_string(40 + (i / 4) * 15) +
              R"(}, {80, 14}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0,
      "userInteractionEnabled": true, "masksToBounds": false,
      "textColor": {"class": "UIColor", "HEXA": "#1C1C1EFF"},
      "font": {"class": "UIFont", "fontName": "DejaVuSans", "fontSize": 11},
      "numberOfLines": 1, "textAlingment": 0, "verticalTextAlignment": 1, "text": "Label )" +
              std::to_string(i) + R"("})";
  }
  return R"({"class": "VXApplication", "uniqueId": "VXApplication_LABELS", "displayName": "Labels",
  "archivedViewControllersIndexer": {"VXViewController_LABELS": {
    "class": "VXViewController", "uniqueId": "VXViewController_LABELS", "displayName": "Labels",
    "functionUniqueIds": [], "protocolUniqueIds": [], "variablesSet": [],
    "rootVXView": {"class": "VXView", "uniqueId": "VXView_LABELSROOT", "displayName": "Root",
      "frame": "{{0, 0}, {390, 844}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0,
      "userInteractionEnabled": true, "masksToBounds": false,
      "subviews": [)" +
         labels + R"(]}}},
  "archivedSeguesIndexer": {},
  "applicationInfoHelper": {"CFBundleName": "Labels", "CFBundleIdentifier": "app.example.labels",
    "CFBundleShortVersionString": "1.0", "CFBundleVersion": "1",
    "LaunchSegueVcUniqueId": "VXViewController_LABELS", "LaunchSegueInitNavController": false}})";
}

template <class T> Ref<T> find(const Ref<UIView>& view, const std::function<bool(const T&)>& wanted) {
  if (auto found = cast<T>(view); found && wanted(*found)) return found;
  for (const auto& subview : view->subviews())
    if (auto found = find<T>(subview, wanted)) return found;
  return nullptr;
}

/// An app launched into a window as the host does it, its start-up work run.
struct Launched {
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());

  explicit Launched(const std::string& json) {
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(json));
    VXApplication::current()->loadApp(window);
    settle();
  }
  ~Launched() { VXApplication::current()->stopRunning(); }

  void settle() {
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
  }
};

/// Runs `steps` steps untimed, then times kTimedSteps more; reports the
/// time of one step.
/// Every library, as the app registers them.
void registerLibraries() {
  registerVXFCore();
  registerVXFMethodsFoundation();
  registerVXFPlugins();
  registerVXFClassTypeDisplayableNameHelper();
  registerVXFVXViewUpdateFromVXVariableProtocol();
}

template <class Session> void timeLateSteps(benchmark::State& state, const std::function<Session*()>& open) {
  registerLibraries();
  const int before = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Session> session(open());
    for (int i = 0; i < before; ++i) session->step(i);
    state.ResumeTiming();
    for (int i = before; i < before + kTimedSteps; ++i) session->step(i);
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["per step"] = benchmark::Counter(static_cast<double>(state.iterations() * kTimedSteps),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct ListSelects : Launched {
  Ref<UITableView> table;
  ListSelects() : Launched(FixtureApps::list(1000)) {
    table = find<UITableView>(window, [](const UITableView&) { return true; });
    if (!table || table->numberOfRowsInSection(0) != 1000) std::abort();
  }
  void step(int i) {
    auto indexPath = NSIndexPath::indexPathForRowInSection((i * 37) % 1000, 0);
    table->scrollToRowAtIndexPath(indexPath, UITableViewScrollPositionNone);
    table->tapRowAsUser(indexPath);
    settle();
  }
};

void BM_ListSelect(benchmark::State& state) {
  timeLateSteps<ListSelects>(state, [] { return new ListSelects; });
}
BENCHMARK(BM_ListSelect)->Arg(0)->Arg(380)->Unit(benchmark::kMillisecond)->Iterations(3);

struct FramedLabels : Launched {
  Ref<UILabel> label;
  FramedLabels() : Launched(framedLabelsApp(200)) {
    label = find<UILabel>(window, [](const UILabel& l) { return l.text() == "Label 0"; });
    if (!label) std::abort();
  }
  void step(int i) {
    label->setText("Tapped " + std::to_string(i));
    settle();
  }
};

void BM_FramedLabelsText(benchmark::State& state) {
  timeLateSteps<FramedLabels>(state, [] { return new FramedLabels; });
}
BENCHMARK(BM_FramedLabelsText)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LongListDrags : Launched {
  Ref<UITableView> table;
  LongListDrags() : Launched(FixtureApps::list(100000)) {
    table = find<UITableView>(window, [](const UITableView&) { return true; });
    if (!table || table->numberOfRowsInSection(0) != 100000) std::abort();
  }
  void step(int i) {
    table->dragTo({0, table->bounds().size.height * (i + 1)});
    settle();
  }
};

void BM_LongListDrag(benchmark::State& state) {
  timeLateSteps<LongListDrags>(state, [] { return new LongListDrags; });
}
BENCHMARK(BM_LongListDrag)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
