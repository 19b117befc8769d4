// Reading and writing an app description of several MB.
//
// The document is made in memory from a fixed seed: a "screens" list of
// screens, each a tree of views with frames, flags, colours and
// constraints, and a "functions" dictionary. It is also written to
// /tmp/vx_json_bench.json (pretty, as app descriptions are stored) and
// /tmp/vx_json_bench_compact.json for comparison with other readers, e.g.
//   python3 -c "import json,time;d=open(F).read();t=time.perf_counter();
//               json.loads(d);print(len(d)/(time.perf_counter()-t)/2**20)"
// which times reading without freeing the result, like the
// ...WithoutFreeing benchmarks (best of several runs).
//
// With VX_JSON_BENCH_FILE set, only that file is read, one read per
// repetition, so that --benchmark_repetitions=N gives the median of N single
// reads (bench/launch_bench.py runs it so beside Python):
//   BM_ReadFile, BM_ReadFileWithoutFreeing   as the app reads its description:
//       the bytes read by NSFileManager are given up to the reader, which
//       decodes them where they lie (each read gets its own copy of the
//       file's bytes, made with the clock stopped);
//   BM_ReadFileKeptWithoutFreeing   data the caller keeps, read unchanged;
//   BM_ReadFileCopyWithoutFreeing   a string view, which the reader copies;
//   BM_ReadFileDOMWithoutFreeing, BM_ReadFileDOMTerminatedWithoutFreeing
//       the anchors: RapidJSON's own document parse of the same bytes
//       (default flags, strings copied into its pool), given their length
//       or as a terminated string; the document freed with the clock stopped;
//   BM_ReadFileEventsOnly   the same reader's events alone, in place on a
//       copy of the bytes and handled by nothing: what the parse costs
//       before any object is made.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/PlatformRegistration.h"

namespace {

class DocumentMaker {
 public:
  id make(int screens, int functions) {
    auto root = NSMutableDictionary::dictionary();
    root->setObject(str("Bench"), "appName");
    root->setObject(NSNumber::numberWithInt(3), "formatVersion");
    auto list = NSMutableArray::array();
    for (int i = 0; i < screens; ++i) list->addObject(screen(i));
    root->setObject(list, "screens");
    auto functionTable = NSMutableDictionary::dictionary();
    for (int i = 0; i < functions; ++i) functionTable->setObject(function(i), uniqueId("VXFunction"));
    root->setObject(functionTable, "functions");
    return root;
  }

 private:
  static Ref<NSString> str(std::string text) { return NSString::stringWithUTF8String(std::move(text)); }
  Ref<NSNumber> coordinate() { return NSNumber::numberWithDouble(static_cast<int>(random_() % 6400) / 8.0); }
  Ref<NSNumber> flag() { return NSNumber::numberWithBool(random_() % 2); }

  std::string uniqueId(const char* prefix) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = std::string(prefix) + "_";
    for (int i = 0; i < 32; ++i) text += digits[random_() % 16];
    return text;
  }

