// Layout of a generated screen: n views (100, 500 or 2,000) under one root,
// each placed by constraints relative to the previous one (top to its
// bottom, leading to its leading), with fixed sizes, every tenth view
// centred in the root instead and every tenth (offset by four) sized by a
// multiplier of the previous width.
//
//   BM_LayoutFull/n           first layoutIfNeeded of a tree whose constraints are active
//                             (engine made, every view and constraint registered, solved,
//                             frames written)
//   BM_LayoutBuildAndFull     the same for 500 views, counting the making of views and
//                             constraints too
//   BM_LayoutConstantChange/n one constant changed in the middle, then layoutIfNeeded
//                             (moves the n/2 views below it)
//
// At the end the bench prints how each of the two grows with n: the
// exponent e of t ~ n^e between 100 and 2,000 views (an edit must grow at
// most linearly, as the full layout does).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIView.h"

namespace {

constexpr int kViews = 500;

struct Screen {
  explicit Screen(int count = kViews) { build(count); }
  Ref<UIView> root = UIView::viewWithFrame(CGRectMake(0, 0, 390, 844));
  std::vector<Ref<UIView>> views;
  std::vector<Ref<NSLayoutConstraint>> gaps;  // top of view i to the bottom of view i-1

  void build(int count) {
    std::vector<Ref<NSLayoutConstraint>> constraints;
    auto rule = [&](const id& a, NSLayoutAttribute attrA, const id& b, NSLayoutAttribute attrB, CGFloat multiplier,
                    CGFloat constant) {
      constraints.push_back(
          NSLayoutConstraint::constraintWithItem(a, attrA, NSLayoutRelationEqual, b, attrB, multiplier, constant));
      return constraints.back();
    };
    for (int i = 0; i < count; ++i) {
      auto view = std::make_shared<UIView>();
      view->setTranslatesAutoresizingMaskIntoConstraints(false);
      root->addSubview(view);
      const id previous = i ? id(views.back()) : id(root);
      if (i == 0) {
        rule(view, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 1, 0);
        rule(view, NSLayoutAttributeLeading, root, NSLayoutAttributeLeading, 1, 0);
      } else {
        gaps.push_back(rule(view, NSLayoutAttributeTop, previous, NSLayoutAttributeBottom, 1, 1));
        if (i % 10 == 3) rule(view, NSLayoutAttributeCenterX, root, NSLayoutAttributeCenterX, 1, 0);
        else rule(view, NSLayoutAttributeLeading, previous, NSLayoutAttributeLeading, 1, 0.5);
      }
      if (i % 10 == 4) rule(view, NSLayoutAttributeWidth, previous, NSLayoutAttributeWidth, 0.5, 20);
      else rule(view, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 1, 100);
      rule(view, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 1, 20);
      views.push_back(view);
    }
    NSLayoutConstraint::activateConstraints(constraints);
  }
};

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "layout_bench: wrong layout: %s\n", what);
  std::exit(1);
}

void checkLayout(const Screen& screen, CGFloat gap) {
  const CGRect& last = screen.views.back()->frame();
  const double count = static_cast<double>(screen.views.size());
  check(std::abs(last.origin.y - (21 * (count - 1) + (gap - 1))) < 1e-6, "last view's top");
  const CGRect& centred = screen.views[13]->frame();
  check(std::abs(centred.origin.x + centred.size.width / 2 - 195) < 1e-6, "centred view");
  check(std::abs(screen.views[14]->frame().size.width - 70) < 1e-6, "multiplied width");
}

/// Thread CPU time, in seconds.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// CPU seconds of one step, by view count, of the last run of each bench.
std::map<int, double> fullTimes, changeTimes;

void BM_LayoutFull(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<Screen>(count);
    state.ResumeTiming();
    const double start = cpuSeconds();
    screen->root->layoutIfNeeded();
    spent += cpuSeconds() - start;
    state.PauseTiming();
    checkLayout(*screen, 1);
    screen.reset();
    state.ResumeTiming();
  }
  fullTimes[count] = spent / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayoutFull)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LayoutBuildAndFull(benchmark::State& state) {
  for (auto _ : state) {
    Screen screen;
    screen.root->layoutIfNeeded();
    benchmark::DoNotOptimize(screen.views.back()->frame());
  }
}
BENCHMARK(BM_LayoutBuildAndFull)->Unit(benchmark::kMillisecond);

void BM_LayoutConstantChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Screen screen(count);
  screen.root->layoutIfNeeded();
  auto& gap = screen.gaps[count / 2];
  CGFloat constant = 1;
  const double start = cpuSeconds();
  for (auto _ : state) {
    constant = constant == 1 ? 2 : 1;
    gap->setConstant(constant);
    screen.root->layoutIfNeeded();
  }
  changeTimes[count] = (cpuSeconds() - start) / static_cast<double>(state.iterations());
  checkLayout(screen, constant);
}
BENCHMARK(BM_LayoutConstantChange)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void printGrowth(const char* what, const std::map<int, double>& times) {
  if (!times.contains(100) || !times.contains(2000)) return;
  std::printf("%s: %.3f / %.3f / %.3f ms at 100 / 500 / 2,000 views, grows as n^%.2f\n", what, times.at(100) * 1e3,
              times.contains(500) ? times.at(500) * 1e3 : NAN, times.at(2000) * 1e3,
              std::log(times.at(2000) / times.at(100)) / std::log(20.0));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printGrowth("full layout", fullTimes);
  printGrowth("one constant changed", changeTimes);
  benchmark::Shutdown();
  return 0;
}
