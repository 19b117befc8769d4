#pragma once
// Where the embedded storage keeps a project's files: one folder per bucket,
// <backend-dir>/<project id>/storage/<bucket>/, beside the project's
// database. A stored object is the file at its path below that folder.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

class FIRApp;

namespace StorageFolder {

/// The longest folder name the file systems take, in bytes.
inline constexpr size_t MaxBucketNameBytes = 255;

/// The folder of the app's storage bucket; none when the project id is
/// not a valid one or the options name no bucket that can be one folder
/// name (empty, longer than MaxBucketNameBytes, starting with "." (the
/// uploads' temp folder is storage/.uploads), or holding "/" or NUL).
std::optional<std::filesystem::path> folderOfApp(const FIRApp& app);

/// Whether a bucket name can name one folder.
bool isUsableBucketName(std::string_view bucket);

/// Whether `file` lies inside `folder` once both are resolved (symbolic
/// links followed, "." and ".." removed): a file reached through a link
/// that leads out of the folder is outside. The folder itself is not
/// inside.
bool contains(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace StorageFolder
