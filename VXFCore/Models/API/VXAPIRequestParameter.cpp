/*
 * Implements the REST request parameter model: mapping locations to and from their raw texts, the
 * designated initialiser and its factory, the type setter that rejects none, the image test,
 * name-based equality and the runtime declaration. A parameter is made empty by the default
 * constructor and then filled by initWithName, directly or through parameterWithName or the JSON
 * reader. Equality and hash both use only the name, so parameters with the same name and different
 * types or locations count as one.
 */
#include "VXFCore/Models/API/VXAPIRequestParameter.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace {
// The index of each text is the integer value of its ParameterLocation case, so this order must
// match the enum's declaration order.
constexpr std::string_view kLocationRawValues[] = {"path", "query", "header", "body"};
}  // namespace

// Linear, case-sensitive search; for example "header" is found at index 2 and returned as
// ParameterLocation::header.
std::optional<VXAPIRequestParameter::ParameterLocation> VXAPIRequestParameter::locationFromRawValue(
    std::string_view rawValue) {
  for (size_t i = 0; i < std::size(kLocationRawValues); ++i)
    if (kLocationRawValues[i] == rawValue) return static_cast<ParameterLocation>(i);
  return std::nullopt;
}

std::string_view VXAPIRequestParameter::rawValue(ParameterLocation location) {
  // Indexes the table by the case's integer value, which relies on the table order matching the
  // enum.
  return kLocationRawValues[static_cast<size_t>(location)];
}

Ref<VXAPIRequestParameter> VXAPIRequestParameter::initWithName(std::string name, Ref<VXMethodArgument> parameterType,
                                                               ParameterLocation location, bool isRequired,
                                                               std::optional<std::string> parameterDescription) {
  // The name is stored before the type so that the fatal message in setParameterType can quote it.
  name_ = std::move(name);
  setParameterType(std::move(parameterType));
  location_ = location;
  isRequired_ = isRequired;
  parameterDescription_ = std::move(parameterDescription);
  return selfRef();
}

Ref<VXAPIRequestParameter> VXAPIRequestParameter::parameterWithName(std::string name,
                                                                    Ref<VXMethodArgument> parameterType,
                                                                    ParameterLocation location, bool isRequired,
                                                                    std::optional<std::string> parameterDescription) {
  return std::make_shared<VXAPIRequestParameter>()->initWithName(std::move(name), std::move(parameterType), location,
                                                                 isRequired, std::move(parameterDescription));
}

void VXAPIRequestParameter::setParameterType(Ref<VXMethodArgument> parameterType) {
  if (!parameterType) fatalError("The REST request parameter \"" + name_ + "\" needs a type");
  parameterType_ = std::move(parameterType);
}

// Compares the class for identity, so a UIImage subclass or a list of images gives false.
bool VXAPIRequestParameter::isImage() const {
  return parameterType_->type() == VXMethodArgumentTypeObject &&
         parameterType_->argumentClass() == UIImage::staticClass();
}

bool VXAPIRequestParameter::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXAPIRequestParameter*>(other);
  // Only names are compared; the hash below uses the name too, so equal parameters always hash
  // alike.
  return that && that->name_ == name_;
}

size_t VXAPIRequestParameter::hash() const { return std::hash<std::string>()(name_); }

void VXAPIRequestParameter::declareRuntimeFace(objc::ClassDeclaration<VXAPIRequestParameter>& d) {
  using P = VXAPIRequestParameter;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.property("name", &P::name, &P::setName);
  d.property("parameterDescription", &P::parameterDescription, &P::setParameterDescription);
  // The runtime setter is wrapped by nonNull, and the location gets no property here.
  d.property("parameterType", &P::parameterType, objc::nonNull<&P::setParameterType>);
  d.property("isRequired", &P::isRequired, &P::setIsRequired);
  d.property("isImage", &P::isImage);
  d.method("JSONDictionary", &P::jsonDictionary);
  d.method("initWithJSONDictionary:", &P::initWithJSONDictionary);
}
