/*
 * Reads and writes a view model's JSON archive. initWithJSONDictionary resets the model's stored
 * state and lets VXModel read its keys. It then makes the UIKit view from the "frame" string and
 * applies the required and optional view and layer keys. After that it builds subviews,
 * constraints, pin constraints and the stored enums. jsonDictionary goes the other way: it reads
 * the same properties through the described getters, turns colours and fonts into JSON forms with
 * archiveForm, and writes children, constraints and pins in the shapes the reader expects.
 */
#include <charconv>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "logging/Log.h"

namespace {

/// A number's 32-bit value (a boolean counts as a number), or none.
std::optional<float> float32(const NSDictionary& json, std::string_view key) {
  // Any NSNumber counts, so true reads as 1, while a string under the key reads as none.
  auto number = cast<NSNumber>(json.objectForKey(key));
  return number ? std::optional<float>(number->floatValue()) : std::nullopt;
}

/// Runs `apply` with the colour of a colour form under the key (none when
/// the form has no colour); nothing happens when the value is no object.
template <class F> void readColor(const NSDictionary& json, std::string_view key, F apply) {
  // Only a dictionary value is read as a colour form. The colour it yields can still be none, and
  // apply then receives none.
  if (Ref<NSDictionary> form = JSONRead::dictionary(json, key)) apply(UIColorVXFCore::colorWithJSONDictionary(form));
}

/// The elements when the value is a list of objects only; none otherwise.
std::vector<Ref<NSDictionary>> listOfObjects(const NSDictionary& json, std::string_view key) {
  // A missing key or a list with a non-object element gives an empty list, so nothing is read.
  return JSONRead::dictionaries(JSONRead::array(json, key)).value_or(std::vector<Ref<NSDictionary>>());
}

/// A child built as the class its "class" key names.
Ref<VXView> childWithJSONDictionary(const Ref<NSDictionary>& json) {
  const auto required = RequiredJSONValue::withPlatformReports(*json);
  const std::string& name = required.text("class");
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  // A name that finds no class is reported as a failed required value for "class".
  if (!cls) required.fail("class", "a view class");
  // A class that is not a VXView fails as a type cast before any instance is made.
  if (!cls->isSubclassOfClass(VXView::staticClass())) castFailure(cls->name() + ".Type", "VXView.Type");
  auto child = unwrap(cast<VXView>(cls->createInstance()));
  // The child is initialised from the same dictionary that named its class, so its own
  // initWithJSONDictionary reads the rest.
  return unwrap(cast<VXView>(child->initWithJSONDictionary(json)));
}

/// Runs `read` on each object of the list under the key (when the list
/// holds objects only), each read as nested under "key/index".
template <class F> void forEachNested(const NSDictionary& json, std::string_view key, F read) {
  const std::vector<Ref<NSDictionary>> objects = listOfObjects(json, key);
  // Each element is read under a path such as "subviews/2", so a failure names the element's place
  // in the archive.
  for (size_t index = 0; index < objects.size(); ++index)
    ArchiveReadContext::readNested(*objects[index], std::string(key) + "/" + std::to_string(index),
                                   [&] { read(objects[index]); });
}

/// "Raw-N" keys: the first four characters are dropped and the rest must be
/// a decimal integer (an optional sign, then digits only).
NSInteger pinAttributeOfKey(const NSString& key) {
  // Example: "Raw-12" gives 12 and "Raw-+3" gives 3. "Raw-", "Raw-3a" and any key shorter than
  // four characters fail on that key.
  std::string text = key.length() >= 4 ? key.substringFromIndex(4)->UTF8String() : std::string();
  // A leading plus is removed because std::from_chars accepts a minus sign but not a plus.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  NSInteger value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ArchiveReadContext::failOnKey(kFoundNilWhileUnwrapping, "pinConstraintsDict/" + key.UTF8String());
  return value;
}

/// The keys written through the described getters, in writing order.
constexpr std::pair<const char*, const char*> kGetterKeys[] = {
    {"alpha", "method_getAlpha"},
    {"hidden", "method_getHidden"},
    {"tag", "method_getTag"},
    {"userInteractionEnabled", "method_getUserInteractionEnabled"},
    {"backgroundColor", "method_getBackgroundColor"},
    {"contentMode", "method_getContentMode"},
    {"masksToBounds", "method_getMasksToBounds"},
    {"borderWidth", "method_getBorderWidth"},
    {"cornerRadius", "method_getCornerRadius"},
    {"borderColor", "method_getBorderColor"},
    {"shadowColor", "method_getShadowColor"},
    {"shadowRadius", "method_getShadowRadius"},
    {"shadowOpacity", "method_getShadowOpacity"},
    {"shadowOffsetWidth", "method_getShadowOffsetWidth"},
    {"shadowOffsetHeight", "method_getShadowOffsetHeight"},
};

// jsonDictionary uses this to leave these keys out when their getter yields no UIColor.
bool isColorKey(std::string_view key) {
  return key == "backgroundColor" || key == "borderColor" || key == "shadowColor";
}

}  // namespace

