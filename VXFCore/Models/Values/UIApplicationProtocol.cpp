/*
 * Holds the process-wide opener in a function-local static that starts as the shared-application
 * opener, and lets setShared swap it.
 */
#include "VXFCore/Models/Values/UIApplicationProtocol.h"

#include "Platform/UIKit/UIApplication.h"

namespace {

class SharedApplicationOpener : public UIApplicationProtocol {
 public:
  // The options passed in are dropped, and an empty dictionary is sent in their place.
  void open(const Ref<NSURL>& url, const Ref<NSDictionary>&, std::function<void(bool)> completionHandler) override {
    UIApplication::sharedApplication()->openURL(url, std::make_shared<NSDictionary>(), std::move(completionHandler));
  }
};

std::shared_ptr<UIApplicationProtocol>& sharedInstance() {
  static std::shared_ptr<UIApplicationProtocol> instance = UIApplicationProtocol::application();
  return instance;
}

}  // namespace

std::shared_ptr<UIApplicationProtocol> UIApplicationProtocol::application() {
  // Created once, so application() returns the same opener on each call.
  static const auto opener = std::make_shared<SharedApplicationOpener>();
  return opener;
}

const std::shared_ptr<UIApplicationProtocol>& UIApplicationProtocol::shared() { return sharedInstance(); }

void UIApplicationProtocol::setShared(std::shared_ptr<UIApplicationProtocol> application) {
  // Passing null restores the default opener rather than leaving none.
  sharedInstance() = application ? std::move(application) : UIApplicationProtocol::application();
}
