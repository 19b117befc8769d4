/*
 * Hands out one client per app and builds references from it. The app's Database is opened once,
 * when the client is made; if that fails, the client keeps a null store and the reason, which the
 * query and reference code check before using it. Database errors are turned into NSError objects
 * in the client's own domain.
 */
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"

#include "Platform/Firebase/App/AppClients.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

void FIRDatabase::resetClientsForTesting() { AppClients<FIRDatabase>::made().clear(); }

Ref<FIRDatabase> FIRDatabase::databaseForApp(const Ref<FIRApp>& app) {
  // The setup closure fills the new client; app->database writes the reason into
  // unavailableReason_ when it returns no store.
  return AppClients<FIRDatabase>::of(app, "databaseForApp:", [&](FIRDatabase& client) {
    client.app_ = app;
    client.store_ = app->database(&client.unavailableReason_);
  });
}

Ref<FIRDatabaseReference> FIRDatabase::reference() { return FIRDatabaseReference::make(selfRef(), DatabasePath()); }

Ref<FIRDatabaseReference> FIRDatabase::referenceWithPath(const std::string& path) {
  std::string error;
  auto parsed = DatabasePath::parse(path, &error);
  // The parser's own message becomes the exception's reason.
  if (!parsed) throw NSException(NSException::InvalidArgument, error);
  return FIRDatabaseReference::make(selfRef(), *parsed);
}

Ref<NSError> FIRDatabase::errorFor(const DatabaseError& error) {
  auto info = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                        NSString::stringWithUTF8String(error.message)}});
  return NSError::errorWithDomain(ErrorDomain, error.code, info);
}

void FIRDatabase::declareRuntimeFace(objc::ClassDeclaration<FIRDatabase>& d) {
  d.classMethod("databaseForApp:", &FIRDatabase::databaseForApp);
  d.method("reference", &FIRDatabase::reference);
  d.method("referenceWithPath:", &FIRDatabase::referenceWithPath);
  // app() returns a reference, so this wrapper returns the Ref by value to the runtime.
  d.method(
      "app", +[](FIRDatabase* database) -> Ref<FIRApp> { return database->app(); });
}
