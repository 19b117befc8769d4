#pragma once
// One app's database client: the root reference and the project's Database
// underneath. A database that could not be opened still gives references;
// their writes fail, their listeners are cancelled, and ".info/connected"
// reads false.
//
// Runtime: "FIRDatabase" (class databaseForApp:; reference,
// referenceWithPath:, app).
#include <memory>
#include <string>

#include "Platform/Firebase/Values/DatabaseError.h"
#include "Platform/Runtime/ObjCClass.h"

class Database;
class FIRApp;
class FIRDatabaseReference;
class NSError;

class FIRDatabase : public NSObject {
  VX_OBJECT(FIRDatabase, NSObject)
 public:
  static constexpr const char* ErrorDomain = "FIRDatabaseErrorDomain";

  /// The app's client, made on first use; an app without one is refused
  /// (NSInvalidArgumentException).
  static Ref<FIRDatabase> databaseForApp(const Ref<FIRApp>& app);
  /// Forgets every client (FIRApp::resetAppsForTesting calls it).
  static void resetClientsForTesting();
  Ref<FIRDatabaseReference> reference();
  /// A reference at a path ("a/b"); NSInvalidArgumentException for a path
  /// the database does not take.
  Ref<FIRDatabaseReference> referenceWithPath(const std::string& path);
  const Ref<FIRApp>& app() const { return app_; }

  /// The project's database; none when it could not be opened.
  const std::shared_ptr<Database>& store() const { return store_; }
  /// Why the database cannot be used, when it cannot.
  const std::string& unavailableReason() const { return unavailableReason_; }
  /// An error object for the client's callers.
  static Ref<NSError> errorFor(const DatabaseError& error);

  static void declareRuntimeFace(objc::ClassDeclaration<FIRDatabase>& d);

 private:
  Ref<FIRApp> app_;
  std::shared_ptr<Database> store_;
  std::string unavailableReason_;
};
