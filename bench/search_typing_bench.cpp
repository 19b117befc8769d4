// A person typing into a search bar that already holds a long text. The
// fixture app "binding" runs its screen's text-change function on each key,
// which sets the "query" variable, which the "Query" label shows: a key
// changes the bar's text, runs the function with the whole new text, sets
// the variable and the label, and lays the window out.
//
//   BM_SearchKey/CHARS  one key typed at the end of a search text of CHARS
//                       characters (words and spaces), the window laid out
//
// A key must cost the same whatever the length of the text before it: the
// three figures stay level. The text is set back to CHARS characters (a
// paste, untimed) every kKeysPerRound keys, so it stays that long.
//   build/bin/search_typing_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Host/HeadlessHostTarget.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITextEditing.h"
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

constexpr int kKeysPerRound = 50;
constexpr std::string_view kWords = "quiet harbour lights at dusk ";

/// The characters typed: the words over and over.
char keyAt(size_t index) { return kWords[index % kWords.size()]; }

std::string searchText(size_t chars) {
  std::string text;
  for (size_t i = 0; i < chars; ++i) text += keyAt(i);
  return text;
}

/// The binding app launched into a window as the host does it.
struct LaunchedBinding {
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  Ref<UISearchBar> bar;
  Ref<UILabel> query;

  LaunchedBinding() {
    registerVXFCore();
    registerVXFMethodsFoundation();
    registerVXFPlugins();
    registerVXFClassTypeDisplayableNameHelper();
    registerVXFVXViewUpdateFromVXVariableProtocol();
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(FixtureApps::text("binding")));
    VXApplication::current()->loadApp(window);
    settle();
    bar = cast<UISearchBar>(HeadlessHostTarget::find(window, "Search"));
    query = cast<UILabel>(HeadlessHostTarget::find(window, "Query"));
    if (!bar || !query) std::abort();
  }
  ~LaunchedBinding() { VXApplication::current()->stopRunning(); }

  void settle() {
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
  }
  /// The bar's text, as the label shows it after the text-change function.
  void check(const std::string& text) const {
    if (bar->editableText().utf8() != text || query->text() != text) std::abort();
  }
};

void BM_SearchKey(benchmark::State& state) {
  const auto chars = static_cast<size_t>(state.range(0));
  LaunchedBinding app;
  const std::string base = searchText(chars);
  std::string text;
  int typed = kKeysPerRound;
  for (auto _ : state) {
    if (typed == kKeysPerRound) {
      state.PauseTiming();
      UITextEditing::paste(*app.bar, base);
      app.settle();
      text = base;
      typed = 0;
      state.ResumeTiming();
    }
    const std::string key(1, keyAt(text.size()));
    UITextEditing::typeKeys(*app.bar, key);
    app.settle();
    text += key;
    ++typed;
  }
  app.check(text);
}
BENCHMARK(BM_SearchKey)->ArgName("chars")->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
