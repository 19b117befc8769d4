/*
 * Implements the shared application. openURL records each URL and answers its completion on the
 * main queue. Remote-notification registration reads a 32-byte device token from the data folder,
 * or makes one and writes it atomically, then hands it to the delegate on the main queue. The
 * delegate is held weakly and messaged through the runtime only when it answers the selector.
 */
#include "Platform/UIKit/UIApplication.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace {

constexpr std::size_t deviceTokenLength = 32;
constexpr const char* didRegisterSelector = "application:didRegisterForRemoteNotificationsWithDeviceToken:";

/// The kept device token, or a new one, kept when it can be.
std::string keptOrNewDeviceToken() {
  const std::filesystem::path path = UIApplication::deviceTokenFilePath();
  {
    std::ifstream file(path, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only a file of exactly 32 bytes is reused; a missing file reads as empty, and a short or
    // long one is replaced with a fresh token.
    if (kept.size() == deviceTokenLength) return kept;
  }
  std::random_device source;
  std::string token;
  // Each byte is the low 8 bits of one random_device draw.
  for (std::size_t i = 0; i < deviceTokenLength; ++i) token.push_back(static_cast<char>(source() & 0xff));
  std::error_code ignored;
  // A folder that cannot be made is not reported here; the write below then fails and is reported.
  std::filesystem::create_directories(path.parent_path(), ignored);
  AtomicFileWriter writer(path.string());
  // open, write and commit stop at the first failure; the token is returned either way, for this
  // launch.
  if (!(writer.open(0600) && writer.write(token) && writer.commit()))
    std::cerr << "UIApplication: cannot write to " << path.string() << "\n";
  return token;
}

}  // namespace

Ref<UIApplication> UIApplication::sharedApplication() {
  // A function-local static: made on the first call, with thread-safe set-up, and kept for the
  // whole program.
  static const Ref<UIApplication> application = std::make_shared<UIApplication>();
  return application;
}

void UIApplication::openURL(const Ref<NSURL>& url, const Ref<NSDictionary>&,
                            std::function<void(bool)> completionHandler) {
  // A null URL is not recorded, but its completion still runs, with false.
  if (url) openedURLs_.push_back(url);
  if (completionHandler)
    DispatchQueue::main().async(
        [completionHandler = std::move(completionHandler), opened = url != nullptr] { completionHandler(opened); });
}

std::string UIApplication::deviceTokenFilePath() {
  return (std::filesystem::path(NSFileManager::defaultManager()->dataRoot()) / "RemoteNotifications" / "device-token")
      .string();
}

void UIApplication::registerForRemoteNotifications() {
  registeredForRemoteNotifications_ = true;
  // The token is read or made, and its file written, now; only delivery is deferred. If the
  // application is gone when the block runs, nothing is sent.
  DispatchQueue::main().async([weakSelf = WeakRef<UIApplication>(selfRef()), token = keptOrNewDeviceToken()] {
    auto me = weakSelf.lock();
    if (!me) return;
    auto delegate = me->delegate();
    // A delegate that does not implement the selector gets nothing.
    if (delegate && delegate->respondsToSelector(didRegisterSelector))
      objc::send<void>(delegate, didRegisterSelector, id(me), id(NSData::dataWithBytes(token)));
  });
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
  d.method("registerForRemoteNotifications", &UIApplication::registerForRemoteNotifications);
  d.method("isRegisteredForRemoteNotifications", &UIApplication::isRegisteredForRemoteNotifications);
}
