#include "VXFBackend/Search/BackendSearchEditableFullSearchInfo.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

BackendSearchEditableFullSearchInfo::BackendSearchEditableFullSearchInfo(const VXBackendModel&)
    : compareMode_(CompareMode::String::equal) {}

BackendSearchEditableFullSearchInfo::BackendSearchEditableFullSearchInfo(const NSDictionary&, const VXBackendModel&)
    : compareMode_(CompareMode::String::equal) {}

void BackendSearchEditableFullSearchInfo::update(std::string path, Ref<SelectParameterTypeDTO> parameterType) {
  path_ = std::move(path);
  parameterType_ = std::move(parameterType);
}

void BackendSearchEditableFullSearchInfo::bindWithBindableValuePlaceholder(
    const BindableValuePlaceholderEnum& bindableValuePlaceholder) {
  bindableValuePlaceholder_ = bindableValuePlaceholder;
}
void BackendSearchEditableFullSearchInfo::unbindCurrentValuePlaceholder() { bindableValuePlaceholder_.reset(); }
std::optional<BindableValuePlaceholderEnum> BackendSearchEditableFullSearchInfo::getCurrentBindableValuePlaceholder()
    const {
  return bindableValuePlaceholder_;
}
bool BackendSearchEditableFullSearchInfo::isFullyImplemented() const { return bindableValuePlaceholder_.has_value(); }
Ref<BackendSearchFullSearchInfo> BackendSearchEditableFullSearchInfo::getFinalFullSearchInfo(
    const Ref<VXModel>&) const {
  fatalError("Not built yet");
}
id BackendSearchEditableFullSearchInfo::getCurrentValue(const Ref<VXModel>&) const { return nullptr; }
id BackendSearchEditableFullSearchInfo::getDefaultValue(const SelectParameterTypeDTO&) const { return nullptr; }
std::vector<BackendSearchCompareMode> BackendSearchEditableFullSearchInfo::getAvailableCompareModes() const {
  return {};
}
Ref<NSMutableDictionary> BackendSearchEditableFullSearchInfo::jsonDictionary() const { return nullptr; }
BackendSearchCompareMode BackendSearchEditableFullSearchInfo::getDefaultCompareMode(const SelectParameterTypeDTO&) {
  return CompareMode::String::equal;
}
