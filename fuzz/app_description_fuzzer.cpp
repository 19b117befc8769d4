// Fuzz target: an app description, as the app reads it. Each input is
// written as the bundle's app.json and launched through the headless host
// (as Zendry_Export runs it), then read again with every archived object
// built and written back. A broken invariant or a platform exception is a
// clear stop and ends that step; anything else (a crash, a sanitizer
// report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/Host/HeadlessHost.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "Zendry_Export/AppDelegatePlayer.h"

namespace fs = std::filesystem;

namespace {

fs::path folder;

/// Runs one step; a clear stop ends it.
template <class F> void step(F&& work) {
  try {
    work();
  } catch (const BrokenInvariant&) {
  } catch (const NSException&) {}
}

void launch(const std::string& text) {
  std::ofstream(folder / "bundle" / "VXApplication.bundle" / "app.json", std::ios::binary | std::ios::trunc) << text;
  const std::vector<std::string> argv = {
      "fuzz", "--virtual-clock", "--bundle", (folder / "bundle").string(), "--data-dir", (folder / "data").string()};
  std::istringstream script("dump --json\n");
  std::ostringstream out, err;
  HeadlessHost(out, err).main(argv, "", "Zendry_Export.AppDelegate", script);
  RunLoop::main().reset();
  VXApplication::setCurrent(nullptr);
}

void buildEveryObject(const std::string& text) {
  Ref<VXApplication> application;
  step([&] { application = ArchiveHelper().vxApplication(text); });
  if (!application) return;
  ArchiveHelper writer;
  // Backend models need the backend, which this build does not have.
  using Indexers = ArchivedMergedVXObjectsIndexer::Indexers;
  const Ref<ArchivedMergedVXObjectsIndexer>& merged = application->archivedMergedIndexer();
  const Indexers local{Indexers::model | Indexers::viewController | Indexers::cell | Indexers::apiRequest |
                       Indexers::segue | Indexers::imageAsset};
  for (const std::string& uniqueId : merged->getAllUniqueIds(local))
    step([&] {
      if (Ref<VXObject> object = merged->getVxObject(uniqueId)) writer.jsonString(object);
    });
  for (const std::string& key : application->archivedFunctionsIndexer()->allKeys())
    step([&] {
      if (Ref<VXObject> function = application->archivedFunctionsIndexer()->getFunctionWithKey(key))
        writer.jsonString(function);
    });
  step([&] { writer.jsonString(application); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerVXFCore();
  objc::declareClasses<AppDelegate>();
  folder = fs::temp_directory_path() / ("zendry-fuzz-app-" + std::to_string(::getpid()));
  fs::create_directories(folder / "bundle" / "VXApplication.bundle");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  launch(text);
  buildEveryObject(text);
  return 0;
}
