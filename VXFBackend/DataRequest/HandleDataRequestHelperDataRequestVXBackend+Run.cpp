#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"

// Running the record modes. These bodies hold the place of the runs until
// they are written: a start ends at once with a logged failure.

void HandleDataRequestHelperDataRequestVXBackend::startRequest() {
  HandleDataRequestHelperDataRequest::startRequest();
  endRequestWithFailure("Backend - startRequest - " + std::string(rawValue(requestMode())) + " cannot run yet");
}

HandleDataRequestHelperDataRequestVXBackend::GetMultipleRequestProperties
HandleDataRequestHelperDataRequestVXBackend::getFinalRequestPropertiesForGetMultiple() const {
  throw BindValueError::firebaseUniqueId();
}

std::string HandleDataRequestHelperDataRequestVXBackend::getFirebaseUniqueId() const {
  throw BindValueError::firebaseUniqueId();
}
