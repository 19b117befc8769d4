// Long texts in text fields: the fixture app "controls" launched into a
// window, its secure field ("PIN") holding a text of 10 thousand, 100
// thousand or a million UTF-16 code units, as the headless host dumps and
// types it.
//
//   BM_Dump/UNITS/KIND      the host's `dump --json` (layout, snapshot, JSON)
//   BM_DumpText/UNITS/KIND  the host's `dump` (layout, snapshot, text form)
//   BM_Type/UNITS/KIND      a person's typing of a text of that length, key
//                           by key, into the empty plain field ("Name"),
//                           whose screen's delegate functions hear each key
//                           (about 30 us a key: 20 s at a million units)
//
// KIND 0 is the mix "1234" followed by "é😀" pairs (a two-byte character and
// a surrogate pair: 6 bytes for 3 code units); KIND 1 is the anchor, "1234"
// followed by plain "a", as long in code units. The work must grow linearly
// with the length: items per second (code units) stay level across the three
// sizes. Medians, the forms alternating in one run:
//   build/bin/text_field_bench --benchmark_enable_random_interleaving=true
//       --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/UIKit/Host/HeadlessHostTarget.h"
#include "Platform/UIKit/Host/HostDump.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITextEditing.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "bench/FixtureApps.h"

namespace {

enum Kind { Mixed = 0, ASCII = 1 };

/// "1234" and then the kind's characters, `units` UTF-16 code units in all
/// (`units` - 4 a multiple of 3). `variant` changes the first character.
std::string longText(size_t units, Kind kind, char variant = '1') {
  std::string text = "1234";
  text[0] = variant;
  if (kind == ASCII) return text + std::string(units - 4, 'a');
  text.reserve(4 + (units - 4) * 2);
  for (size_t length = 4; length < units; length += 3) text += "\u00E9\U0001F600";
  return text;
}

/// The controls app with the secure field holding `text`.
std::string controlsApp(const std::string& text) {
  std::string json = FixtureApps::text("controls");
  const std::string pin = R"("text": "1234")";
  const size_t at = json.find(pin);
  if (at == std::string::npos) std::abort();
  return json.replace(at, pin.size(), "\"text\": \"" + text + "\"");
}

struct LaunchedControls {
  Ref<UIWindow> window;
  Ref<UITextField> pin, name;

  explicit LaunchedControls(const std::string& pinText) {
    registerVXFCore();
    window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(controlsApp(pinText)));
    VXApplication::current()->loadApp(window);
    window->layoutIfNeeded();
    pin = cast<UITextField>(HeadlessHostTarget::find(window, "PIN"));
    name = cast<UITextField>(HeadlessHostTarget::find(window, "Name"));
    if (!pin || !name || pin->text() != pinText || !pin->isSecureTextEntry()) std::abort();
  }
};

void BM_Dump(benchmark::State& state) {
  const auto units = static_cast<size_t>(state.range(0));
  LaunchedControls app(longText(units, static_cast<Kind>(state.range(1))));
  size_t bytes = 0;
  for (auto _ : state) {
    app.window->layoutIfNeeded();
    bytes = HostDump::json(HostDump::snapshot(app.window)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * units));
  state.counters["dump MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_DumpText(benchmark::State& state) {
  const auto units = static_cast<size_t>(state.range(0));
  LaunchedControls app(longText(units, static_cast<Kind>(state.range(1))));
  size_t bytes = 0;
  for (auto _ : state) {
    app.window->layoutIfNeeded();
    bytes = HostDump::text(HostDump::snapshot(app.window)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * units));
  state.counters["dump MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Type(benchmark::State& state) {
  const auto units = static_cast<size_t>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  LaunchedControls app("1234");
  const std::string text = longText(units, kind);
  for (auto _ : state) {
    app.name->setText(std::nullopt);
    if (!UITextEditing::typeKeys(*app.name, text)) std::abort();
    app.window->layoutIfNeeded();
  }
  if (app.name->text() != text) std::abort();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * units));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t units : {10000, 100000, 1000000})
    for (int64_t kind : {Mixed, ASCII}) b->Args({units, kind});
  b->ArgNames({"units", "ascii"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Dump)->Apply(sizes);
BENCHMARK(BM_DumpText)->Apply(sizes);
BENCHMARK(BM_Type)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
