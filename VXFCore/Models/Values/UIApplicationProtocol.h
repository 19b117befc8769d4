#pragma once
// How the URL-opening methods ask the system to open a URL. They go through
// the replaceable instance held here, the shared application unless
// another opener (a test's, for one) is set.
#include <functional>
#include <memory>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSURL.h"

class UIApplicationProtocol {
 public:
  virtual ~UIApplicationProtocol() = default;

  /// Opens the URL. The options are keyed by the open-external-URL option
  /// keys; the completion block, when given, is told whether it opened.
  virtual void open(const Ref<NSURL>& url, const Ref<NSDictionary>& options,
                    std::function<void(bool)> completionHandler) = 0;

  /// The instance URLs are opened through: the shared application until
  /// another is set; setting none goes back to it.
  static const std::shared_ptr<UIApplicationProtocol>& shared();
  static void setShared(std::shared_ptr<UIApplicationProtocol> application);
  /// The shared application as an opener: the URL goes to its
  /// openURL:options:completionHandler: with empty options.
  static std::shared_ptr<UIApplicationProtocol> application();
};
