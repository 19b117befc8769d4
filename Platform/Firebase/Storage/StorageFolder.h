#pragma once
// Where the embedded storage keeps a project's files: one folder per bucket,
// <backend-dir>/<project id>/storage/<bucket>/, beside the project's
// database. A stored object is the file at its path below that folder.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FIRApp;

namespace StorageFolder {

/// The longest folder name the file systems take, in bytes.
inline constexpr size_t MaxBucketNameBytes = 255;

/// The folder of the app's storage bucket; none when the project id is
/// not a valid one or the options name no bucket that can be one folder
/// name (bucketNameProblem), with that problem in `problem` when asked for
/// (empty when no bucket is named).
std::optional<std::filesystem::path> folderOfApp(const FIRApp& app, std::string* problem = nullptr);

/// Why a bucket name cannot name one folder, the rule it breaks: longer
/// than MaxBucketNameBytes, holding "/" or NUL, or starting with "." (the
/// uploads' temp folder is storage/.uploads); empty when it can (or is
/// empty, no name at all).
std::string bucketNameProblem(std::string_view bucket);
/// Whether a bucket name can name one folder.
inline bool isUsableBucketName(std::string_view bucket) { return !bucket.empty() && bucketNameProblem(bucket).empty(); }

/// Whether `file` lies inside `folder` once both are resolved (symbolic
/// links followed, "." and ".." removed): a file reached through a link
/// that leads out of the folder is outside. The folder itself is not
/// inside.
bool contains(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace StorageFolder
