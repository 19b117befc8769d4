#include "Platform/Firebase/Storage/StorageFolder.h"

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"

namespace fs = std::filesystem;

namespace StorageFolder {

bool isUsableBucketName(std::string_view bucket) {
  return !bucket.empty() && bucket.size() <= MaxBucketNameBytes && bucket[0] != '.' &&
         bucket.find('/') == std::string_view::npos && bucket.find('\0') == std::string_view::npos;
}

std::optional<fs::path> folderOfApp(const FIRApp& app) {
  const Ref<FIROptions>& options = app.options();
  if (!options || !Database::isValidProjectId(options->projectID())) return std::nullopt;
  const std::optional<std::string>& bucket = options->storageBucket();
  if (!bucket || !isUsableBucketName(*bucket)) return std::nullopt;
  return fs::path(FIRApp::backendDirectory()) / options->projectID() / "storage" / *bucket;
}

bool contains(const fs::path& folder, const fs::path& file) {
  std::error_code error;
  const fs::path resolvedFolder = fs::weakly_canonical(fs::absolute(folder), error);
  if (error) return false;
  const fs::path resolvedFile = fs::weakly_canonical(fs::absolute(file), error);
  if (error) return false;
  auto inFolder = resolvedFolder.begin(), inFile = resolvedFile.begin();
  for (; inFolder != resolvedFolder.end(); ++inFolder, ++inFile) {
    if (inFolder->empty()) break;  // a trailing separator
    if (inFile == resolvedFile.end() || *inFile != *inFolder) return false;
  }
  return inFile != resolvedFile.end() && !inFile->empty();
}

}  // namespace StorageFolder