Ref<VXView> VXView::viewWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Always builds a plain VXView, whatever class the dictionary names.
  auto view = std::make_shared<VXView>();
  return unwrap(cast<VXView>(view->initWithJSONDictionary(jsonDictionary)));
}

id VXView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary is read as an empty one.
  const Ref<NSDictionary> json = jsonDictionary ? jsonDictionary : std::make_shared<NSDictionary>();
  // Stored state is reset before VXModel reads its keys, so a key absent from the archive leaves
  // the default rather than an old value.
  visibleInCode_ = false;
  importedFrom_ = VXViewImportedFrom::notImported;
  isUserInteractionEnabled_.reset();
  contentMode_.reset();
  constraintsMode_ = VXViewConstraintsMode::pinConstraints;
  VXModel::initWithJSONDictionary(json);

  const std::string* frameText = JSONRead::text(*json, "frame");
  // The view is made before any view key is read because every setter below works on view(). A
  // missing frame gives a zero rectangle.
  createViewWithFrame(frameText ? CGRectFromString(*frameText) : CGRectZero);
  const Ref<UIView> uiView = view();
  const Ref<CALayer>& layer = uiView->layer();

  // These six keys are read as required. The layer and colour keys after them are optional and
  // skipped when absent.
  const auto required = RequiredJSONValue::withPlatformReports(*json);
  // alpha may be archived as a number or a boolean.
  uiView->setAlpha(required.numberOrBoolean("alpha")->floatValue());
  setContentMode(static_cast<UIViewContentMode>(required.integer("contentMode")));
  uiView->setHidden(required.boolean("hidden"));
  uiView->setTag(required.integer("tag"));
  setUserInteractionEnabled(required.boolean("userInteractionEnabled"));
  layer->setMasksToBounds(required.boolean("masksToBounds"));
  if (auto width = float32(*json, "borderWidth")) layer->setBorderWidth(*width);
  if (auto radius = float32(*json, "cornerRadius")) layer->setCornerRadius(*radius);
  readColor(*json, "borderColor", [&](Ref<UIColor> color) { layer->setBorderColor(std::move(color)); });
  readColor(*json, "shadowColor", [&](Ref<UIColor> color) { layer->setShadowColor(std::move(color)); });
  // The archived radius is halved before it reaches the layer.
  if (auto radius = float32(*json, "shadowRadius")) layer->setShadowRadius(*radius / 2.0f);
  if (auto opacity = float32(*json, "shadowOpacity")) layer->setShadowOpacity(*opacity);
  // Width and height are set one at a time, each keeping the other component of the current
  // offset. Only shadowOffsetWidth 4 with offset (0, -3) gives (4, -3).
  if (auto width = float32(*json, "shadowOffsetWidth")) layer->setShadowOffset({*width, layer->shadowOffset().height});
  if (auto height = float32(*json, "shadowOffsetHeight"))
    layer->setShadowOffset({layer->shadowOffset().width, *height});
  readColor(*json, "backgroundColor", [&](Ref<UIColor> color) { uiView->setBackgroundColor(std::move(color)); });

  // Each child is made as the class its "class" key names and is added in list order.
  forEachNested(*json, "subviews", [&](const Ref<NSDictionary>& child) { addSubview(childWithJSONDictionary(child)); });
  forEachNested(*json, "constraints", [&](const Ref<NSDictionary>& constraint) {
    addConstraint(VXLayoutConstraint::constraintWithJSONDictionary(constraint));
  });

  // The pins are rebuilt from scratch, so an archive without "pinConstraintsDict" leaves none
  // enabled.
  PinConstraintsDictionary pins;
  if (Ref<NSDictionary> pinJSON = JSONRead::dictionary(*json, "pinConstraintsDict")) {
    for (const NSDictionary::Entry& entry : *pinJSON) {
      auto key = cast<NSString>(entry.key);
      // Entries whose key is not a string are skipped, and a constant that is not a number becomes
      // 0.
      if (!key) continue;
      auto constant = cast<NSNumber>(entry.value);
      // A later key naming the same attribute wins.
      pins[pinAttributeOfKey(*key)] = constant ? constant->floatValue() : 0.0f;
    }
  }
  enabledPinConstraints_ = std::move(pins);

  // A number naming no case fails through the required-value reporter. Without the key, the
  // pinConstraints default set above stays.
  if (auto mode = cast<NSNumber>(json->objectForKey("constraintsMode")))
    constraintsMode_ = required.enumCase(VXViewConstraintsModeFromRawValue(mode->integerValue()), "constraintsMode");
  if (auto importedFrom = cast<NSNumber>(json->objectForKey("importedFrom")))
    importedFrom_ = required.enumCase(VXViewImportedFromFromRawValue(importedFrom->integerValue()), "importedFrom");
  // visibleInCode accepts any number, read as a boolean.
  if (auto visible = cast<NSNumber>(json->objectForKey("visibleInCode"))) visibleInCode_ = visible->boolValue();
  return self();
}

