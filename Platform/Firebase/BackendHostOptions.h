#pragma once
// The backend's host options, and the secrets of its commands, as text and
// checks only (no code of the backend client): the app declares them before
// it knows whether its application has a backend, and the client registers
// the same.
#include <filesystem>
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

/// The help lines of the backend's commands: the app shows them for every
/// application, and the library registers the commands with the same.
inline constexpr const char* BackendCommandHelp =
    "  backend get PATH | set PATH JSON | update PATH JSON | delete PATH\n"
    "                    the running app's database; writes print ok once durable\n"
    "  backend watch PATH [orderBy=K startAt=V endAt=V equalTo=V limitToFirst=N limitToLast=N]\n"
    "                    prints each value the query delivers, one line each\n"
    "  backend storage ls [PREFIX]\n"
    "                    the embedded project's stored objects: name, size, content type, custom metadata\n"
    "  backend users       the project's accounts: uid, e-mail, created\n"
    "  backend call NAME [JSON]\n"
    "                    calls the callable function NAME; prints its result or its error\n"
    "  backend project-created\n"
    "                    tells the app its backend project is ready, as the editor does\n"
    "                    (backend commands need an app with a backend project)";
inline constexpr const char* AuthCommandHelp =
    "  auth reset CODE PASSWORD\n"
    "                    sets a new password with the code of a reset mail; prints ok";
inline constexpr const char* PushCommandHelp =
    "  push receive JSON  the device receives a remote notification with that payload\n"
    "  push open N        the user opens delivered notification N (from 1)\n"
    "  push wait N [SECONDS]\n"
    "                     waits until N remote notifications were received in all (real time, 10 s at most)";

/// Refuses a backend folder that cannot be one (std::invalid_argument): a
/// file, or a path through a file. A folder still missing is made later.
inline void checkDirectory(const std::string& folder) {
  std::error_code failed;
  std::filesystem::path path = std::filesystem::absolute(folder, failed);
  if (failed) throw std::invalid_argument("--backend-dir '" + folder + "': " + failed.message());
  for (; !path.empty(); path = path.parent_path()) {
    const auto status = std::filesystem::status(path, failed);
    if (status.type() == std::filesystem::file_type::not_found && path != path.parent_path()) continue;
    if (failed) throw std::invalid_argument("--backend-dir '" + folder + "': " + failed.message());
    if (status.type() != std::filesystem::file_type::directory)
      throw std::invalid_argument("--backend-dir '" + folder + "' is not a folder: '" + path.string() + "' is a file");
    return;
  }
}

/// Refuses a mode the client does not run (std::invalid_argument).
inline void checkMode(const std::string& mode) {
  if (mode != "embedded" && mode != "hosted")
    throw std::invalid_argument("--backend takes embedded or hosted, not '" + mode + "'");
}

}  // namespace BackendHostOptions
