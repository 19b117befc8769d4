#include "Platform/Firebase/Values/PushIdGenerator.h"

#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

PushIdGenerator::PushIdGenerator() : random_(std::random_device{}()) {}

std::string PushIdGenerator::next(int64_t milliseconds) {
  // A clock set back keeps counting from the last key, so keys still increase.
  const bool sameTime = milliseconds <= lastTime_;
  if (sameTime) milliseconds = lastTime_;
  lastTime_ = milliseconds;
  std::string id(Length, '-');
  int64_t time = milliseconds;
  for (int i = 7; i >= 0; --i) {
    id[static_cast<size_t>(i)] = Alphabet[time % 64];
    time /= 64;
  }
  if (!sameTime) {
    for (auto& digit : lastRandom_) digit = static_cast<int>(random_() % 64);
  } else {
    int i = 11;
    for (; i >= 0 && lastRandom_[static_cast<size_t>(i)] == 63; --i) lastRandom_[static_cast<size_t>(i)] = 0;
    if (i >= 0) ++lastRandom_[static_cast<size_t>(i)];
  }
  for (size_t i = 0; i < 12; ++i) id[8 + i] = Alphabet[lastRandom_[i]];
  return id;
}

std::string PushIdGenerator::nextOnMainClock() {
  static PushIdGenerator generator;  // main thread only
  // The clock's dates count from 2001-01-01; keys count from 1970-01-01.
  double seconds = RunLoop::main().clock()->dateNow() + 978307200.0;
  return generator.next(static_cast<int64_t>(std::floor(seconds * 1000)));
}
