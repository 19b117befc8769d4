/*
 * Converts the selected-item binding and the array update type to and from their archive text.
 * Reading binding text never fails: the two fixed index-path texts map to their cases, and any
 * other text becomes a cell-model path. That path is written back unchanged. Update types and
 * their raw text are matched case by case.
 */
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"

namespace {

constexpr std::string_view IndexPathRowText = "IndexPath.Row";
constexpr std::string_view IndexPathSectionText = "IndexPath.Section";

}  // namespace

BindableValuePlaceholderEnum::AutomatedArrayBindedTypeEnum
BindableValuePlaceholderEnum::AutomatedArrayBindedTypeEnum::fromArchiveText(std::string_view text) {
  if (text == IndexPathRowText) return IndexPathRow{};
  if (text == IndexPathSectionText) return IndexPathSection{};
  return CellModelVariable{std::string(text)};
}

std::string BindableValuePlaceholderEnum::AutomatedArrayBindedTypeEnum::archiveText() const {
  if (std::holds_alternative<IndexPathRow>(value_)) return std::string(IndexPathRowText);
  if (std::holds_alternative<IndexPathSection>(value_)) return std::string(IndexPathSectionText);
  return std::get<CellModelVariable>(value_).path;
}

std::string_view BindableValuePlaceholderEnum::rawValue(ArrayUpdateType type) {
  switch (type) {
    case ArrayUpdateType::set: return "set";
    case ArrayUpdateType::append: return "append";
    case ArrayUpdateType::remove: return "remove";
  }
  // Reached only for a value outside the three declared cases, which gives empty text.
  return {};
}

std::optional<BindableValuePlaceholderEnum::ArrayUpdateType> BindableValuePlaceholderEnum::arrayUpdateTypeFromRawValue(
    std::string_view rawValue) {
  // Matching goes through rawValue for each case, so both directions share one table. Text that
  // matches no case exactly, such as "Set", gives none.
  for (ArrayUpdateType type : {ArrayUpdateType::set, ArrayUpdateType::append, ArrayUpdateType::remove})
    if (BindableValuePlaceholderEnum::rawValue(type) == rawValue) return type;
  return std::nullopt;
}
