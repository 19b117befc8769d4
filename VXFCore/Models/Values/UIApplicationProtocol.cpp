#include "Models/Values/UIApplicationProtocol.h"

namespace {

std::shared_ptr<UIApplicationProtocol>& sharedInstance() {
  static std::shared_ptr<UIApplicationProtocol> instance;
  return instance;
}

}  // namespace

const std::shared_ptr<UIApplicationProtocol>& UIApplicationProtocol::shared() { return sharedInstance(); }

void UIApplicationProtocol::setShared(std::shared_ptr<UIApplicationProtocol> application) {
  sharedInstance() = std::move(application);
}
