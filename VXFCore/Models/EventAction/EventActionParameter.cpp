/*
 * Implements the parameter of an event action: a keyed, typed slot that is either bound to a value
 * source or left unbound, and that gives its current value when the action fires. getCurrentValue
 * chooses by the binding's case: model variable path, function result, view, static value,
 * selected list item, current user or response value. Each case is served by BindableValueSources
 * or a helper here. An unbound parameter typed as the screen class gets the firing screen itself.
 * Three static helpers read bindings from an action's JSON, apply them to parameters by key and
 * write them back.
 */
#include "VXFCore/Models/EventAction/EventActionParameter.h"

#include <cstdio>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/BindableValues/BindableValueSources.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

namespace {

using Binding = BindableValuePlaceholderEnum;

/// The screen class, once the screens are registered.
ObjCClass* viewControllerClass() { return NSClassFromStringVexluneSafe(CoreClassNames::VXViewController); }

id valueAtPath(const id& model, const std::string& path) { return BindableValueSources::variableValue(model, path); }

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// Logs the message and answers null, so a binding that cannot be served gives no value rather than
// stopping.
id notServed(const std::string& message) {
  VXFLog::log()->error(message);
  return nullptr;
}

}  // namespace

Ref<EventActionParameter> EventActionParameter::initWithDisplayNameData(DisplayNameData displayNameData,
                                                                        Ref<SelectParameterTypeDTO> parameterTypeDTO,
                                                                        std::string uniqueArchivableKey,
                                                                        bool isBlockMethodArgument, bool isRequired) {
  // Each init resets the cached auto-binding and any binding, so a reused object starts unbound.
  uniqueArchivableKey_ = std::move(uniqueArchivableKey);
  displayNameData_ = std::move(displayNameData);
  parameterTypeDTO_ = std::move(parameterTypeDTO);
  isBlockMethodArgument_ = isBlockMethodArgument;
  isRequired_ = isRequired;
  isAutoBinded_.reset();
  bindableValuePlaceholderEnum_.reset();
  return selfRef();
}

Ref<EventActionParameter> EventActionParameter::parameter(DisplayNameData displayNameData,
                                                          Ref<SelectParameterTypeDTO> parameterTypeDTO,
                                                          std::string uniqueArchivableKey, bool isBlockMethodArgument,
                                                          bool isRequired) {
  return std::make_shared<EventActionParameter>()->initWithDisplayNameData(
      std::move(displayNameData), std::move(parameterTypeDTO), std::move(uniqueArchivableKey), isBlockMethodArgument,
      isRequired);
}

bool EventActionParameter::isAutoBinded() const {
  if (!isAutoBinded_) {
    ObjCClass* typeClass = parameterTypeDTO_ ? parameterTypeDTO_->typeClass() : nullptr;
    // True only when the type class is the screen class; with no type or no registered screen
    // class it is false, and a false read made before the screens are registered stays cached.
    isAutoBinded_ = typeClass && typeClass == viewControllerClass();
  }
  return *isAutoBinded_;
}

void EventActionParameter::bindWithBindableValuePlaceholder(
    const BindableValuePlaceholderEnum& bindableValuePlaceholder) {
  bindableValuePlaceholderEnum_ = bindableValuePlaceholder;
}

void EventActionParameter::unbindCurrentValuePlaceholder() { bindableValuePlaceholderEnum_.reset(); }

std::optional<BindableValuePlaceholderEnum> EventActionParameter::getCurrentBindableValuePlaceholder() const {
  return bindableValuePlaceholderEnum_;
}

bool EventActionParameter::isFullyImplemented() const {
  // Complete unless the parameter is required, unbound and not auto-bound; example: a required,
  // unbound parameter typed as NSString is incomplete.
  return !(isRequired_ && !bindableValuePlaceholderEnum_ && !isAutoBinded());
}

id EventActionParameter::getCurrentValue(const Ref<VXModel>& model,
                                         const std::optional<EventAction::ExtraFireValues>& extraProperties) const {
  // Null when there is no type DTO; several cases below choose their answer by this class.
  ObjCClass* typeClass = parameterTypeDTO_ ? parameterTypeDTO_->typeClass() : nullptr;
  if (!bindableValuePlaceholderEnum_) {
    ObjCClass* screenClass = viewControllerClass();
    // Unbound: only a screen-typed parameter fired in a screen gets a value, the screen itself;
    // anything else gives null.
    bool firesInScreen = screenClass && typeClass == screenClass && model && model->isKindOfClass(screenClass);
    return firesInScreen ? id(model) : nullptr;
  }
  // Once bound, a null model gives no value for every case, even for the cases that do not read
  // the model.
  if (!model) return nullptr;
  const Binding& binding = *bindableValuePlaceholderEnum_;
  if (auto path = binding.get<Binding::ModelVariablePath>()) {
    Ref<VXVariable> variable = VXVariablePath::getVariableIfExists(path->path, *model);
    // A parameter typed as VXVariable gets the variable object; any other type gets its value.
    if (typeClass == VXVariable::staticClass()) return variable;
    return variable ? variable->value() : nullptr;
  }
  if (auto function = binding.get<Binding::Function>())
    return BindableValueSources::functionResult(model, function->functionUniqueId);
  if (auto view = binding.get<Binding::VxView>()) return valueOfView(model, view->vxViewUniqueId);
  if (auto constant = binding.get<Binding::StaticValue>())
    return BindableValueSources::staticValue(*constant, typeClass);
  if (auto item = binding.get<Binding::SelectedAutomatedArrayItem>())
    return valueOfSelectedItem(model, *item, extraProperties);
  if (auto user = binding.get<Binding::CurrentUserBackend>()) return BindableValueSources::currentUserValue(user->path);
  if (auto response = binding.get<Binding::ResponseParameter>()) return valueOfResponse(*response, extraProperties);
  return notServed("Not supported");  // a list binding
}

