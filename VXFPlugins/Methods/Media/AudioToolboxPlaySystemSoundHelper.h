#pragma once
// System sounds for user functions: any sound by its id, and the click,
// key-press and vibrate sounds. Runtime: "VXFPlugins.AudioToolboxPlaySystemSoundHelper".
#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;

class AudioToolboxPlaySystemSoundHelper : public NSObject {
  VX_OBJECT_NAMED(AudioToolboxPlaySystemSoundHelper, NSObject, "VXFPlugins.AudioToolboxPlaySystemSoundHelper")
 public:
  static constexpr NSInteger clickSoundID = 1306;
  static constexpr NSInteger keyPressedSoundID = 1103;
  static constexpr NSInteger vibrateSoundID = 4095;

  /// Plays the sound; an id outside 0..4294967295 names no sound and
  /// plays nothing (logged).
  static void playSystemSound(NSInteger soundID);
  static void playClickSystemSound() { playSystemSound(clickSoundID); }
  static void playVibrateSystemSound() { playSystemSound(vibrateSoundID); }
  static void playKeyPressedSystemSound() { playSystemSound(keyPressedSoundID); }

  static void declareRuntimeFace(VXClassDeclaration<AudioToolboxPlaySystemSoundHelper>& d);
};
