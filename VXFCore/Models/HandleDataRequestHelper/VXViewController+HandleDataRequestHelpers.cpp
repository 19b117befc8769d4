// A screen's data requests: read from and written to its archive, started
// when its view loads or by unique id. Defined here, with the requests,
// above the screens that hold them.
#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/FirstFailure.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"

void VXViewController::readHandleDataRequestHelpers(const NSDictionary& jsonDictionary) {
  handleDataRequestHelpersArray_.emplace();
  Ref<VXViewController> screen = selfRef();
  for (const Ref<NSDictionary>& archive :
       JSONRead::dictionaries(JSONRead::array(jsonDictionary, "handleDataRequestHelpersArray"))
           .value_or(std::vector<Ref<NSDictionary>>()))
    handleDataRequestHelpersArray_->push_back(HandleDataRequestHelper::helperWithJSONDictionary(archive, screen));
}

Ref<NSArray> VXViewController::handleDataRequestHelpersArchives() const {
  std::vector<id> archives;
  if (handleDataRequestHelpersArray_) {
    archives.reserve(handleDataRequestHelpersArray_->size());
    for (const Ref<HandleDataRequestHelper>& helper : *handleDataRequestHelpersArray_)
      archives.push_back(helper->jsonDictionary());
  }
  return NSArray::arrayWithObjects(std::move(archives));
}

void VXViewController::startRequestOfHandleDataRequestHelperWithUniqueId(std::string_view uniqueId) {
  if (!handleDataRequestHelpersArray_) fatalError("The screen " + this->uniqueId() + " has no data request list");
  for (const Ref<HandleDataRequestHelper>& helper : *handleDataRequestHelpersArray_)
    if (helper->uniqueId() == uniqueId) return helper->startRequest();
}

void VXViewController::startRequestsThatStartWhenViewDidLoad() {
  if (!handleDataRequestHelpersArray_) fatalError("The screen " + uniqueId() + " has no data request list");
  // A copy: a request may change the list while the requests start. Every
  // holder starts, whatever the start of one before it did (a bound value's
  // function that failed); the first failure goes on after the last.
  FirstFailure failure;
  for (const Ref<HandleDataRequestHelper>& helper : HandleDataRequestHelpers(*handleDataRequestHelpersArray_))
    failure.run([&] { helper->startRequestIfAutoStartRequestWhenViewDidLoads(); });
  failure.rethrow();
}
