/*
 * Declares the picker's runtime face. It adopts the two foundation-protocol and array-data-source
 * protocols, and registers the archive, protocol and array-data-source methods under runtime
 * selectors. The data source and delegate properties use after-setup setters built by
 * VXView::liveModelSetter. The described entries follow the superclass's: most are sent to the
 * UIPickerView, one runs the model's single-wheel row selection, and the four model accessors are
 * unlisted.
 */
#include "Platform/UIKit/UIPickerView.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

void VXPickerView::declareRuntimeFace(VXClassDeclaration<VXPickerView>& d) {
  using T = VXPickerView;
  using A = VXMethodArgument;
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.adopts("AutomatedArrayDatasourceProtocol");
  // Declaring the without-cell variant matches the class's base
  // AutomatedArrayDatasourceWithoutCellProtocol.
  d.adopts("AutomatedArrayDatasourceWithoutCellProtocol");
  declareTypedView(d);
  // The archive methods appear under their selector names so runtime code can initialise and write
  // pickers.
  d.method("initWithJSONDictionary:", &T::initWithJSONDictionary);
  d.method("JSONDictionary", &T::jsonDictionary);
  d.method("setAllFoundationProtocolsTo:", &T::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &T::expectedVXFoundationProtocols);
  // The archive's after-setup setters (see VXView::liveModelSetter).
  d.property("pickerViewDatasource", &T::pickerViewDatasource,
             VXView::liveModelSetter(&T::setPickerViewDatasource, "picker", "data source"));
  // The two strings name the picker and the role passed to liveModelSetter.
  d.property("pickerViewDelegate", &T::pickerViewDelegate,
             VXView::liveModelSetter(&T::setPickerViewDelegate, "picker", "delegate"));
  // The setter keeps only picker array data sources and stores none for any other value.
  d.property("automatedArrayDatasource", &T::automatedArrayDatasource, &T::setAutomatedArrayDatasource);
  d.method("enableAutomatedArrayDatasource", &T::enableAutomatedArrayDatasource);
  d.method("hasEnabledAutomatedArrayDatasource", &T::hasEnabledAutomatedArrayDatasource);
  d.method("disableAutomatedArrayDatasource", &T::disableAutomatedArrayDatasource);
  d.method("canSupportArrayClass:", &T::canSupportArrayClass);
  // Registered so that the described entry below, which has no view target, can call it on the
  // model.
  d.method("selectRowEASimpleWithRow:animated:", &T::selectRowEASimpleWithRowAnimated);

  // The described methods: the view's, then the picker's 7.
  constexpr const char* kView = "view";
  // From here on, the picker's entries are listed after the view's.
  d.listsSuperclassEntriesFirst();
  d.described("method_reloadComponent", "reloadComponent:", {A::notNullInt()}).on(kView);
  d.described("method_reloadAllComponents", "reloadAllComponents").on(kView);
  d.described("method_selectedRowInComponent", "selectedRowInComponent:", {A::notNullInt()}, A::notNullInt()).on(kView);
  // Both select entries show as "Select Row"; this one takes a component and goes to the view.
  d.described("method_selectRowInComponentAnimated", "selectRow:inComponent:animated:",
              {A::notNullInt(std::string("Row")), A::notNullInt(std::string("Component")),
               A::notNullBool(std::string("Animated"))})
      .on(kView)
      .displayed("Select Row");
  // This one has no component and runs on the model, which always selects in component 0.
  d.described("method_selectRowEASimple", "selectRowEASimpleWithRow:animated:",
              {A::notNullInt(std::string("Row")), A::notNullBool(std::string("Animated"))})
      .displayed("Select Row");
  d.described("method_getNumberOfComponents", "numberOfComponents", {}, A::notNullInt()).on(kView);
  d.described("method_getNumberOfRowsInComponent", "numberOfRowsInComponent:", {A::notNullInt()}, A::notNullInt())
      .on(kView);
  // Here the model arguments are not-null, unlike the map's nullable delegate accessors.
  const auto model = [] { return A::notNullClassMethodArgument(VXModel::staticClass()); };
  d.described("method_getPickerViewDatasource", "pickerViewDatasource", {}, model()).unlisted();
  d.described("method_setPickerViewDatasource", "setPickerViewDatasource:", {model()}).unlisted();
  d.described("method_getPickerViewDelegate", "pickerViewDelegate", {}, model()).unlisted();
  d.described("method_setPickerViewDelegate", "setPickerViewDelegate:", {model()}).unlisted();
}
