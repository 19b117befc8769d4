#pragma once
// The backend's host options, and the secrets of its commands, as text and
// checks only (no code of the backend client): the app declares them before
// it knows whether its application has a backend, and the client registers
// the same.
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/UIKit/HeadlessHostCommand.h"

namespace BackendHostOptions {

inline constexpr const char* DirectoryOption = "--backend-dir";
inline constexpr const char* DirectoryHelp =
    "  --backend-dir DIR   where backend projects keep their data (default: <data-dir>/Backend)";
inline constexpr const char* ModeOption = "--backend";
inline constexpr const char* ModeHelp =
    "  --backend MODE      embedded: the backend runs in the app's process; hosted: the hosted service\n"
    "                    (default: the \"mode\" of VXApplication.bundle/backend.json, else embedded)";
inline constexpr const char* ConfigOption = "--backend-config";
inline constexpr const char* ConfigHelp =
    "  --backend-config FILE\n"
    "                    hosted settings (mode, endpoints) replacing those of VXApplication.bundle/backend.json";

/// The secrets of the `auth` command: the code and the new password of
/// `auth reset CODE PASSWORD`.
inline const std::vector<HeadlessHostCommand::Secret> AuthSecrets{{"reset", {1, 2}}};

/// Refuses a mode the client does not run (std::invalid_argument).
inline void checkMode(const std::string& mode) {
  if (mode != "embedded" && mode != "hosted")
    throw std::invalid_argument("--backend takes embedded or hosted, not '" + mode + "'");
}

}  // namespace BackendHostOptions
