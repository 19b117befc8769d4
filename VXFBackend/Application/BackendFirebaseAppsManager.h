#pragma once
// The backend app of each application: one named app per application (its
// unique id), configured on first use from the options property list that
// the application information carries as Base64 text
// ("firebaseConfigData"). The options are read from the decoded bytes in
// memory; nothing is written to a file.
//
// Class functions only; the apps live in the client's registry of named
// apps for the life of the process. Main thread only.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
class VXApplication;

/// Posted (object none, user info {"vxAppUniqueId": unique id}) by the party
/// that creates an application's backend project, once it is usable.
const std::string& BackendFirebaseAppCreatedNotification();

class BackendFirebaseAppsManager : public NSObject {
  VX_OBJECT_NAMED(BackendFirebaseAppsManager, NSObject, "VXFBackend.BackendFirebaseAppsManager")
 public:
  /// The application's app, configured on first use; none when the
  /// application has no configuration text, or text that does not decode to
  /// options (logged, without the text).
  static Ref<FIRApp> firebaseAppForVXApplication(const Ref<VXApplication>& application);
  /// Why the application has no app, as a refusal says it: no application,
  /// no configuration, or a configuration that cannot be read (with the
  /// reason, never the text). Empty when it has one, or would get one on
  /// first use.
  static std::string missingAppReason(const Ref<VXApplication>& application);
  /// The process's default app (FIRApp::defaultApp). The host configures
  /// none of its own: while no app is configured, the application's app is
  /// (when it has one), and, being the first, serves. None while there is
  /// still no app.
  static Ref<FIRApp> defaultFirebaseApp(const Ref<VXApplication>& application);

  static void declareRuntimeFace(objc::ClassDeclaration<BackendFirebaseAppsManager>& d);
};
