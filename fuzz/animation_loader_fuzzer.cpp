// Fuzz target: the animation loader. An input is an animation file (the
// Lottie JSON form), read as a file URL is: written to a file and loaded
// through the file path, then, when it holds an animation, played in a
// view on the manual clock in each loop mode, its frames drawn small, and
// the state the host dumps written as JSON. The numbers shown must be
// finite (the dump cannot be written otherwise) and the frame shown one of
// the animation's. Anything else (a crash, a sanitizer report, an
// exception) is a finding too.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/PlatformRegistration.h"
#include "Platform/VectorAnimation/VectorAnimation.h"
#include "Platform/VectorAnimation/VectorAnimationView.h"

namespace fs = std::filesystem;

namespace {

fs::path file;
std::shared_ptr<ManualClock> manualClock;

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerPlatform();
  file = fs::temp_directory_path() / ("zendry-fuzz-animation-" + std::to_string(::getpid()) + ".json");
  manualClock = std::make_shared<ManualClock>();
  RunLoop::main().setClock(manualClock);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string reason;
  Ref<VectorAnimation> animation = VectorAnimation::animationWithFilePath(file.string(), &reason);
  if (!animation) {
    check(!reason.empty());
    return 0;
  }
  check(animation->totalFrames() > 0 && std::isfinite(animation->frameRate()) && animation->frameRate() > 0 &&
        std::isfinite(animation->duration()));
  using Kind = VectorAnimationLoopMode::Kind;
  auto view = UIView::viewWithFrame<VectorAnimationView>({{0, 0}, {8, 8}});
  view->setAnimation(animation);
  const double last = static_cast<double>(animation->totalFrames() - 1);
  for (Kind kind : {Kind::playOnce, Kind::loop, Kind::autoReverse, Kind::repeat, Kind::repeatBackwards}) {
    view->setLoopMode({kind, 2.5f});
    view->setAnimationSpeed(kind == Kind::autoReverse ? -3 : 1.5);
    view->play();
    for (double step : {0.0, 0.04, 1.0, 1e6}) {
      manualClock->advance(step);
      const double frame = view->currentFrame();
      check(frame >= 0 && frame <= last);
      check(NSJSONSerialization::dataWithJSONObject(view->hostDumpState()).has_value());
    }
    view->renderCurrentFrame();
    view->stop();
  }
  // The first and the last frame, drawn.
  animation->renderFrame(0, 4, 4);
  animation->renderFrame(animation->totalFrames() - 1, 4, 4);
  return 0;
}
