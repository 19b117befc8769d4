/*
 * Turns a model into a nested plain dictionary and back. Encoding walks each model's variables
 * recursively and keeps the models on the current path, so that a model reached again inside
 * itself stops with a fatal error. Decoding fetches the model by id from the current application's
 * archived models indexer. It then writes each dictionary entry through the setter of the variable
 * with that name, decoding nested models by the variable's model id and converting numbers and
 * texts to the variable's class.
 */
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"

#include <algorithm>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/FirstFailure.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSString+VXFCore.h"

namespace {

// Declared ahead because encode and encodeList call each other.
Ref<NSMutableDictionary> encode(const VXModel& model, std::vector<const VXModel*>& encoding);

Ref<NSArray> encodeList(const NSArray& models, std::vector<const VXModel*>& encoding) {
  std::vector<id> forms;
  forms.reserve(models.count());
  // The cast is not checked because encode calls this only for lists whose every element is a
  // model.
  for (const id& element : models) forms.push_back(encode(*cast<VXModel>(element), encoding));
  return NSArray::arrayWithObjects(std::move(forms));
}

/// `encoding` holds the models whose plain form is being made, so that a
/// model holding itself is refused instead of recursing without end.
Ref<NSMutableDictionary> encode(const VXModel& model, std::vector<const VXModel*>& encoding) {
  // The path holds only ancestors. If A holds B and B holds A, encoding A reaches A again with the
  // path [A, B], which is refused. A model held by two sibling variables is encoded twice, because
  // it is popped after its first branch.
  if (std::ranges::find(encoding, &model) != encoding.end())
    fatalError("Cannot encode the model " + model.uniqueId() + " to JSON: it holds itself");
  // Pushed before the variables are walked and popped after them, so the vector tracks only the
  // current chain of nesting.
  encoding.push_back(&model);
  auto json = NSMutableDictionary::dictionary();
  for (const std::string& name : model.allVariableNames()) {
    Ref<VXVariable> variable = model.getVariableWithName(name);
    // Both a missing variable and one holding no value leave the name out of the dictionary.
    id value = variable ? variable->value() : nullptr;
    if (!value) continue;
    // Without a model id the variable holds a plain value, which is stored as it is.
    if (!variable->vxObjectUniqueId()) {
      json->setObject(std::move(value), name);
    } else if (!variable->arrayClass()) {
      auto nested = cast<VXModel>(value);
      if (!nested)
        fatalError("The variable " + variable->uniqueId() + " of the model " + model.uniqueId() +
                   " does not hold a model");
      json->setObject(encode(*nested, encoding), name);
    } else if (auto list = cast<NSArray>(value); list && std::ranges::all_of(*list, [](const id& element) {
                                                   return cast<VXModel>(element) != nullptr;
                                                 })) {
      json->setObject(encodeList(*list, encoding), name);
    }
  }
  encoding.pop_back();
  return json;
}

/// The dictionaries of a list of dictionaries; empty when it is anything else.
std::vector<Ref<NSDictionary>> dictionaryList(const id& value) {
  // The result is all or nothing: a non-list gives an empty result, and so does a list with any
  // element that is not a dictionary.
  std::vector<Ref<NSDictionary>> dictionaries;
  auto list = cast<NSArray>(value);
  if (!list) return dictionaries;
  for (const id& element : *list) {
    auto dictionary = cast<NSDictionary>(element);
    if (!dictionary) return {};
    dictionaries.push_back(std::move(dictionary));
  }
  return dictionaries;
}

/// The value a plain entry gives a variable that holds no model.
id convertedValue(const id& entry, ObjCClass* variableClass) {
  // An NSNumber for a text variable becomes its stringValue text, so the number 3 is stored as a
  // text.
  if (auto number = cast<NSNumber>(entry); number && variableClass == NSString::staticClass())
    return NSString::stringWithUTF8String(number->stringValue());
  if (auto text = cast<NSString>(entry)) {
    // A text for a number variable is read as a float by safeFloat.
    if (variableClass == NSNumber::staticClass())
      return NSNumber::numberWithFloat(NSStringVXFCore::safeFloat(text->UTF8String()));
    // An IntNumber variable receives a plain NSNumber built from the integer that safeInt reads.
    if (variableClass == IntNumber::staticClass())
      return NSNumber::numberWithInteger(NSStringVXFCore::safeInt(text->UTF8String()));
  }
  // Every other pairing passes through unchanged, such as a text for a text variable.
  return entry;
}

}  // namespace

