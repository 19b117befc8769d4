// A table of 100,000 rows from an array variable through a cell template:
// the fixture app "list" with its list variable grown to 100,000 texts,
// launched into a window as the app does it. Then the table scrolls from
// top to bottom in steps of one screen (600 points, ten rows), each step a
// drag followed by the window's layout, as the host does between commands.
//
//   BM_TableOpen        launch: the screen, its table and the first screen of cells
//   BM_TableScrollStep  one step of one screen (wrapping to the top at the end)
//
// Target: under 1 ms a step. Only the visible rows have cells: the bench
// prints how many cells the table made over a full pass, which stays the
// same for any row count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "FixtureApps.h"
#include "Helpers/ArchiveHelper/ArchiveHelper.h"
#include "Models/VXApplication/VXApplication.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIWindow.h"
#include "VXFCoreRegistration.h"

namespace {

constexpr int kRows = 100000;

Ref<UITableView> findTable(const Ref<UIView>& view) {
  if (auto table = cast<UITableView>(view)) return table;
  for (const auto& subview : view->subviews())
    if (auto table = findTable(subview)) return table;
  return nullptr;
}

struct LaunchedList {
  Ref<UIWindow> window;
  Ref<UITableView> table;

  LaunchedList() {
    static const std::string json = FixtureApps::list(kRows);
    window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(json));
    VXApplication::current()->loadApp(window);
    window->layoutIfNeeded();
    table = findTable(window);
    if (!table || table->numberOfRowsInSection(0) != kRows) std::abort();
  }
};

void BM_TableOpen(benchmark::State& state) {
  registerVXFCore();
  for (auto _ : state) {
    LaunchedList list;
    benchmark::DoNotOptimize(list.table);
  }
}
BENCHMARK(BM_TableOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableScrollStep(benchmark::State& state) {
  registerVXFCore();
  LaunchedList list;
  const CGFloat page = list.table->bounds().size.height;
  const CGFloat end = list.table->maximumContentOffset().y;
  std::set<const UITableViewCell*> cells;
  CGFloat y = 0;
  for (auto _ : state) {
    y = y >= end ? 0 : y + page;
    list.table->dragTo({0, y});
    list.window->layoutIfNeeded();
    for (const auto& cell : list.table->visibleCells()) cells.insert(cell.get());
  }
  state.counters["cells made"] = static_cast<double>(cells.size());
  std::printf("%d rows: %zu table cells made over %lld steps of %.0f points\n", kRows, cells.size(),
              static_cast<long long>(state.iterations()), page);
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMicrosecond)->Iterations(kRows / 10);

}  // namespace

BENCHMARK_MAIN();