id EventActionParameter::valueOfView(const Ref<VXModel>& model, const std::string& vxViewUniqueId) const {
  Ref<VXView> view = BindableValueSources::liveView(*model, vxViewUniqueId);
  if (!view) return nullptr;
  ObjCClass* typeClass = parameterTypeDTO_ ? parameterTypeDTO_->typeClass() : nullptr;
  // A parameter typed with the view's own class gets the view itself; any other type gets a value
  // read from the view for that type.
  if (view->objcClass() == typeClass) return view;
  return BindableValueSources::viewValue(*view, typeClass);
}

id EventActionParameter::valueOfSelectedItem(const Ref<VXModel>& model,
                                             const BindableValuePlaceholderEnum::SelectedAutomatedArrayItem& item,
                                             const std::optional<EventAction::ExtraFireValues>& extraProperties) const {
  // The selected index path comes only from the fire values' SelectedAutomatedArrayIndexPath case;
  // any other case, or none, logs and gives no value.
  auto selected =
      extraProperties ? std::get_if<EventAction::SelectedAutomatedArrayIndexPath>(&*extraProperties) : nullptr;
  if (!selected || !selected->indexPath)
    return notServed("Cannot get value from selectedAutomatedArrayItem without a selected index path");
  const Ref<NSIndexPath>& indexPath = selected->indexPath;
  using Type = Binding::AutomatedArrayBindedTypeEnum;
  const Type::Case& bindedType = item.bindedType.value();
  // Row and section bindings answer the index path's number directly, without looking up the list.
  if (std::holds_alternative<Type::IndexPathRow>(bindedType)) return NSNumber::numberWithInteger(indexPath->row());
  if (std::holds_alternative<Type::IndexPathSection>(bindedType))
    return NSNumber::numberWithInteger(indexPath->section());
  // Any other binded type must be a cell-model variable; std::get throws bad_variant_access
  // otherwise.
  const std::string& path = std::get<Type::CellModelVariable>(bindedType).path;

  // The list view is found by unique id among the model's objects and must adopt
  // AutomatedArrayDatasourceProtocol.
  auto view = cast<VXView>(model->objectUniqueIdIndexer()->actualObject(item.automatedArrayVxViewUniqueId));
  if (!view || !view->conformsToProtocol(objc::protocol("AutomatedArrayDatasourceProtocol")))
    return notServed(
        "Cannot get value from selectedAutomatedArrayItem without AutomatedArrayDatasourceProtocol VXView");
  // Tables are read by row and collection views by item; the word only shapes the message.
  if (isKindOfClassNamed(*view, "VXTableView")) return valueInSelectedCell(*view, "row", indexPath, path);
  if (isKindOfClassNamed(*view, "VXCollectionView")) return valueInSelectedCell(*view, "item", indexPath, path);
  if (isKindOfClassNamed(*view, "VXPickerView")) {
    id datasource = objc::send<id>(view, "automatedArrayDatasource");
    if (!datasource) return notServed("VXPickerView " + item.automatedArrayVxViewUniqueId + " has no array datasource");
    // A picker's value is the title its datasource gives, with the row as the row and the section
    // as the component; a non-text title gives none.
    id title = objc::send<id>(datasource, "pickerView:titleForRow:forComponent:", id(view->view()), indexPath->row(),
                              indexPath->section());
    return cast<NSString>(title);
  }
  return notServed("Not correct VXView type to get value from selectedAutomatedArrayItem - " +
                   item.automatedArrayVxViewUniqueId);
}