  Ref<NSString> colour() {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(random_()));
    return str(text);
  }

  id view(int depth, std::string& id) {
    static const char* classes[] = {"VXView", "VXLabel", "VXButton", "VXImageView", "VXTextField", "VXStackView"};
    const char* cls = classes[random_() % 6];
    id = uniqueId(cls);
    auto view = NSMutableDictionary::dictionary();
    view->setObject(str(cls), "class");
    view->setObject(str(id), "uniqueId");
    view->setObject(str(std::string(cls + 2) + " " + std::to_string(++counter_)), "displayName");
    auto frame = NSMutableDictionary::dictionary();
    frame->setObject(coordinate(), "x");
    frame->setObject(coordinate(), "y");
    frame->setObject(coordinate(), "width");
    frame->setObject(coordinate(), "height");
    view->setObject(frame, "frame");
    view->setObject(flag(), "hidden");
    view->setObject(flag(), "userInteractionEnabled");
    view->setObject(flag(), "clipsToBounds");
    view->setObject(NSNumber::numberWithDouble(1.0), "alpha");
    view->setObject(NSNumber::numberWithInt(static_cast<int>(random_() % 16)), "cornerRadius");
    view->setObject(colour(), "backgroundColor");
    view->setObject(colour(), "tintColor");
    if (std::string(cls) == "VXLabel" || std::string(cls) == "VXButton") {
      view->setObject(str("Text of item " + std::to_string(counter_)), "text");
      auto font = NSMutableDictionary::dictionary();
      font->setObject(str("System"), "name");
      font->setObject(NSNumber::numberWithDouble(17), "size");
      view->setObject(font, "font");
    }
    auto subviews = NSMutableArray::array();
    std::vector<std::string> childIds;
    int children = depth < 3 ? 2 + static_cast<int>(random_() % 3) : 0;
    for (int i = 0; i < children; ++i) {
      childIds.emplace_back();
      subviews->addObject(this->view(depth + 1, childIds.back()));
    }
    view->setObject(subviews, "subviews");
    auto constraints = NSMutableArray::array();
    for (const std::string& child : childIds) constraints->addObject(constraint(child, id));
    view->setObject(constraints, "constraints");
    return view;
  }

  id constraint(const std::string& first, const std::string& second) {
    static const char* attributes[] = {"top", "bottom", "leading", "trailing", "width", "height", "centerX"};
    auto constraint = NSMutableDictionary::dictionary();
    constraint->setObject(str(first), "firstItem");
    constraint->setObject(str(attributes[random_() % 7]), "firstAttribute");
    constraint->setObject(str("equal"), "relation");
    constraint->setObject(str(second), "secondItem");
    constraint->setObject(str(attributes[random_() % 7]), "secondAttribute");
    constraint->setObject(NSNumber::numberWithDouble(1.0), "multiplier");
    constraint->setObject(NSNumber::numberWithInt(static_cast<int>(random_() % 40)), "constant");
    constraint->setObject(NSNumber::numberWithInt(1000), "priority");
    return constraint;
  }

  id screen(int index) {
    auto screen = NSMutableDictionary::dictionary();
    screen->setObject(str("VXScreen"), "class");
    screen->setObject(str(uniqueId("VXScreen")), "uniqueId");
    screen->setObject(str("Screen " + std::to_string(index)), "displayName");
    screen->setObject(NSNumber::numberWithBool(index == 0), "isInitial");
    screen->setObject(colour(), "backgroundColor");
    std::string rootId;
    screen->setObject(view(0, rootId), "view");
    return screen;
  }

  id function(int index) {
    auto function = NSMutableDictionary::dictionary();
    function->setObject(str("function" + std::to_string(index)), "name");
    auto parameters = NSMutableArray::array();
    parameters->addObject(str("sender"));
    function->setObject(parameters, "parameters");
    auto body = NSMutableArray::array();
    for (int i = 0; i < 6; ++i) {
      auto statement = NSMutableDictionary::dictionary();
      statement->setObject(str(i % 2 ? "call" : "assign"), "kind");
      statement->setObject(str(uniqueId("VXView")), "target");
      statement->setObject(str("setHidden:"), "selector");
      statement->setObject(NSArray::arrayWithObjects({flag(), NSNumber::numberWithInt(i)}), "arguments");
      body->addObject(statement);
    }
    function->setObject(body, "body");
    return function;
  }

  std::mt19937 random_{20240611};
  int counter_ = 0;
};

struct Document {
  id object;
  std::string pretty, compact;
};

const Document& document() {
  static const Document doc = [] {
    Document d;
    d.object = DocumentMaker().make(120, 100);
    d.pretty = NSJSONSerialization::dataWithJSONObject(d.object, NSJSONSerialization::WritingPrettyPrinted).value();
    d.compact = NSJSONSerialization::dataWithJSONObject(d.object).value();
    std::ofstream("/tmp/vx_json_bench.json", std::ios::binary) << d.pretty;
    std::ofstream("/tmp/vx_json_bench_compact.json", std::ios::binary) << d.compact;
    return d;
  }();
  return doc;
}

