#pragma once
// Screen-level vocabulary of the toolkit with the platform's raw values:
// presentation and transition styles, motion subtypes, application states,
// alert styles, bar styles and interface styles. Raw numbers cross the
// object runtime and the app description unchanged, so they must not move.
#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum UIModalPresentationStyle : NSInteger {
  UIModalPresentationFullScreen = 0,
  UIModalPresentationPageSheet = 1,
  UIModalPresentationFormSheet = 2,
  UIModalPresentationCurrentContext = 3,
  UIModalPresentationCustom = 4,
  UIModalPresentationOverFullScreen = 5,
  UIModalPresentationOverCurrentContext = 6,
  UIModalPresentationPopover = 7,
  UIModalPresentationNone = -1,
  UIModalPresentationAutomatic = -2,
};
VX_RUNTIME_ENUM_OPEN(UIModalPresentationStyle);

enum UIModalTransitionStyle : NSInteger {
  UIModalTransitionStyleCoverVertical = 0,
  UIModalTransitionStyleFlipHorizontal = 1,
  UIModalTransitionStyleCrossDissolve = 2,
  UIModalTransitionStylePartialCurl = 3,
};
VX_RUNTIME_ENUM_OPEN(UIModalTransitionStyle);

enum UIEventSubtype : NSInteger {
  UIEventSubtypeNone = 0,
  UIEventSubtypeMotionShake = 1,
};
VX_RUNTIME_ENUM_OPEN(UIEventSubtype);

enum UIApplicationState : NSInteger {
  UIApplicationStateActive = 0,
  UIApplicationStateInactive = 1,
  UIApplicationStateBackground = 2,
};
VX_RUNTIME_ENUM_OPEN(UIApplicationState);

enum UIAlertControllerStyle : NSInteger {
  UIAlertControllerStyleActionSheet = 0,
  UIAlertControllerStyleAlert = 1,
};
VX_RUNTIME_ENUM_OPEN(UIAlertControllerStyle);

enum UIAlertActionStyle : NSInteger {
  UIAlertActionStyleDefault = 0,
  UIAlertActionStyleCancel = 1,
  UIAlertActionStyleDestructive = 2,
};
VX_RUNTIME_ENUM_OPEN(UIAlertActionStyle);

enum UIBarStyle : NSInteger {
  UIBarStyleDefault = 0,
  UIBarStyleBlack = 1,
};

enum UIUserInterfaceStyle : NSInteger {
  UIUserInterfaceStyleUnspecified = 0,
  UIUserInterfaceStyleLight = 1,
  UIUserInterfaceStyleDark = 2,
};
VX_RUNTIME_ENUM_OPEN(UIUserInterfaceStyle);
