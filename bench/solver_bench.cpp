// Layout-solver benchmarks: a chain of N views, each pinned to the previous
// one (leading, top, width and height equalities) plus one weaker width
// preference that the required widths override. The first view's leading
// edge is an edit variable.
//
//   BM_SolverFullBuild       views, constraints and solver from nothing, solved, values read
//   BM_SolverSuggestValue    suggest a new leading for view 0, re-solve, read values
//   BM_SolverAddRemoveOne    add then remove one extra constraint on the built system
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "UIKit/Solver/LayoutSolver.h"

using namespace vxsolver;

namespace {

struct View {
    SolverVariable x, y, w, h;
};

struct Layout {
    std::vector<View> views;
    LayoutSolver solver;

    explicit Layout(int count) : views(static_cast<std::size_t>(count)) {
        View& first = views[0];
        first.x.setValue(0.0);
        solver.addEditVariable(first.x, Strength(999));
        solver.addConstraint(eq(first.y, 0));
        solver.addConstraint(eq(first.w, 100));
        solver.addConstraint(eq(first.h, 44));
        for (std::size_t i = 1; i < views.size(); ++i) {
            const View& prev = views[i - 1];
            const View& v = views[i];
            solver.addConstraint(eq(v.x, prev.x + 8));   // leading
            solver.addConstraint(eq(v.y, prev.y + 52));  // top
            solver.addConstraint(eq(v.w, prev.w));       // width
            solver.addConstraint(eq(v.h, prev.h));       // height
            solver.addConstraint(eq(v.w, 120, Strength::defaultLow()));  // preference, loses
        }
        solver.updateVariables();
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
    check(std::fabs(layout.views.back().x.value() - (value + 8.0 * (state.range(0) - 1))) < 1e-6,
          "suggested chain");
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

}  // namespace

BENCHMARK_MAIN();
