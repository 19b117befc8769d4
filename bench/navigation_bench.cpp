// Leaving a wide screen and coming back to it: a shown window whose root is
// a navigation controller, whose root screen holds 2,000 labels, each placed
// as the app places a view from its frame: width, height and centre
// proportional to the screen's root view (four required constraints), and
// its text's size at the content priorities.
//
//   BM_PushFromWideScreen   push a small screen over the wide one and lay
//                           out: the wide screen's views leave the window
//   BM_PopBackToWideScreen  pop back to the wide screen and lay out: its
//                           views come back
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PlatformRegistration.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

constexpr int kLabels = 2000;

struct Journey {
  Ref<UIViewController> wide = std::make_shared<UIViewController>();
  Ref<UINavigationController> navigation = std::make_shared<UINavigationController>();
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());

  Journey() {
    wide->init();
    const auto& root = wide->view();
    const CGSize size = root->bounds().size;
    std::vector<Ref<NSLayoutConstraint>> constraints;
    auto proportional = [&](const Ref<UIView>& view, NSLayoutAttribute attribute, CGFloat multiplier) {
      constraints.push_back(NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, root,
                                                                   attribute, multiplier, 0));
    };
    for (int i = 0; i < kLabels; ++i) {
      const CGRect frame = CGRectMake(10 + i % 7, 100 + i % 500, 200, 20);
      auto label = UIView::viewWithFrame<UILabel>(frame);
      label->setText("Label " + std::to_string(i));
      label->setTranslatesAutoresizingMaskIntoConstraints(false);
      root->addSubview(label);
      proportional(label, NSLayoutAttributeWidth, frame.size.width / size.width);
      proportional(label, NSLayoutAttributeHeight, frame.size.height / size.height);
      proportional(label, NSLayoutAttributeCenterX, CGRectGetMidX(frame) / (size.width / 2));
      proportional(label, NSLayoutAttributeCenterY, CGRectGetMidY(frame) / (size.height / 2));
    }
    NSLayoutConstraint::activateConstraints(constraints);
    navigation->initWithRootViewController(wide);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }

  void push() {
    auto small = std::make_shared<UIViewController>();
    small->init();
    navigation->pushViewController(small, false);
    window->layoutIfNeeded();
  }

  void pop() {
    navigation->popViewControllerAnimated(false);
    window->layoutIfNeeded();
  }

  /// Whether the wide screen's views are in the window exactly when expected.
  void check(bool wideShown) const {
    bool shown = wide->viewIfLoaded()->window() != nullptr;
    if (shown == wideShown && navigation->viewControllers().size() == (wideShown ? 1u : 2u)) return;
    std::fprintf(stderr, "navigation_bench: the wide screen is %s the window\n", shown ? "in" : "not in");
    std::exit(1);
  }
};

void BM_PushFromWideScreen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto journey = std::make_unique<Journey>();
    state.ResumeTiming();
    journey->push();
    state.PauseTiming();
    journey->check(false);
    journey.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PushFromWideScreen)->Unit(benchmark::kMillisecond);

void BM_PopBackToWideScreen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto journey = std::make_unique<Journey>();
    journey->push();
    state.ResumeTiming();
    journey->pop();
    state.PauseTiming();
    journey->check(true);
    journey.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PopBackToWideScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  registerPlatform();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
