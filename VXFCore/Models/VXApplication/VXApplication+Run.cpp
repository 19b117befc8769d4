// The run of the current application: loading it into a window, stopping it,
// resetting its data and the state notifications.
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"

void VXApplication::loadApp(const Ref<UIWindow>& window) {
  singletonsHelper_ = SingletonsHelper::helper();
  if (!window) fatalError("loadApp needs the window to start the application in");
  // Broken REST descriptions stop the start, not a screen that uses them.
  if (current().get() == this) VXAPI::checkArchivedDescriptions(*this);
  sharedAppDelegate_ = VXAppDelegate::delegateWithUIWindow(window);
  objc::msgSend(self(), "postDidStartStateNotification");
  // The segue shows the launch screen, with no source screen; without one
  // the application runs with an empty window.
  if (Ref<VXSegue> segue = applicationInfoHelper()->launchSegue()) segue->performSegueIn(nullptr);
}

void VXApplication::stopRunning() {
  singletonsHelper_ = nullptr;
  sharedAppDelegate_ = nullptr;
  objc::msgSend(self(), "postDidStopStateNotification");
}

void VXApplication::resetData() {
  VXUserDefaults::resetUserDefaultsForApp(uniqueId());
  if (conformsToProtocol(objc::protocol("VXApplicationBackendDelegate")) && respondsToSelector("resetDataForBackend"))
    objc::msgSend(self(), "resetDataForBackend");
}

static void postStateNotification(const VXApplication& application, const char* name) {
  auto userInfo = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(VXApplication::StateNotification::vxApplicationUniqueIdKey),
       NSString::stringWithUTF8String(application.uniqueId())}});
  NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr, userInfo);
}

void VXApplication::postDidStartStateNotification() { postStateNotification(*this, StateNotification::DidStart); }

void VXApplication::postDidStopStateNotification() { postStateNotification(*this, StateNotification::DidStop); }
