/*
 * Builds the app delegate around a UIKit window and declares its runtime face. The window model is
 * made by class name at run time, and window_ stays none when no class is registered as VXWindow.
 */
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"

Ref<VXAppDelegate> VXAppDelegate::delegateWithUIWindow(const Ref<UIWindow>& uiWindow) {
  auto delegate = std::make_shared<VXAppDelegate>();
  delegate->initWithUIWindow(uiWindow);
  return delegate;
}

id VXAppDelegate::initWithUIWindow(const Ref<UIWindow>& uiWindow) {
  uiWindow_ = uiWindow;
  if (ObjCClass* windowClass = NSClassFromStringVexluneSafe(CoreClassNames::VXWindow)) {
    id model = windowClass->createInstance();
    // A class whose instance cannot be made gives none here, rather than a message sent to none.
    window_ = model ? objc::send(model, "initWithWindow:", uiWindow) : nullptr;
  }
  return self();
}

void VXAppDelegate::declareRuntimeFace(objc::ClassDeclaration<VXAppDelegate>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithUIWindow:", &VXAppDelegate::initWithUIWindow);
  d.method("window", &VXAppDelegate::window);
  d.property("_window", &VXAppDelegate::window, &VXAppDelegate::setWindow);
}
