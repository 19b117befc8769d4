/*
 * Plays no sound; it records the last sound id and a running count in one process-wide struct,
 * which the AudioServices getters read.
 */
#include "Platform/AudioToolbox/AudioServices.h"

namespace {

struct Played {
  std::optional<SystemSoundID> last;
  std::size_t count = 0;
};

Played& played() {
  static Played played;
  return played;
}

}  // namespace

void AudioServicesPlaySystemSound(SystemSoundID soundID) {
  played().last = soundID;
  ++played().count;
}

std::optional<SystemSoundID> AudioServices::lastPlayedSound() { return played().last; }

std::size_t AudioServices::playedSoundsCount() { return played().count; }
