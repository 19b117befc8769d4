#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"

#include "Platform/Runtime/Errors.h"

BackendSearchFullSearchInfo::BackendSearchFullSearchInfo(std::string path, CompareMode compareMode, id bindedValue)
    : path_(std::move(path)), compareMode_(compareMode), bindedValue_(std::move(bindedValue)) {
  if (!bindedValue_) fatalError("A resolved search condition needs a value to compare with");
}

bool BackendSearchFullSearchInfo::compareResultForRecord(const VXBackendRecord&) const { return false; }
