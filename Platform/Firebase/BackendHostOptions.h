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
#include "Platform/UIKit/HeadlessHostFile.h"

namespace BackendHostOptions {

// The help lines follow the host's layout: a name at column 2, its text at
// column 28 (a name too long for that on a line of its own), 80 columns at
// most.
inline constexpr const char* DirectoryOption = "--backend-dir";
inline constexpr const char* DirectoryHelp =
    "  --backend-dir DIR         where backend projects keep their data (default:\n"
    "                            <data-dir>/Backend); made when missing";
inline constexpr const char* ModeOption = "--backend";
inline constexpr const char* ModeHelp =
    "  --backend MODE            embedded: the backend runs in the app's process;\n"
    "                            hosted: the hosted service (default: the \"mode\" of\n"
    "                            VXApplication.bundle/backend.json, else embedded)";
inline constexpr const char* ConfigOption = "--backend-config";
inline constexpr const char* ConfigHelp =
    "  --backend-config FILE     hosted settings (mode, endpoints) replacing those\n"
    "                            of VXApplication.bundle/backend.json; read once,\n"
    "                            at most 64 MiB";

/// The secrets of the `auth` command: the code and the new password of
/// `auth reset CODE PASSWORD`.
inline const std::vector<HeadlessHostCommand::Secret> AuthSecrets{{"reset", {1, 2}}};

/// The help lines of the backend's commands: the app shows them for every
/// application, and the library registers the commands with the same.
inline constexpr const char* BackendCommandHelp =
    "  backend get PATH | set PATH JSON | update PATH JSON | delete PATH\n"
    "                            the running app's database; writes print ok once\n"
    "                            durable\n"
    "  backend watch PATH [QUERY]\n"
    "                            prints each value the query delivers, one line\n"
    "                            each; QUERY: orderBy=K startAt=V endAt=V\n"
    "                            equalTo=V limitToFirst=N limitToLast=N\n"
    "  backend storage ls [PREFIX]\n"
    "                            the embedded project's stored objects: name, size,\n"
    "                            content type, custom metadata\n"
    "  backend users             the project's accounts: uid, e-mail, created\n"
    "  backend call NAME [JSON]  calls the callable function NAME; prints its result\n"
    "                            or its error\n"
    "  backend project-created   tells the app its backend project is ready, as the\n"
    "                            editor does (backend commands need an app with a\n"
    "                            backend project)";
inline constexpr const char* AuthCommandHelp =
    "  auth reset CODE PASSWORD  sets a new password with the code of a reset mail;\n"
    "                            prints ok";
inline constexpr const char* PushCommandHelp =
    "  push receive JSON         the device receives a remote notification with that\n"
    "                            payload\n"
    "  push open N               the user opens delivered notification N (from 1)\n"
    "  push wait N [SECONDS]     waits (real time) until N remote notifications were\n"
    "                            received in all, SECONDS at most (10 by default)";

/// Refuses a backend folder that cannot be one (std::invalid_argument): a
/// file, a path through a file, or a folder that cannot be made. A folder
/// still missing is made, as the data folder is.
inline void checkDirectory(const std::string& folder) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, failed);
  if (failed) throw std::invalid_argument("--backend-dir '" + folder + "': " + failed.message());
  for (std::filesystem::path path = absolute; !path.empty(); path = path.parent_path()) {
    const auto status = std::filesystem::status(path, failed);
    if (status.type() == std::filesystem::file_type::not_found && path != path.parent_path()) continue;
    if (failed) throw std::invalid_argument("--backend-dir '" + folder + "': " + failed.message());
    if (status.type() != std::filesystem::file_type::directory)
      throw std::invalid_argument("--backend-dir '" + folder + "' is not a folder: '" + path.string() + "' is a file");
    break;
  }
  std::filesystem::create_directories(absolute, failed);
  if (failed)
    throw std::invalid_argument("--backend-dir '" + folder + "': cannot make the folder: " + failed.message());
}

/// The text of the settings file, read once (the app checks it when the
/// option is given, the backend client reads it once loaded): refused
/// (std::invalid_argument) when it cannot be read, a missing or unreadable
/// file, a folder, a file whose read fails or one past the cap. What it
/// holds is the backend client's to check.
inline std::string configFileText(const std::string& file) {
  return HeadlessHostFile::textOnce(file, "the backend settings", ConfigOption);
}

/// Refuses a mode the client does not run (std::invalid_argument).
inline void checkMode(const std::string& mode) {
  if (mode != "embedded" && mode != "hosted")
    throw std::invalid_argument("--backend takes embedded or hosted, not '" + mode + "'");
}

}  // namespace BackendHostOptions
