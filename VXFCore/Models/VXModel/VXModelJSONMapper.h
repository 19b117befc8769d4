#pragma once
// Converts between a model and its plain JSON form: a dictionary keyed by
// the model's variable display names whose values are the variables'
// current values, models (and lists of models) held by model-typed
// variables in their own plain form. Used for REST bodies and results and
// offered to user functions as described methods. Class operations only.
#include <string>
#include <vector>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ObjCClass.h"

class NSArray;
class VXModel;
template <class T> class VXClassDeclaration;

class VXModelJSONMapper : public NSObject {
  VX_OBJECT(VXModelJSONMapper, NSObject)
 public:
  VXModelJSONMapper() = default;

  /// The plain form of a model. Variables whose value is none have no
  /// entry; a model-typed single variable must hold a model; a model-typed
  /// list gives an entry only when every element is a model.
  static Ref<NSMutableDictionary> encodeVXModelToJSON(const VXModel& model);
  static std::vector<Ref<NSMutableDictionary>> encodeVXModelArrayToJSONArray(const std::vector<Ref<VXModel>>& models);

  /// A fresh instance of the current application's user model `uniqueId`,
  /// filled from the plain form. No current application, or an id that the
  /// models archive does not hold, is a broken invariant.
  static Ref<VXModel> decodeJSONtoVXModel(const std::string& uniqueId, const Ref<NSDictionary>& jsonDict);
  static std::vector<Ref<VXModel>> decodeJSONArrayToVXModelArray(const std::string& uniqueId,
                                                                 const std::vector<Ref<NSDictionary>>& jsonDictsArray);
  /// Writes each entry of the plain form into the model's variable of that
  /// display name, through the variable's value setter. Entries without a
  /// variable are ignored; texts and numbers are converted for text, number
  /// and IntNumber variables.
  static void decodeJSONtoInittedVXModel(const VXModel& model, const NSDictionary& jsonDict);

  /// The conversions as class messages and as described methods,
  /// performed on the class.
  static void declareRuntimeFace(VXClassDeclaration<VXModelJSONMapper>& d);
};
