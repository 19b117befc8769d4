// The archive helper's reading and writing of whole app descriptions: they
// make and read applications, so they are defined here, with the
// application, above the archive helper.
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/JSON/ReaderMadeJSON.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

std::string ArchiveHelper::jsonString(const Ref<VXApplication>& application) const {
  if (!application) fatalError("Cannot write an app description without an application");
  return prettyJSONString(application->jsonDictionary(), application->className());
}

namespace {

// The application of an app description the reader has just made, whose
// archives can keep its objects as they are.
Ref<VXApplication> applicationOfReadDescription(const Ref<NSDictionary>& description) {
  const ReaderMadeJSON readerMade(*description);
  return VXApplication::applicationWithJSONDictionary(description);
}

}  // namespace

Ref<VXApplication> ArchiveHelper::vxApplication(std::string_view jsonString) const {
  return applicationOfReadDescription(jsonDictionaryFromString(jsonString, "App description"));
}

Ref<VXApplication> ArchiveHelper::vxApplicationFromData(Ref<NSData> json) const {
  return applicationOfReadDescription(jsonDictionaryFromData(std::move(json), "App description"));
}
