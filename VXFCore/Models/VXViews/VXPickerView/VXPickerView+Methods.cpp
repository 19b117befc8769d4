#include "Helpers/ClassObjects/ClassObjects.h"
#include "Log.h"
#include "Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXViews/VXPickerView/VXPickerView.h"
#include "UIKit/UIPickerView.h"

void VXPickerView::declareRuntimeFace(VXClassDeclaration<VXPickerView>& d) {
  using T = VXPickerView;
  using A = VXMethodArgument;
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.adopts("AutomatedArrayDatasourceProtocol");
  d.adopts("AutomatedArrayDatasourceWithoutCellProtocol");
  d.method("view", &T::pickerView);
  d.method("initWithJSONDictionary:", &T::initWithJSONDictionary);
  d.method("JSONDictionary", &T::jsonDictionary);
  d.method("setAllFoundationProtocolsTo:", &T::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &T::expectedVXFoundationProtocols);
  // The archive's after-setup setters: a unique id that names no live model
  // arrives as none (or the null object), which is logged and leaves the
  // current model in place.
  const auto modelSetter = [](void (T::*set)(const Ref<VXModel>&), const char* role) {
    return [set, role](T* self, id value) {
      if (auto model = cast<VXModel>(value)) return (self->*set)(model);
      VXFLog::log()->error("The picker " + self->uniqueId() + " gets no live model as its " + role);
    };
  };
  d.property("pickerViewDatasource", &T::pickerViewDatasource, modelSetter(&T::setPickerViewDatasource, "data source"));
  d.property("pickerViewDelegate", &T::pickerViewDelegate, modelSetter(&T::setPickerViewDelegate, "delegate"));
  d.property("automatedArrayDatasource", &T::automatedArrayDatasource, &T::setAutomatedArrayDatasource);
  d.method("enableAutomatedArrayDatasource", +[](T* self) { self->enableAutomatedArrayDatasource(); });
  d.method("hasEnabledAutomatedArrayDatasource", +[](T* self) { return self->hasEnabledAutomatedArrayDatasource(); });
  d.method("disableAutomatedArrayDatasource", +[](T* self) { self->disableAutomatedArrayDatasource(); });
  d.method("canSupportArrayClass:", +[](T* self, id cls) { return self->canSupportArrayClass(ClassObjects::classArgument(cls)); });
  d.method("selectRowEASimpleWithRow:animated:", &T::selectRowEASimpleWithRowAnimated);
  d.method("selectRow:inComponent:animated:", &T::selectRowInComponentAnimated);

  // The described methods: the view's, then the picker's 7. Selecting goes
  // through the model, which logs a row outside the wheels.
  constexpr const char* kView = "view";
  d.listsSuperclassEntriesFirst();
  d.described("method_reloadComponent", "reloadComponent:", {A::notNullInt()}).on(kView);
  d.described("method_reloadAllComponents", "reloadAllComponents").on(kView);
  d.described("method_selectedRowInComponent", "selectedRowInComponent:", {A::notNullInt()}, A::notNullInt()).on(kView);
  d.described("method_selectRowInComponentAnimated", "selectRow:inComponent:animated:",
              {A::notNullInt(std::string("Row")), A::notNullInt(std::string("Component")),
               A::notNullBool(std::string("Animated"))})
      .displayed("Select Row");
  d.described("method_selectRowEASimple", "selectRowEASimpleWithRow:animated:",
              {A::notNullInt(std::string("Row")), A::notNullBool(std::string("Animated"))})
      .displayed("Select Row");
  d.described("method_getNumberOfComponents", "numberOfComponents", {}, A::notNullInt()).on(kView);
  d.described("method_getNumberOfRowsInComponent", "numberOfRowsInComponent:", {A::notNullInt()}, A::notNullInt())
      .on(kView);
  const auto model = [] { return A::notNullClassMethodArgument(VXModel::staticClass()); };
  d.described("method_getPickerViewDatasource", "pickerViewDatasource", {}, model()).unlisted();
  d.described("method_setPickerViewDatasource", "setPickerViewDatasource:", {model()}).unlisted();
  d.described("method_getPickerViewDelegate", "pickerViewDelegate", {}, model()).unlisted();
  d.described("method_setPickerViewDelegate", "setPickerViewDelegate:", {model()}).unlisted();
}
