// Layout-solver benchmarks: a chain of N views, each pinned to the previous
// one (leading, top, width and height equalities) plus one weaker width
// preference that the required widths override. The first view's leading
// edge is an edit variable.
//
//   BM_SolverFullBuild             views, constraint objects and solver from
//                                  nothing, solved, values read back
//   BM_SolverBuildFromConstraints  the same with the views and constraint
//                                  objects made beforehand (solver work only)
//   BM_SolverSuggestValue          suggest a new leading for view 0, re-solve,
//                                  read all values back
//   BM_SolverAddRemoveOne          add then remove one inequality on the built
//                                  system (incremental, no rebuild)
//   BM_SolverToggleChainLink       remove then re-add the required leading
//                                  equality of the middle view
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Platform/UIKit/Solver/LayoutSolver.h"

using namespace vxsolver;

namespace {

struct View {
  SolverVariable x, y, w, h;
};

std::vector<SolverConstraint> chainConstraints(const std::vector<View>& views) {
  std::vector<SolverConstraint> out;
  out.reserve(views.size() * 5);
  out.push_back(eq(views[0].y, 0));
  out.push_back(eq(views[0].w, 100));
  out.push_back(eq(views[0].h, 44));
  for (std::size_t i = 1; i < views.size(); ++i) {
    const View& prev = views[i - 1];
    const View& v = views[i];
    out.push_back(eq(v.x, prev.x + 8));                   // leading
    out.push_back(eq(v.y, prev.y + 52));                  // top
    out.push_back(eq(v.w, prev.w));                       // width
    out.push_back(eq(v.h, prev.h));                       // height
    out.push_back(eq(v.w, 120, Strength::defaultLow()));  // preference, loses
  }
  return out;
}

void solveChain(LayoutSolver& solver, std::vector<View>& views, const std::vector<SolverConstraint>& constraints) {
  views[0].x.setValue(0.0);
  solver.addEditVariable(views[0].x, Strength(999));
  for (const auto& c : constraints) { solver.addConstraint(c); }
  solver.updateVariables();
}

struct Layout {
  std::vector<View> views;
  std::vector<SolverConstraint> constraints;
  LayoutSolver solver;

  explicit Layout(int count) : views(static_cast<std::size_t>(count)) {
    constraints = chainConstraints(views);
    solveChain(solver, views, constraints);
  }
};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "solver_bench: wrong result: %s\n", what);
    std::abort();
  }
}

void BM_SolverFullBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto layout = std::make_unique<Layout>(n);
    benchmark::DoNotOptimize(layout->views.back().x.value());
    state.PauseTiming();  // tearing the layout down is not part of a solve
    layout.reset();
    state.ResumeTiming();
  }
  Layout layout(n);
  const View& last = layout.views.back();
  check(std::fabs(last.x.value() - 8.0 * (n - 1)) < 1e-6, "last.x");
  check(std::fabs(last.w.value() - 100.0) < 1e-6, "last.w");
  state.counters["constraints"] = static_cast<double>(layout.solver.constraintCount());
}
BENCHMARK(BM_SolverFullBuild)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SolverBuildFromConstraints(benchmark::State& state) {
  std::vector<View> views(static_cast<std::size_t>(state.range(0)));
  const std::vector<SolverConstraint> constraints = chainConstraints(views);
  for (auto _ : state) {
    auto solver = std::make_unique<LayoutSolver>();
    solveChain(*solver, views, constraints);
    benchmark::DoNotOptimize(views.back().x.value());
    state.PauseTiming();
    solver.reset();
    state.ResumeTiming();
  }
  check(std::fabs(views.back().w.value() - 100.0) < 1e-6, "last.w");
}
BENCHMARK(BM_SolverBuildFromConstraints)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SolverSuggestValue(benchmark::State& state) {
  Layout layout(static_cast<int>(state.range(0)));
  const SolverVariable& lead = layout.views[0].x;
  double value = 0.0;
  for (auto _ : state) {
    value = value == 0.0 ? 37.0 : 0.0;
    layout.solver.suggestValue(lead, value);
    layout.solver.updateVariables();
    benchmark::DoNotOptimize(layout.views.back().x.value());
  }
  check(std::fabs(layout.views.back().x.value() - (value + 8.0 * (state.range(0) - 1))) < 1e-6, "suggested chain");
}
BENCHMARK(BM_SolverSuggestValue)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SolverAddRemoveOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Layout layout(n);
  const View& mid = layout.views[static_cast<std::size_t>(n / 2)];
  SolverConstraint extra = ge(mid.h, 20);
  for (auto _ : state) {
    layout.solver.addConstraint(extra);
    layout.solver.removeConstraint(extra);
  }
}
BENCHMARK(BM_SolverAddRemoveOne)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SolverToggleChainLink(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Layout layout(n);
  const std::size_t mid = static_cast<std::size_t>(n / 2);
  // constraints: 3 for view 0, then 5 per view starting with its leading link.
  const SolverConstraint link = layout.constraints[3 + 5 * (mid - 1)];
  for (auto _ : state) {
    layout.solver.removeConstraint(link);
    layout.solver.addConstraint(link);
  }
  layout.solver.updateVariables();
  check(std::fabs(layout.views.back().x.value() - 8.0 * (n - 1)) < 1e-6, "chain after toggling");
}
BENCHMARK(BM_SolverToggleChainLink)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
