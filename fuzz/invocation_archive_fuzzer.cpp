// Fuzz target: the invocation archive. An input is a functions archive
// (unique id to a function's JSON object), or an app description whose
// "archivedFunctionsIndexer" is one, so the test fixtures serve as seeds.
// Every function is read, written and read again from what was written. A
// broken invariant or a platform exception is a clear stop; anything else
// is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/VXFCoreRegistration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerVXFCore();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto json = cast<NSDictionary>(
      NSJSONSerialization::JSONObjectWithData(std::string_view(reinterpret_cast<const char*>(data), size)));
  if (!json) return 0;
  if (Ref<NSDictionary> functions = JSONRead::dictionary(*json, "archivedFunctionsIndexer")) json = functions;
  try {
    auto archive = std::make_shared<ArchivedVXFunctionsIndexer>();
    archive->initWithJSONDictionary(json);
    ArchiveHelper helper;
    for (const std::string& key : archive->allKeys()) {
      try {
        Ref<VXObject> function = archive->getFunctionWithKey(key);
        if (!function) continue;
        const std::string text = helper.jsonString(function);
        helper.jsonString(helper.vxObject(text));
      } catch (const BrokenInvariant&) {
      } catch (const NSException&) {}
    }
  } catch (const BrokenInvariant&) {
  } catch (const NSException&) {}
  return 0;
}
