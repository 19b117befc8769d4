#include "Platform/Firebase/Storage/FIRStorage.h"

#include <map>
#include <optional>
#include <utility>

#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Storage/EmbeddedStorage.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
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

bool FIRStorage::waitForEngines() {
  bool any = false;
  for (const auto& [app, client] : storageClients()) any = client->backend_->waitUntilIdle() || any;
  return any;
}

Ref<FIRStorage> FIRStorage::storageForApp(const Ref<FIRApp>& app) {
  if (!app) throw NSException(NSException::InvalidArgument, "storageForApp: needs a configured app");
  auto& client = storageClients()[app.get()];
  if (client) return client;
  client = std::make_shared<FIRStorage>();
  client->app_ = app;
  if (app->options() && app->options()->storageBucket()) client->bucketName_ = *app->options()->storageBucket();
  if (const std::optional<HostedBackendConfig>& hosted = app->hostedConfig()) {
    client->bucketName_ = hosted->storageBucket;
    client->backend_ =
        std::make_unique<HostedStorage>(*hosted, [app](bool forceRefresh, HostedStorage::TokenReply reply) {
          currentIdToken(*app, std::move(reply), forceRefresh);
        });
  } else {
    auto embedded = std::make_unique<EmbeddedStorage>(*app, client->bucketName_);
    client->bucket_ = embedded->bucket();
    client->unavailableReason_ = embedded->unavailableReason();
    client->backend_ = std::move(embedded);
  }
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
