/*
 * Makes and keeps one storage client per app through AppClients, choosing its backend from
 * BackendEngines when the client is made. When that backend is an EmbeddedStorage, the client also
 * copies its bucket and the reason it could not be opened. References made from the client send
 * their operations to that backend. The errors built here carry the storage error domain, with the
 * message as the localized description.
 */
#include "Platform/Firebase/Storage/FIRStorage.h"

#include "Platform/Firebase/App/AppClients.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Storage/EmbeddedStorage.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

void FIRStorage::resetClientsForTesting() {
  AppClients<FIRStorage>::made().clear();
  StorageBucket::closeAllForTesting();
}

bool FIRStorage::waitForEngines() {
  bool any = false;
  // The wait is written before `|| any` so every client's backend is waited on; with `any` first,
  // the short circuit would skip the rest after the first busy one.
  for (const auto& [app, client] : AppClients<FIRStorage>::made()) any = client->backend_->waitUntilIdle() || any;
  return any;
}

Ref<FIRStorage> FIRStorage::storageForApp(const Ref<FIRApp>& app) {
  return AppClients<FIRStorage>::of(app, "storageForApp:", [&](FIRStorage& client) {
    client.app_ = app;
    client.backend_ = BackendEngines::forApp(app.get()).storage(app);
    client.bucketName_ = client.backend_->bucketName();
    // A hosted backend fails this cast, so its client keeps an empty bucket and an empty reason.
    if (auto* embedded = dynamic_cast<EmbeddedStorage*>(client.backend_.get())) {
      client.bucket_ = embedded->bucket();
      client.unavailableReason_ = embedded->unavailableReason();
    }
  });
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
