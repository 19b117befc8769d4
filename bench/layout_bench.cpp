// Layout of a generated screen: 500 views under one root, each placed by
// constraints relative to the previous one (top to its bottom, leading to
// its leading), with fixed sizes, every tenth view centred in the root
// instead and every tenth (offset by four) sized by a multiplier of the
// previous width.
//
//   BM_LayoutFull             first layoutIfNeeded of a tree whose constraints are active
//                             (engine made, every view and constraint registered, solved,
//                             frames written)
//   BM_LayoutBuildAndFull     the same, counting the making of views and constraints too
//   BM_LayoutConstantChange   one constant changed in the middle, then layoutIfNeeded
//                             (moves the 250 views below it)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

namespace {

constexpr int kViews = 500;

struct Screen {
  Ref<UIView> root = UIView::viewWithFrame(CGRectMake(0, 0, 390, 844));
  std::vector<Ref<UIView>> views;
  std::vector<Ref<NSLayoutConstraint>> gaps;  // top of view i to the bottom of view i-1

  Screen() {
    std::vector<Ref<NSLayoutConstraint>> constraints;
    auto rule = [&](const id& a, NSLayoutAttribute attrA, const id& b, NSLayoutAttribute attrB, CGFloat multiplier,
                    CGFloat constant) {
      constraints.push_back(
          NSLayoutConstraint::constraintWithItem(a, attrA, NSLayoutRelationEqual, b, attrB, multiplier, constant));
      return constraints.back();
    };
    for (int i = 0; i < kViews; ++i) {
      auto view = std::make_shared<UIView>();
      view->setTranslatesAutoresizingMaskIntoConstraints(false);
      root->addSubview(view);
      const id previous = i ? id(views.back()) : id(root);
      if (i == 0) {
        rule(view, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 1, 0);
        rule(view, NSLayoutAttributeLeading, root, NSLayoutAttributeLeading, 1, 0);
      } else {
        gaps.push_back(rule(view, NSLayoutAttributeTop, previous, NSLayoutAttributeBottom, 1, 1));
        if (i % 10 == 3)
          rule(view, NSLayoutAttributeCenterX, root, NSLayoutAttributeCenterX, 1, 0);
        else
          rule(view, NSLayoutAttributeLeading, previous, NSLayoutAttributeLeading, 1, 0.5);
      }
      if (i % 10 == 4)
        rule(view, NSLayoutAttributeWidth, previous, NSLayoutAttributeWidth, 0.5, 20);
      else
        rule(view, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 1, 100);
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
  check(std::abs(last.origin.y - (21 * (kViews - 1) + (gap - 1))) < 1e-6, "last view's top");
  const CGRect& centred = screen.views[13]->frame();
  check(std::abs(centred.origin.x + centred.size.width / 2 - 195) < 1e-6, "centred view");
  check(std::abs(screen.views[14]->frame().size.width - 70) < 1e-6, "multiplied width");
}

void BM_LayoutFull(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<Screen>();
    state.ResumeTiming();
    screen->root->layoutIfNeeded();
    state.PauseTiming();
    checkLayout(*screen, 1);
    screen.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayoutFull)->Unit(benchmark::kMillisecond);

void BM_LayoutBuildAndFull(benchmark::State& state) {
  for (auto _ : state) {
    Screen screen;
    screen.root->layoutIfNeeded();
    benchmark::DoNotOptimize(screen.views.back()->frame());
  }
}
BENCHMARK(BM_LayoutBuildAndFull)->Unit(benchmark::kMillisecond);

void BM_LayoutConstantChange(benchmark::State& state) {
  Screen screen;
  screen.root->layoutIfNeeded();
  auto& gap = screen.gaps[kViews / 2];
  CGFloat constant = 1;
  for (auto _ : state) {
    constant = constant == 1 ? 2 : 1;
    gap->setConstant(constant);
    screen.root->layoutIfNeeded();
  }
  checkLayout(screen, constant);
}
BENCHMARK(BM_LayoutConstantChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
