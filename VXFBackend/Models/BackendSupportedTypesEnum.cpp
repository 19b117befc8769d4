/*
 * Tells a field's supported backend type from its variable and gives each type the reuse
 * identifiers of its editor cells. The value class is matched first, by exact class identity. Only
 * when no class matches do the relationship rules apply: a variable holding model instances, or a
 * list whose element class is named like the record id type. Cell identifiers come from a switch
 * for the list of records and from a table indexed by case for the record editor.
 */
#include "VXFBackend/Models/BackendSupportedTypesEnum.h"

#include <functional>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"

namespace {

/// The runtime name of the record id marker class, which may not be
/// registered: a list of record ids is told by its element class's name.
constexpr std::string_view recordIdClassName = "FirebaseUniqueIdString";

}  // namespace

// Pointer comparison, so a subclass of NSNumber does not count as number. A variable with no class
// falls straight to the relationship checks.
std::optional<BackendSupportedTypesEnum> BackendSupportedTypesEnum::initWithVxVariable(const VXVariable& variable) {
  if (ObjCClass* cls = variable.variableClass()) {
    const std::pair<ObjCClass*, Case> byClass[] = {
        {IntNumber::staticClass(), int_},
        {NSNumber::staticClass(), number},
        {NSString::staticClass(), string},
        {BooleanNumber::staticClass(), boolean},
        {VXBackendImage::staticClass(), image},
        {UIColor::staticClass(), color},
        {NSDate::staticClass(), dateTime},
        {NSDateOnly::staticClass(), date},
        {NSURL::staticClass(), url},
    };
    for (const auto& [typeClass, type] : byClass)
      if (cls == typeClass) return type;
  }
  // Reached only when no class above matched, so a matching value class takes precedence over this
  // check.
  if (variable.vxObjectUniqueId()) return relationship;
  // Matched by name rather than by class object, so the marker class need not be registered for
  // the check to work.
  if (ObjCClass* element = variable.arrayClass(); element && element->name() == recordIdClassName) return relationship;
  return std::nullopt;
}

// Only three types have their own list cell; every other type, relationship included, shares the
// one-line cell.
std::string_view BackendSupportedTypesEnum::editorBackendListRecordsCellReusableIdentifier() const {
  switch (value_) {
    case boolean: return "EditorBackendListRecordsBooleanTypeCell";
    case image: return "EditorBackendListRecordsImageTypeCell";
    case color: return "EditorBackendListRecordsColorTypeCell";
    default: return "EditorBackendListRecordsBaseOneLineCell";
  }
}

std::string_view BackendSupportedTypesEnum::editorBackendRecordEditCellReusableIdentifier() const {
  // Indexed by Case, so entries must follow the enum order exactly; here index 6 is date and 7 is
  // dateTime. A new case needs an entry here and a larger size.
  static constexpr std::array<std::string_view, 10> identifiers = {
      "EditorBackendRecordEditIntNumberCell", "EditorBackendRecordEditNumberCell",
      "EditorBackendRecordEditTextCell",      "EditorBackendRecordEditBooleanCell",
      "EditorBackendRecordEditImageCell",     "EditorBackendRecordEditColorCell",
      "EditorBackendRecordEditDateCell",      "EditorBackendRecordEditDateAndTimeCell",
      "EditorBackendRecordEditURLCell",       "EditorBackendRecordEditRelationshipCell"};
  return identifiers[value_];
}
