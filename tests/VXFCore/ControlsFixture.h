#pragma once
// The controls fixture app (tests/fixtures/apps/controls): current while a
// test holds it, with the archives of the views on its one screen.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "tests/TestScopes.h"
#include "tests/VXFCore/TestSupport.h"

inline const std::string kControls = std::string(VX_FIXTURES_DIR) + "/apps/controls";

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The controls fixture app, current while the fixture lives, and the
/// archives of the views on its screen.
class ControlsApp {
 public:
  ControlsApp()
      : text_(readFile(kControls + "/VXApplication.bundle/app.json")),
        application_(ArchiveHelper().vxApplication(text_)) {
    VXApplication::setCurrent(application_);
  }
  const Ref<VXApplication>& application() const { return application_; }

  /// The archive of the screen's root view.
  Ref<NSDictionary> rootArchive() const {
    auto app = ArchiveHelper::jsonDictionaryFromString(text_, "the fixture");
    auto screens = JSONRead::dictionary(*app, "archivedViewControllersIndexer");
    return JSONRead::dictionary(*JSONRead::dictionary(*screens, "VXViewController_CONTROLS"), "rootVXView");
  }
  /// The archive of the view with that unique id.
  Ref<NSDictionary> archiveOf(std::string_view uniqueId) const {
    const Ref<NSArray> children = JSONRead::array(*rootArchive(), "subviews");
    for (const auto& child : *children) {
      auto archive = cast<NSDictionary>(child);
      if (*JSONRead::text(*archive, "uniqueId") == uniqueId) return archive;
    }
    return nullptr;
  }
  Ref<VXImageAsset> asset(std::string_view uniqueId) const {
    return application_->archivedImageAssetsIndexer()->getImageAsset(uniqueId);
  }

 private:
  ScopedMainBundle bundle_{kControls};
  CurrentApplication previous_;
  std::string text_;
  Ref<VXApplication> application_;
};
