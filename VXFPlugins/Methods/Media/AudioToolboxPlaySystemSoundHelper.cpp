/*
 * Lets user functions play system sounds. playSystemSound range-checks an integer id and passes it
 * to AudioServicesPlaySystemSound, and the three fixed-id helpers route through it with their
 * constants. declareRuntimeFace lists each of the four as a class method with a display title.
 */
#include "VXFPlugins/Methods/Media/AudioToolboxPlaySystemSoundHelper.h"

#include <limits>

#include "Platform/AudioToolbox/AudioServices.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "logging/Log.h"

void AudioToolboxPlaySystemSoundHelper::playSystemSound(NSInteger soundID) {
  // SystemSoundID is an unsigned 32-bit type, so an id outside its range cannot survive the cast
  // below unchanged; for example, -1 would turn into 4294967295. Such ids are logged and dropped
  // instead.
  if (soundID < 0 || soundID > static_cast<NSInteger>(std::numeric_limits<SystemSoundID>::max())) {
    VXFLog::log()->error("No system sound has the id " + std::to_string(soundID) + "; nothing is played");
    return;
  }
  AudioServicesPlaySystemSound(static_cast<SystemSoundID>(soundID));
}

void AudioToolboxPlaySystemSoundHelper::declareRuntimeFace(VXClassDeclaration<AudioToolboxPlaySystemSoundHelper>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using H = AudioToolboxPlaySystemSoundHelper;
  d.classMethod("playSystemSound:", &H::playSystemSound)
      .listed("method_playSystemSound", {"System Sound ID"})
      .displayed("with System Sound ID");
  d.classMethod("playClickSystemSound", &H::playClickSystemSound)
      .listed("method_playClickSystemSound")
      .displayed("Play Click System Sound");
  d.classMethod("playVibrateSystemSound", &H::playVibrateSystemSound)
      .listed("method_playVibrateSystemSound")
      .displayed("Vibrate Device");
  d.classMethod("playKeyPressedSystemSound", &H::playKeyPressedSystemSound)
      .listed("method_playKeyPressedSystemSound")
      .displayed("Play Key Pressed System Sound");
}
