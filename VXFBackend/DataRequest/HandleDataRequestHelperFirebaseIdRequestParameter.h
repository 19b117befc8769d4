#pragma once
// A data request parameter whose value is a record id
// (HandleDataRequestHelper::FirebaseIdRequestParameter): typed
// FirebaseUniqueIdString (one id, or a list of ids), no description, and
// the backend model whose records the ids name. The model is what an editor
// offers records of; running a request never reads it (the id alone names
// the record).
//
// The base's initialiser that takes a type is refused: the type follows
// from the class.
//
// Runtime: "VXFBackend.HandleDataRequestHelper.FirebaseIdRequestParameter",
// with no messages of its own.
#include <optional>
#include <string>

#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"

class HandleDataRequestHelperFirebaseIdRequestParameter : public HandleDataRequestHelperRequestParameter {
  VX_OBJECT_NAMED(HandleDataRequestHelperFirebaseIdRequestParameter, HandleDataRequestHelperRequestParameter,
                  "VXFBackend.HandleDataRequestHelper.FirebaseIdRequestParameter")
 public:
  HandleDataRequestHelperFirebaseIdRequestParameter() = default;  // not initialised yet: use the initialiser

  Ref<HandleDataRequestHelperFirebaseIdRequestParameter> initWithDisplayName(std::string displayName,
                                                                             std::string backendModelUniqueId,
                                                                             bool isArray, bool isRequired);
  static Ref<HandleDataRequestHelperFirebaseIdRequestParameter> parameterWithDisplayName(
      std::string displayName, std::string backendModelUniqueId, bool isArray, bool isRequired);
  /// Refused: a broken invariant naming the class and the initialiser.
  [[noreturn]] Ref<HandleDataRequestHelperRequestParameter> initWithDisplayName(
      std::string displayName, std::optional<std::string> parameterDescription,
      Ref<SelectParameterTypeDTO> parameterType, bool isRequired);

  const std::string& backendModelUniqueId() const { return backendModelUniqueId_; }
  void setBackendModelUniqueId(std::string backendModelUniqueId) {
    backendModelUniqueId_ = std::move(backendModelUniqueId);
  }

 private:
  std::string backendModelUniqueId_;
};