// Builds an invocation of the builder's described method on this model and returns what it yields,
// possibly none.
id VXView::describedGetterValue(ObjCClass* cls, std::string_view builder, std::vector<id> arguments) const {
  return VXMethodInvocation::methodInvocationWithObject(self(), describedMethod(cls, builder), std::move(arguments))
      ->invokeAndGetReturnedObject();
}

// Getters yielding none are left out, and colours and fonts are stored in their JSON forms.
void VXView::setDescribedGetterValues(NSMutableDictionary& json, ObjCClass* cls, GetterKeys keys) const {
  for (const auto& [key, builder] : keys)
    if (id value = describedGetterValue(cls, builder)) json.setObject(archiveForm(std::move(value)), key);
}

void VXView::logNoLiveModel(const char* noun, const std::string& uniqueId, const char* role) {
  VXFLog::log()->error(std::string("The ") + noun + " " + uniqueId + " gets no live model as its " + role);
}

// The setter is queued with an id placeholder as its argument and runs after setup, when that id
// can be matched to its live model.
void VXView::queueLiveModelSetter(ObjCClass* cls, std::string_view builder, const std::string& uniqueId) {
  addAfterSetupInvocation(VXMethodInvocation::methodInvocationWithObjectAndArgument(
      self(), describedMethod(cls, builder), VXObjectPlaceholder::placeholder(uniqueId, false)));
}

// Values other than colours and fonts go into the archive unchanged.
id VXView::archiveForm(id value) {
  if (auto color = cast<UIColor>(value)) return UIColorVXFCore::jsonDictionary(*color);
  if (auto font = cast<UIFont>(value)) return UIFontVXFCore::jsonDictionary(*font);
  return value;
}

Ref<NSMutableDictionary> VXView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXModel::jsonDictionary();
  for (const auto& [key, builder] : kGetterKeys) {
    id value = describedGetterValue(VXView::staticClass(), builder);
    // A colour key whose getter yields anything but a UIColor is left out, matching readColor,
    // which reads only dictionaries.
    if (isColorKey(key) && !cast<UIColor>(value)) continue;
    if (value) json->setObject(archiveForm(std::move(value)), key);
  }
  // Written with NSStringFromCGRect so the reader's CGRectFromString gives the same rectangle
  // back.
  json->setObject(NSString::stringWithUTF8String(NSStringFromCGRect(view()->frame())), "frame");

  std::vector<id> children;
  // Each child writes its own dictionary, so subclasses add their keys at every level of the tree.
  for (const Ref<VXView>& child : subviews()) children.push_back(child->jsonDictionary());
  json->setObject(NSArray::arrayWithObjects(std::move(children)), "subviews");

  std::vector<id> constraints;
  for (const Ref<VXLayoutConstraint>& constraint : constraintsArray())
    constraints.push_back(constraint->jsonDictionary());
  json->setObject(NSArray::arrayWithObjects(std::move(constraints)), "constraints");

  auto pins = NSMutableDictionary::dictionary();
  for (const auto& [attribute, constant] : enabledPinConstraints_)
    pins->setObject(NSNumber::numberWithFloat(static_cast<float>(constant)), "Raw-" + std::to_string(attribute));
  json->setObject(pins, "pinConstraintsDict");

  // The enums are written as raw integers, which the reader checks against the known cases.
  json->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(constraintsMode_)), "constraintsMode");
  json->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(importedFrom_)), "importedFrom");
  json->setObject(NSNumber::numberWithBool(visibleInCode_), "visibleInCode");
  return json;
}
