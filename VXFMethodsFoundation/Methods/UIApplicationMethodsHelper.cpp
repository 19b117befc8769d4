/*
 * Routes URL opening through whichever UIApplicationProtocol is shared. open asks application()
 * for it on every call, so an opener installed by setApplication takes effect from the next open
 * onward.
 */
#include "VXFMethodsFoundation/Methods/UIApplicationMethodsHelper.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"

void UIApplicationMethodsHelper::open(const Ref<NSURL>& url) {
  application()->open(url, std::make_shared<NSDictionary>(), nullptr);
}

std::shared_ptr<UIApplicationProtocol> UIApplicationMethodsHelper::application() {
  return UIApplicationProtocol::shared();
}

void UIApplicationMethodsHelper::setApplication(std::shared_ptr<UIApplicationProtocol> application) {
  UIApplicationProtocol::setShared(std::move(application));
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Cannot bypass when not in tests");
}
