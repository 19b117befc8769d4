/*
 * Lists the running application's storage bucket for `backend storage ls [PREFIX]`. It first
 * checks that an application is running, that it has a backend app, that the app is the embedded
 * project rather than a hosted one, and that the app has a usable bucket; each failed check throws
 * its own reason. Each listed object is then written as one tab-separated line.
 */
#include "VXFBackend/Host/BackendStorageHostCommand.h"

#include <stdexcept>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace BackendStorageHostCommand {

void run(const std::vector<std::string>& arguments, std::ostream& out) {
  // The words are "storage", "ls" and an optional prefix, so two or three of them are allowed;
  // without a prefix the empty string is passed to list().
  if (arguments.size() < 2 || arguments.size() > 3 || arguments[1] != "ls")
    throw std::runtime_error("usage: backend storage ls [PREFIX]");
  auto application = VXApplication::current();
  if (!application) throw std::runtime_error("no application is running");
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application);
  if (!app) throw std::runtime_error(BackendFirebaseAppsManager::missingAppReason(application));
  if (app->hostedConfig())
    throw std::runtime_error(
        "the backend storage is hosted: backend storage ls lists the embedded project's bucket only");
  auto storage = FIRStorage::storageForApp(app);
  if (!storage->bucket())
    throw std::runtime_error("the backend storage cannot be used: " + storage->unavailableReason());
  for (const StorageBucket::Object& object : storage->bucket()->list(arguments.size() == 3 ? arguments[2] : "")) {
    std::vector<DatabaseValue::Child> metadata;
    // Each metadata value is wrapped as a JSON string, so the fourth column is always a single
    // JSON object whatever the values contain.
    for (const auto& [key, value] : object.customMetadata) metadata.emplace_back(key, DatabaseValue::string(value));
    out << object.name << '\t' << object.size << '\t' << object.contentType << '\t'
        << DatabaseValue::object(std::move(metadata)).toJSON() << '\n';
  }
  out << std::flush;
}

}  // namespace BackendStorageHostCommand
