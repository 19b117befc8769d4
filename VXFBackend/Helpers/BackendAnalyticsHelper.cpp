#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"

#include <string>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

std::optional<BackendAnalyticsHelper::SandboxMode>& storedAnalyticsMode() {
  static std::optional<BackendAnalyticsHelper::SandboxMode> mode;
  return mode;
}

}  // namespace

std::optional<BackendAnalyticsHelper::SandboxMode> BackendAnalyticsHelper::sandboxModeFromRawValue(NSInteger rawValue) {
  if (rawValue == 0) return SandboxMode::vexlunePlayer_live;
  if (rawValue == 1) return SandboxMode::vexluneStudio_dev;
  return std::nullopt;
}

std::optional<BackendAnalyticsHelper::SandboxMode> BackendAnalyticsHelper::sandboxMode() {
  return storedAnalyticsMode();
}

void BackendAnalyticsHelper::setSandboxMode(std::optional<SandboxMode> mode) { storedAnalyticsMode() = mode; }

void BackendAnalyticsHelper::declareRuntimeFace(objc::ClassDeclaration<BackendAnalyticsHelper>& d) {
  // The mode crosses as its raw value; none while unset.
  d.classMethod(
      "sandboxMode", +[]() -> std::optional<NSInteger> {
        if (auto mode = sandboxMode()) return static_cast<NSInteger>(*mode);
        return std::nullopt;
      });
  d.classMethod(
      "setSandboxMode:", +[](NSInteger rawValue) {
        auto mode = sandboxModeFromRawValue(rawValue);
        if (!mode)
          throw NSException(NSException::InvalidArgument,
                            "setSandboxMode: takes 0 (live) or 1 (development), not " + std::to_string(rawValue));
        setSandboxMode(mode);
      });
}