id EventActionParameter::valueInSelectedCell(const VXView& list, const char* rowWord, const Ref<NSIndexPath>& indexPath,
                                             const std::string& path) const {
  // Only a hosting cell carries a cell model, the one of the row it shows
  // (a host is given its row's cell model whenever it is handed out). A row
  // the app's code gave no cell model shows a plain cell: it has no
  // variable to read, and no other row's value is read in its place.
  Ref<UITableViewCell> row;
  Ref<UICollectionViewCell> item;
  Ref<VXCell> cellModel;
  // Only the cast that matches the list's view succeeds, so at most one of row and item is set.
  if (auto table = cast<UITableView>(list.view())) row = table->cellForRowAtIndexPath(indexPath);
  if (auto grid = cast<UICollectionView>(list.view())) item = grid->cellForItemAtIndexPath(indexPath);
  if (auto host = cast<UIMasterTableViewCell>(row)) cellModel = host->vxCell();
  if (auto host = cast<UIMasterCollectionViewCell>(item)) cellModel = host->vxCell();
  if (cellModel) return valueAtPath(cellModel, path);
  // The value is none, and the action goes on; the person running the app
  // is told why.
  const std::string missing = std::string(rowWord) + " " + std::to_string(indexPath->row()) + " of section " +
                              std::to_string(indexPath->section()) + " of " + quotedName(list.displayName()) +
                              (row || item ? " has no cell model" : " is not shown");
  const std::string said = missing + ": " + describedName() + ", bound to a variable of the selected " + rowWord +
                           "'s cell model, gets no value";
  VXFLog::log()->error(said);
  std::fprintf(stderr, "%s\n", said.c_str());
  return nullptr;
}

std::string EventActionParameter::describedName() const {
  if (auto text = std::get_if<StaticText>(&displayNameData_)) return quotedName(text->text);
  if (std::holds_alternative<ClassName>(displayNameData_)) return "the call's target";
  const auto& argument = std::get<Argument>(displayNameData_);
  // Indexes are shown counting from one; example: argIndex 0 with blockArgIndex 1 of method m
  // gives "input 2 of the block, argument 1 of m".
  std::string name = "argument " + std::to_string(argument.argIndex + 1) + " of " + argument.methodUniqueIdentifier;
  if (argument.blockArgIndex) name = "input " + std::to_string(*argument.blockArgIndex + 1) + " of the block, " + name;
  return name;
}

id EventActionParameter::valueOfResponse(const BindableValuePlaceholderEnum::ResponseParameter& response,
                                         const std::optional<EventAction::ExtraFireValues>& extraProperties) const {
  auto values = extraProperties ? std::get_if<EventAction::ResponseValues>(&*extraProperties) : nullptr;
  if (!values || !values->values) return notServed("Cannot get value from responseParameter without response values");
  id value = values->values->objectForKey(response.responseParameterName);
  // A variable path is followed only when the response value is a VXModel; otherwise the raw value
  // is answered and the path is ignored.
  if (response.variablePath && cast<VXModel>(value)) return valueAtPath(value, *response.variablePath);
  return value;
}

Ref<NSDictionary> EventActionParameter::bindingsDictionary(const NSDictionary& jsonDictionary, std::string_view key) {
  // All or nothing: a missing key, a value that is not a dictionary, or any entry that is not a
  // dictionary gives no bindings.
  auto bindings = cast<NSDictionary>(jsonDictionary.objectForKey(key));
  if (!bindings) return nullptr;
  for (const auto& entry : *bindings)
    if (!cast<NSDictionary>(entry.value)) return nullptr;
  return bindings;
}

void EventActionParameter::bind(const std::vector<Ref<EventActionParameter>>& parameters,
                                const NSDictionary& bindings) {
  // Entries without a text key, or matching no parameter, are skipped; the first parameter with
  // that key gets the binding, and each value must be a dictionary, as bindingsDictionary checks.
  for (const auto& entry : bindings) {
    if (!entry.keyText) continue;
    for (const auto& parameter : parameters) {
      if (parameter->uniqueArchivableKey() != *entry.keyText) continue;
      parameter->bindWithBindableValuePlaceholder(Binding::fromJSONDictionary(*cast<NSDictionary>(entry.value)));
      break;
    }
  }
}

Ref<NSMutableDictionary> EventActionParameter::bindingsJSON(const std::vector<Ref<EventActionParameter>>& parameters) {
  // The dictionary is created at the first bound parameter, so with none bound the answer is null.
  Ref<NSMutableDictionary> json;
  for (const auto& parameter : parameters) {
    auto binding = parameter->getCurrentBindableValuePlaceholder();
    if (!binding) continue;
    if (!json) json = NSMutableDictionary::dictionary();
    json->setObject(binding->jsonDictionary(), parameter->uniqueArchivableKey());
  }
  return json;
}

void EventActionParameter::declareRuntimeFace(objc::ClassDeclaration<EventActionParameter>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using P = EventActionParameter;
  // Exposes the parameter to the runtime as a BindableObject with these selectors; isAutoBinded is
  // the only one that can also be set.
  d.adopts("BindableObject");
  d.method("uniqueArchivableKey", &P::uniqueArchivableKey);
  d.method("isBlockMethodArgument", &P::isBlockMethodArgument);
  d.method("isRequired", &P::isRequired);
  d.method("parameterTypeDTO", &P::parameterTypeDTO);
  d.property("isAutoBinded", &P::isAutoBinded, &P::setIsAutoBinded);
  d.method("isFullyImplemented", &P::isFullyImplemented);
  d.method("unbindCurrentValuePlaceholder", &P::unbindCurrentValuePlaceholder);
}
