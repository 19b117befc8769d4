#pragma once
// Where the URL methods send a URL to be opened: one replaceable opener,
// the shared application (which records the URL; the host lists it)
// unless a test put another in its place.
#include <memory>

#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/Values/UIApplicationProtocol.h"

class UIApplicationMethodsHelper {
 public:
  /// Hands the URL to the opener with no options and no completion;
  /// whether it could be opened is not reported.
  static void open(const Ref<NSURL>& url);

  /// The opener: the shared application until replaced.
  static std::shared_ptr<UIApplicationProtocol> application();
  /// Stores a new opener; outside tests that is a broken invariant
  /// ("Cannot bypass when not in tests"), raised after storing it.
  static void setApplication(std::shared_ptr<UIApplicationProtocol> application);
};
