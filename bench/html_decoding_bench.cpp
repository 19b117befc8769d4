// Decoding HTML character references: one pass over the text, one hash
// lookup per named reference. Measures bytes per second on text dense with
// references and on text without any.
#include <benchmark/benchmark.h>

#include <string>

#include "VXFMethodsFoundation/Methods/String+HTMLDecoding.h"

namespace {

std::string repeated(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

void decode(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(decodeHTML(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DecodeDenseReferences(benchmark::State& state) {
  decode(state, repeated("Caf&eacute; &amp; cr&egrave;me &#x1F600; &lt;b&gt; &unknown; ", 64 * 1024));
}
BENCHMARK(BM_DecodeDenseReferences);

void BM_DecodePlainText(benchmark::State& state) {
  decode(state, repeated("The quick brown fox jumps over the lazy dog. ", 64 * 1024));
}
BENCHMARK(BM_DecodePlainText);

}  // namespace

BENCHMARK_MAIN();