// Reading, with freeing the result counted (as a program pays for it) or
// not (as other readers are usually timed, e.g. Python's json.loads between
// two clock readings): then the result of each round is freed with the
// clock stopped. glibc merges freed blocks lazily, at the next request of
// a large block; one is asked for and given back with the clock stopped so
// that this merging is not counted either.
template <class Read> void readEach(benchmark::State& state, size_t length, bool countFreeing, Read read) {
  for (auto _ : state) {
    id object = read();
    if (!object) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(object);
    if (countFreeing) continue;
    state.PauseTiming();
    object.reset();
    void* block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}

template <class Text> void readText(benchmark::State& state, const Text& text, bool countFreeing) {
  readEach(state, text.length(), countFreeing, [&text] { return NSJSONSerialization::JSONObjectWithData(text); });
}

// Reading data given up to the reader, a fresh copy of the file's bytes
// each time, made with the clock stopped.
void readGivenUp(benchmark::State& state, const NSData& file, bool countFreeing) {
  readEach(state, file.length(), countFreeing, [&state, &file] {
    state.PauseTiming();
    std::string bytes;
    bytes.reserve(file.bytes().capacity());
    bytes = file.bytes();
    Ref<NSData> data = NSData::dataWithBytes(std::move(bytes));
    state.ResumeTiming();
    return NSJSONSerialization::JSONObjectWithData(std::move(data));
  });
}

// RapidJSON's document parse, the anchor for reading.
void parseDocument(benchmark::State& state, const NSData& file, bool terminated) {
  const std::string& text = file.bytes();
  for (auto _ : state) {
    auto document = std::make_unique<rapidjson::Document>();
    if (terminated) document->Parse(text.c_str());
    else document->Parse(text.data(), text.size());
    if (document->HasParseError()) state.SkipWithError("document parse failed");
    benchmark::DoNotOptimize(document.get());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The reader's events in place on a fresh copy of the bytes, handled by
// nothing, numbers as text as NSJSONSerialization reads them.
void parseEventsOnly(benchmark::State& state, const NSData& file) {
  const std::string& text = file.bytes();
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = text;
    state.ResumeTiming();
    rapidjson::InsituStringStream stream(copy.data());
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    if (reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler).IsError())
      state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void writeObject(benchmark::State& state, unsigned options) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = NSJSONSerialization::dataWithJSONObject(document().object, options);
    if (!text) state.SkipWithError("write failed");
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ReadPretty(benchmark::State& state) { readText(state, document().pretty, true); }
void BM_ReadCompact(benchmark::State& state) { readText(state, document().compact, true); }
void BM_ReadPrettyWithoutFreeing(benchmark::State& state) { readText(state, document().pretty, false); }
void BM_ReadCompactWithoutFreeing(benchmark::State& state) { readText(state, document().compact, false); }
void BM_WritePretty(benchmark::State& state) { writeObject(state, NSJSONSerialization::WritingPrettyPrinted); }
void BM_WriteCompact(benchmark::State& state) { writeObject(state, 0); }

BENCHMARK(BM_ReadPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrettyWithoutFreeing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompactWithoutFreeing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  registerPlatform();
  static Ref<NSData> file;
  if (const char* path = std::getenv("VX_JSON_BENCH_FILE")) {
    file = NSFileManager::defaultManager()->contentsAtPath(path);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 1;
    }
    benchmark::ClearRegisteredBenchmarks();
    for (bool countFreeing : {true, false})
      benchmark::RegisterBenchmark(countFreeing ? "BM_ReadFile" : "BM_ReadFileWithoutFreeing",
                                   [countFreeing](benchmark::State& state) { readGivenUp(state, *file, countFreeing); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFileKeptWithoutFreeing",
                                 [](benchmark::State& state) { readText(state, *file, false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The anchors: RapidJSON's document parse of the same bytes, given
    // their length (a memory stream) and as a terminated string.
    for (bool terminated : {false, true})
      benchmark::RegisterBenchmark(
          terminated ? "BM_ReadFileDOMTerminatedWithoutFreeing" : "BM_ReadFileDOMWithoutFreeing",
          [terminated](benchmark::State& state) { parseDocument(state, *file, terminated); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFileEventsOnly",
                                 [](benchmark::State& state) { parseEventsOnly(state, *file); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFileCopyWithoutFreeing",
                                 [](benchmark::State& state) { readText(state, file->bytes(), false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  } else {
    const Document& doc = document();
    std::printf("document: %zu bytes pretty, %zu bytes compact\n", doc.pretty.size(), doc.compact.size());
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
