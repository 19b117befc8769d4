#pragma once
// The stand-in of system sounds: nothing sounds; each sound played is
// recorded, and the host's dump shows the last one and how many played
// under "systemSounds". Main thread only.
#include <cstdint>
#include <optional>

using SystemSoundID = std::uint32_t;

void AudioServicesPlaySystemSound(SystemSoundID soundID);

namespace AudioServices {

/// The platform's id that vibrates the device.
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

/// The sound played last, none before any.
std::optional<SystemSoundID> lastPlayedSound();
/// How many sounds played in this process.
std::size_t playedSoundsCount();

}  // namespace AudioServices
