/*
 * Maps an app's options to the folder of its storage bucket, checks that a bucket name can be a
 * single folder name, and tells whether a path lies inside a folder. contains resolves both paths
 * before it compares them component by component, so a link that leads out of the folder counts as
 * outside.
 */
#include "Platform/Firebase/Storage/StorageFolder.h"

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"

namespace fs = std::filesystem;

namespace StorageFolder {

// The rules are checked in order and the first one broken is reported, so a 300-byte name holding
// "/" reports its length. An empty name passes every check and gets an empty answer.
std::string bucketNameProblem(std::string_view bucket) {
  if (bucket.size() > MaxBucketNameBytes)
    return "its name is longer than a folder's (" + std::to_string(bucket.size()) + " bytes, " +
           std::to_string(MaxBucketNameBytes) + " at most)";
  if (bucket.find('\0') != std::string_view::npos) return "its name holds a NUL byte";
  if (bucket.find('/') != std::string_view::npos) return "its name '" + std::string(bucket) + "' holds a \"/\"";
  if (bucket.starts_with('.')) return "its name '" + std::string(bucket) + "' starts with \".\"";
  return "";
}

std::optional<fs::path> folderOfApp(const FIRApp& app, std::string* problem) {
  const Ref<FIROptions>& options = app.options();
  // A missing options object, a bad project id, or a missing or empty bucket answers none and
  // leaves `problem` as the caller had it.
  if (!options || !Database::isValidProjectId(options->projectID())) return std::nullopt;
  const std::optional<std::string>& bucket = options->storageBucket();
  if (!bucket || bucket->empty()) return std::nullopt;
  if (std::string why = bucketNameProblem(*bucket); !why.empty()) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  }
  return fs::path(FIRApp::backendDirectory()) / options->projectID() / "storage" / *bucket;
}

bool contains(const fs::path& folder, const fs::path& file) {
  std::error_code error;
  // weakly_canonical follows links in the part of the path that exists and normalizes the rest by
  // its text, so a file that is not yet written can still be checked.
  const fs::path resolvedFolder = fs::weakly_canonical(fs::absolute(folder), error);
  if (error) return false;
  const fs::path resolvedFile = fs::weakly_canonical(fs::absolute(file), error);
  if (error) return false;
  auto inFolder = resolvedFolder.begin(), inFile = resolvedFile.begin();
  // Each of the folder's components must match the file's at the same place: /a/b against /a/b/c
  // matches a and b and leaves c.
  for (; inFolder != resolvedFolder.end(); ++inFolder, ++inFile) {
    if (inFolder->empty()) break;  // a trailing separator
    if (inFile == resolvedFile.end() || *inFile != *inFolder) return false;
  }
  // Something must remain after the folder's components, so /a/b is not inside /a/b.
  return inFile != resolvedFile.end() && !inFile->empty();
}

}  // namespace StorageFolder
