#pragma once
// A fast hash of a text read in whole words: eight bytes at a time, the
// last word overlapping the one before it; shorter texts in one word. For
// tables inside the process only (it is not seeded and not kept anywhere).
#include <cstdint>
#include <cstring>
#include <string_view>

inline uint64_t textHash(std::string_view text) {
  constexpr uint64_t factor = 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t hash = n * factor;
  uint64_t word = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, p + i, 8);
      hash = (hash ^ word) * factor;
    }
    std::memcpy(&word, p + n - 8, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    word = uint64_t{head} << 32 | tail;
  } else if (n > 0) {
    auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    word = byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
  }
  return (hash ^ word) * factor;
}
