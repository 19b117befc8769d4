#pragma once
// The backend's analytics mode: one setting for the process, none until the
// app shell sets the live mode at launch. Events (the screens' events among
// them) are sent to the analytics service only in the live mode; in the
// development mode, and while no mode is set, they are dropped.
//
// Runtime: "VXFBackend.BackendAnalyticsHelper" (class sandboxMode,
// setSandboxMode:).
#include <optional>

#include "Platform/Runtime/ObjCClass.h"

class BackendAnalyticsHelper : public NSObject {
  VX_OBJECT_NAMED(BackendAnalyticsHelper, NSObject, "VXFBackend.BackendAnalyticsHelper")
 public:
  enum class SandboxMode : NSInteger { vexlunePlayer_live = 0, vexluneStudio_dev = 1 };
  static std::optional<SandboxMode> sandboxModeFromRawValue(NSInteger rawValue);

  static std::optional<SandboxMode> sandboxMode();
  static void setSandboxMode(std::optional<SandboxMode> mode);
  /// Whether events are sent: the live mode is set.
  static bool isLive() { return sandboxMode() == SandboxMode::vexlunePlayer_live; }

  static void declareRuntimeFace(objc::ClassDeclaration<BackendAnalyticsHelper>& d);
};
