#include "Platform/UIKit/UIApplication.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<UIApplication> UIApplication::sharedApplication() {
  static const Ref<UIApplication> application = std::make_shared<UIApplication>();
  return application;
}

void UIApplication::openURL(const Ref<NSURL>& url, const Ref<NSDictionary>&,
                            std::function<void(bool)> completionHandler) {
  if (url) openedURLs_.push_back(url);
  if (completionHandler)
    DispatchQueue::main().async(
        [completionHandler = std::move(completionHandler), opened = url != nullptr] { completionHandler(opened); });
}

void UIApplication::declareRuntimeFace(objc::ClassDeclaration<UIApplication>& d) {
  d.classMethod("sharedApplication", &UIApplication::sharedApplication);
  d.property("delegate", &UIApplication::delegate, &UIApplication::setDelegate);
  d.method("keyWindow", &UIApplication::keyWindow);
  d.method("windows", &UIApplication::windows);
  d.method("applicationState", &UIApplication::applicationState);
  d.property("applicationIconBadgeNumber", &UIApplication::applicationIconBadgeNumber,
             &UIApplication::setApplicationIconBadgeNumber);
  d.method("openURL:options:completionHandler:", &UIApplication::openURL);
}
