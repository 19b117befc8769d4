/*
 * Builds the parameter that holds a record id. The initialiser stores the backend model's unique
 * id, then gives the base the display name, no description and a select type of
 * FirebaseUniqueIdString, which is a list of ids when isArray is set. The factory makes a fresh
 * instance and runs that initialiser. The base's initialiser that takes a type stops the program
 * when called on this class, because the class fixes the type.
 */
#include "VXFBackend/DataRequest/HandleDataRequestHelperFirebaseIdRequestParameter.h"

#include "VXFBackend/Models/FirebaseUniqueIdString.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

using FirebaseIdRequestParameter = HandleDataRequestHelperFirebaseIdRequestParameter;

Ref<FirebaseIdRequestParameter> FirebaseIdRequestParameter::initWithDisplayName(std::string displayName,
                                                                                std::string backendModelUniqueId,
                                                                                bool isArray, bool isRequired) {
  backendModelUniqueId_ = std::move(backendModelUniqueId);
  // The type is built from the class rather than passed in, so every parameter of this class
  // selects record ids.
  HandleDataRequestHelperRequestParameter::initWithDisplayName(
      std::move(displayName), std::nullopt,
      SelectParameterTypeDTO::withTypeClass(FirebaseUniqueIdString::staticClass(), std::nullopt, isArray), isRequired);
  // Returns this object under its own class, so callers can reach backendModelUniqueId without a
  // cast.
  return selfRef();
}

Ref<FirebaseIdRequestParameter> FirebaseIdRequestParameter::parameterWithDisplayName(std::string displayName,
                                                                                     std::string backendModelUniqueId,
                                                                                     bool isArray, bool isRequired) {
  return std::make_shared<FirebaseIdRequestParameter>()->initWithDisplayName(
      std::move(displayName), std::move(backendModelUniqueId), isArray, isRequired);
}

Ref<HandleDataRequestHelperRequestParameter> FirebaseIdRequestParameter::initWithDisplayName(
    std::string, std::optional<std::string>, Ref<SelectParameterTypeDTO>, bool) {
  // Never returns: any use of this overload stops with a message that names the initialiser and
  // the class.
  fatalError(
      "Use of unimplemented initializer 'init(displayName:parameterDescription:parameterType:isRequired:)' for class "
      "'VXFBackend.FirebaseIdRequestParameter'");
}
