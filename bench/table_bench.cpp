// A table of 1,000 or 100,000 rows from an array variable through a cell
// template: the fixture app "list" with its list variable grown to that
// many texts, launched into a window with every library registered, as the
// app runs (the table takes its rows from the variable through the
// view-update library).
//
//   BM_TableOpen/N         launch: the screen, its table and the first screen of cells
//   BM_TableScrollStep/N   one step of one screen (600 points, ten rows): a drag and
//                          the window's layout, as the host does between commands
//                          (wrapping to the top at the end)
//   BM_TableSelect/N       one select as the host does it: the row scrolled into view
//                          and tapped, its "On Select" function setting two labels,
//                          the main queue run and the window laid out; rows spread
//                          over the whole table
//   BM_TableLongSession/N  a session of 400 such selects on one launched table; prints
//                          the mean select of the first 40 and of the last 40, which
//                          must be the same
//
// Target: under 1 ms a scroll step and a select at either size. Only the
// visible rows have cells: the bench prints how many cells the table made
// over a full pass, which stays the same for any row count. A launch that
// shows a row count other than the variable's, or a select that does not
// reach the labels, stops the bench with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"
#include "VXFPlugins/VXFPluginsRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"
#include "bench/FixtureApps.h"

namespace {

constexpr int kSessionSelects = 400;
constexpr int kSessionWindow = 40;

/// Every library, as the app registers them.
void registerLibraries() {
  registerVXFCore();
  registerVXFMethodsFoundation();
  registerVXFPlugins();
  registerVXFClassTypeDisplayableNameHelper();
  registerVXFVXViewUpdateFromVXVariableProtocol();
}

[[noreturn]] void stop(const std::string& why) {
  std::fprintf(stderr, "table_bench: %s\n", why.c_str());
  std::abort();
}

template <class T> Ref<T> find(const Ref<UIView>& view) {
  if (auto found = cast<T>(view)) return found;
  for (const auto& subview : view->subviews())
    if (auto found = find<T>(subview)) return found;
  return nullptr;
}

Ref<UILabel> findLabel(const Ref<UIView>& view, const std::string& text) {
  if (auto label = cast<UILabel>(view); label && label->text() == text) return label;
  for (const auto& subview : view->subviews())
    if (auto label = findLabel(subview, text)) return label;
  return nullptr;
}

struct LaunchedList {
  const int rows;
  Ref<UIWindow> window;
  Ref<UITableView> table;

  explicit LaunchedList(int rowCount) : rows(rowCount) {
    static std::string json;
    static int jsonRows = 0;
    if (jsonRows != rows) json = FixtureApps::list(rows), jsonRows = rows;
    window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(json));
    VXApplication::current()->loadApp(window);
    settle();
    table = find<UITableView>(window);
    if (!table) stop("the list app shows no table");
    if (table->numberOfRowsInSection(0) != rows)
      stop("the table shows " + std::to_string(table->numberOfRowsInSection(0)) + " rows, not the variable's " +
           std::to_string(rows));
  }
  ~LaunchedList() { VXApplication::current()->stopRunning(); }

  void settle() {
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
  }

  /// The i-th select of a session: rows far apart, over the whole table.
  NSInteger rowOf(int i) const { return static_cast<NSInteger>((static_cast<int64_t>(i) * 7919 + 13) % rows); }

  void select(NSInteger row) {
    auto indexPath = NSIndexPath::indexPathForRowInSection(row, 0);
    table->scrollToRowAtIndexPath(indexPath, UITableViewScrollPositionNone);
    table->tapRowAsUser(indexPath);
    settle();
  }

  /// The labels show what the last select picked.
  void checkPicked(NSInteger row) {
    if (!findLabel(window, std::to_string(row)) || !findLabel(window, "Contact " + std::to_string(row + 1)))
      stop("after selecting row " + std::to_string(row) + " the labels do not show it");
  }
};

void BM_TableOpen(benchmark::State& state) {
  registerLibraries();
  for (auto _ : state) {
    auto list = std::make_unique<LaunchedList>(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(list->table);
    state.PauseTiming();  // the app's teardown is no part of the launch
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TableOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableScrollStep(benchmark::State& state) {
  registerLibraries();
  LaunchedList list(static_cast<int>(state.range(0)));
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
  std::printf("%d rows: %zu table cells made over %lld steps of %.0f points\n", list.rows, cells.size(),
              static_cast<long long>(state.iterations()), page);
}
BENCHMARK(BM_TableScrollStep)->Arg(1000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScrollStep)->Arg(100000)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_TableSelect(benchmark::State& state) {
  registerLibraries();
  LaunchedList list(static_cast<int>(state.range(0)));
  int i = 0;
  NSInteger row = 0;
  for (auto _ : state) list.select(row = list.rowOf(i++));
  list.checkPicked(row);
}
BENCHMARK(BM_TableSelect)->Arg(1000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_TableLongSession(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  registerLibraries();
  double first = 0, last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<LaunchedList>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int i = 0; i < kSessionSelects; ++i) {
      const auto start = Clock::now();
      list->select(list->rowOf(i));
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (i < kSessionWindow) first += seconds;
      if (i >= kSessionSelects - kSessionWindow) last += seconds;
    }
    state.PauseTiming();
    list->checkPicked(list->rowOf(kSessionSelects - 1));
    list.reset();
    state.ResumeTiming();
  }
  const double windows = static_cast<double>(state.iterations()) * kSessionWindow;
  state.counters["first 40 ms"] = first / windows * 1e3;
  state.counters["last 40 ms"] = last / windows * 1e3;
  state.counters["per select"] = benchmark::Counter(static_cast<double>(state.iterations() * kSessionSelects),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::printf("%lld rows, %d selects: %.3f ms a select over the first %d, %.3f ms over the last %d\n",
              static_cast<long long>(state.range(0)), kSessionSelects, first / windows * 1e3, kSessionWindow,
              last / windows * 1e3, kSessionWindow);
}
BENCHMARK(BM_TableLongSession)->Arg(1000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
