#include "Platform/Firebase/Storage/FIRStorage.h"

#include <cstdio>
#include <map>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Firebase/Storage/StorageFolder.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// One client per app, for the life of the process (main thread only).
std::map<const FIRApp*, Ref<FIRStorage>>& storageClients() {
  static std::map<const FIRApp*, Ref<FIRStorage>> made;
  return made;
}

}  // namespace

void FIRStorage::resetClientsForTesting() {
  storageClients().clear();
  StorageBucket::closeAllForTesting();
}

Ref<FIRStorage> FIRStorage::storageForApp(const Ref<FIRApp>& app) {
  if (!app) throw NSException(NSException::InvalidArgument, "storageForApp: needs a configured app");
  auto& client = storageClients()[app.get()];
  if (client) return client;
  client = std::make_shared<FIRStorage>();
  client->app_ = app;
  if (app->options() && app->options()->storageBucket()) client->bucketName_ = *app->options()->storageBucket();
  if (app->hostedConfig()) {
    // The hosted storage keeps no bucket here (HostedStorage.h).
    client->bucketName_ = app->hostedConfig()->storageBucket;
    return client;
  }
  const std::optional<std::filesystem::path> folder = StorageFolder::folderOfApp(*app);
  if (!folder) {
    client->unavailableReason_ = "the project " + (app->options() ? app->options()->projectID() : std::string()) +
                                 " names no storage bucket that can be used";
  } else if (!app->database(&client->unavailableReason_)) {
    // The objects' rows live in the project's database file, which its
    // database makes.
  } else {
    client->bucket_ = StorageBucket::open(*folder, folder->parent_path().parent_path() / "backend.sqlite",
                                          &client->unavailableReason_);
  }
  if (!client->bucket_) std::fprintf(stderr, "Backend storage unavailable: %s\n", client->unavailableReason_.c_str());
  return client;
}

Ref<FIRStorageReference> FIRStorage::reference() { return FIRStorageReference::make(selfRef(), ""); }

Ref<NSError> FIRStorage::errorWithCode(ErrorCode code, const std::string& message) {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(message)}});
  return NSError::errorWithDomain(ErrorDomain, code, info);
}

void FIRStorage::declareRuntimeFace(objc::ClassDeclaration<FIRStorage>& d) {
  d.classMethod("storageForApp:", &FIRStorage::storageForApp);
  d.method("reference", &FIRStorage::reference);
  d.method(
      "app", +[](FIRStorage* storage) -> Ref<FIRApp> { return storage->app(); });
}