Ref<NSMutableDictionary> VXModelJSONMapper::encodeVXModelToJSON(const VXModel& model) {
  // Each top-level call starts with an empty path.
  std::vector<const VXModel*> encoding;
  return encode(model, encoding);
}

std::vector<Ref<NSMutableDictionary>> VXModelJSONMapper::encodeVXModelArrayToJSONArray(
    const std::vector<Ref<VXModel>>& models) {
  std::vector<Ref<NSMutableDictionary>> forms;
  forms.reserve(models.size());
  // Each element is dereferenced and encoded on its own, so every element must be a model.
  for (const Ref<VXModel>& model : models) forms.push_back(encodeVXModelToJSON(*model));
  return forms;
}

Ref<VXModel> VXModelJSONMapper::decodeJSONtoVXModel(const std::string& uniqueId, const Ref<NSDictionary>& jsonDict) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("Cannot decode the model " + uniqueId + " without a current application");
  // The indexer answers a general object, so anything that is not a VXModel counts as missing.
  auto model = cast<VXModel>(application->archivedModelsIndexer()->getModelWithKey(uniqueId));
  if (!model) fatalError("Cannot decode the model " + uniqueId + ": the application holds no such model");
  // A null dictionary answers the model with none of its variables written.
  if (jsonDict) decodeJSONtoInittedVXModel(*model, *jsonDict);
  return model;
}

std::vector<Ref<VXModel>> VXModelJSONMapper::decodeJSONArrayToVXModelArray(
    const std::string& uniqueId, const std::vector<Ref<NSDictionary>>& jsonDictsArray) {
  std::vector<Ref<VXModel>> models;
  models.reserve(jsonDictsArray.size());
  // All dictionaries are decoded against the same model id.
  for (const Ref<NSDictionary>& jsonDict : jsonDictsArray) models.push_back(decodeJSONtoVXModel(uniqueId, jsonDict));
  return models;
}

void VXModelJSONMapper::decodeJSONtoInittedVXModel(const VXModel& model, const NSDictionary& jsonDict) {
  // Every variable takes its value, whatever the "didSet " function of one
  // before it did; the first failure goes on after the last.
  FirstFailure failure;
  for (const NSDictionary::Entry& entry : jsonDict) {
    // Entries whose key is not text, or that name no variable of the model, are skipped.
    Ref<VXVariable> variable = entry.keyText ? model.getVariableWithName(*entry.keyText) : nullptr;
    if (!variable) continue;
    failure.run([&] {
      const std::optional<std::string>& modelUniqueId = variable->vxObjectUniqueId();
      // For a single-model variable, an entry that is not a dictionary decodes from an empty one,
      // so the variable still receives a model with nothing written into it.
      if (modelUniqueId && !variable->arrayClass()) {
        auto form = cast<NSDictionary>(entry.value);
        variable->setValue(decodeJSONtoVXModel(*modelUniqueId, form ? form : std::make_shared<NSDictionary>()));
      } else if (modelUniqueId) {
        // For a list variable, a list of dictionaries gives one model per dictionary. Any other
        // value, or a list with one non-dictionary, gives an empty array.
        auto models = NSMutableArray::array();
        for (const Ref<NSDictionary>& form : dictionaryList(entry.value))
          models->addObject(decodeJSONtoVXModel(*modelUniqueId, form));
        variable->setValue(models);
      } else {
        // A plain variable takes the entry after conversion to its declared class.
        variable->setValue(convertedValue(entry.value, variable->variableClass()));
      }
    });
  }
  failure.rethrow();
}
