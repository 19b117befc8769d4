#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// The texts of a list of texts under the key; empty when the key is missing
/// or anything in it is not text.
VXModel::UniqueIds textSet(const NSDictionary& json, std::string_view key) {
  VXModel::UniqueIds texts;
  Ref<NSArray> list = JSONRead::array(json, key);
  if (!list) return texts;
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    if (!text) return {};
    texts.insert(text->UTF8String());
  }
  return texts;
}

/// The dictionaries of a list of dictionaries under the key; none when the
/// key is missing or anything in it is not a dictionary.
std::vector<Ref<NSDictionary>> dictionaryList(const NSDictionary& json, std::string_view key) {
  std::vector<Ref<NSDictionary>> dictionaries;
  Ref<NSArray> list = JSONRead::array(json, key);
  if (!list) return dictionaries;
  dictionaries.reserve(list->count());
  for (const id& element : *list) {
    auto dictionary = cast<NSDictionary>(element);
    if (!dictionary) return {};
    dictionaries.push_back(std::move(dictionary));
  }
  return dictionaries;
}

Ref<NSArray> textArray(const VXModel::UniqueIds& texts) {
  std::vector<id> objects;
  objects.reserve(texts.size());
  for (const std::string& text : texts) objects.push_back(NSString::stringWithUTF8String(text));
  return NSArray::arrayWithObjects(std::move(objects));
}

}  // namespace

id VXModel::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetFields();
  if (jsonDictionary) {
    functionUniqueIds_ = textSet(*jsonDictionary, "functionUniqueIds");
    protocolUniqueIds_ = textSet(*jsonDictionary, "protocolUniqueIds");
  }
  VXObject::initWithJSONDictionary(jsonDictionary);
  objectUniqueIdIndexer()->setObject(selfRef());
  for (const Ref<NSDictionary>& variableJSON : dictionaryList(*jsonDictionary, "variablesSet"))
    setVariable(VXVariable::variableWithJSONDictionary(variableJSON));
  return self();
}

Ref<NSMutableDictionary> VXModel::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXObject::jsonDictionary();
  json->setObject(textArray(functionUniqueIds_), "functionUniqueIds");
  json->setObject(textArray(protocolUniqueIds_), "protocolUniqueIds");
  std::vector<id> variables;
  variables.reserve(variables_.size());
  for (const Ref<VXVariable>& variable : variables_) variables.push_back(variable->jsonDictionary());
  json->setObject(NSArray::arrayWithObjects(std::move(variables)), "variablesSet");
  return json;
}
