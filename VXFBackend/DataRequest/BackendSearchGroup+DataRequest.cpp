// The AND group's read of its records, the one group that reads what the
// data request asks for (its model, nesting, sort and limit): defined here,
// with the data requests, above the search.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Promise/Promise.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFBackend/Search/BackendSearchGroup.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

using RecordSet = BackendSearchRecordSet;
using DatabaseError = BackendRecordsManager::DatabaseError;
using RecordSetPromise = Promise<RecordSet, DatabaseError>;

}  // namespace

RecordSetPromise BackendSearchGroupAndServer::getBackendRecordsResult(
    const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, bool mayLimitOnServer) const {
  return RecordSetPromise::make([&](const RecordSetPromise::Fulfil& fulfil, const RecordSetPromise::Reject& reject) {
    // The first condition with a server form goes to the server; all the
    // others, before or after it, are tested on the device in order.
    std::shared_ptr<const BackendRecordsManager::SearchInfo> serverCondition;
    std::vector<Ref<BackendSearchFullSearchInfo>> localConditions;
    for (const auto& condition : conditions_) {
      if (!serverCondition) {
        serverCondition = BackendRecordsManager::SearchInfo::withDataRequestBackendFullSearchInfo(*condition);
        if (serverCondition) continue;
      }
      localConditions.push_back(condition);
    }

    HandleDataRequestHelperDataRequestVXBackend::GetMultipleRequestProperties properties;
    try {
      properties = backendDataRequest->getFinalRequestPropertiesForGetMultiple();
    } catch (const HandleDataRequestHelperDataRequestVXBackend::BindValueError&) {
      // The request obtained them before it evaluated its filter.
      fatalError("The filter of a backend data request ran without the model and nesting of its query");
    }
    Ref<VXApplication> application = VXApplication::current();
    if (!application) fatalError(kFoundNilWhileUnwrapping);
    Ref<BackendRecordsManager> manager = VXApplicationBackendHelpers::backendRecordsManager(*application);
    if (!manager) fatalError(kFoundNilWhileUnwrapping);

    // The request sorts and limits what the whole tree yields; a limit
    // asked of the server could drop records the device tests or the other
    // groups would keep.
    std::optional<NSUInteger> limitResults;
    if (serverCondition && localConditions.empty() && mayLimitOnServer)
      limitResults = backendDataRequest->limitResults();

    manager->getMultipleRecords(properties.backendModelUniqueId, properties.nestedRecordsFetchInfo, serverCondition,
                                backendDataRequest->sortBy(), limitResults, BackendRecordsManager::Observation::once,
                                [fulfil, reject, localConditions](
                                    const BackendRecordsManager::Result<std::vector<Ref<VXBackendRecord>>>& read) {
                                  if (!read.succeeded()) {
                                    reject(read.error().value_or(DatabaseError::general()));
                                    return;
                                  }
                                  std::vector<Ref<VXBackendRecord>> records = read.value();
                                  for (const auto& condition : localConditions)
                                    records = ArrayVXBackendRecord::filterByFullSearchInfos(records, *condition);
                                  RecordSet set;
                                  BackendSearchGroup::insertRecords(set, records);
                                  fulfil(std::move(set));
                                });
  });
}
