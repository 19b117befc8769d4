/*
 * Declares how VXCollectionView appears to the runtime: the protocols it adopts, the selectors
 * bound to its C++ methods, its properties, and the described methods that the archive code
 * invokes by name. The names must stay in step with VXCollectionView+Archive.cpp. The reader
 * queues "method_setCollectionViewDatasource" and "method_setCollectionViewDelegate", and
 * jsonDictionary() invokes the "method_get…" entries, so renaming one drops that key from
 * archives. Entries marked on(kView) name the path "view", and the refresh entry names
 * "view.refreshControl". The others name selectors bound earlier in this method.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/UIKit/UICollectionView.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

void VXCollectionView::declareRuntimeFace(VXClassDeclaration<VXCollectionView>& d) {
  using T = VXCollectionView;
  using A = VXMethodArgument;
  // Some protocols are adopted by name string and the rest by the protocol object their class
  // returns.
  d.adopts("VXViewThatCanFireEventActions");
  d.adopts("AutomatedArrayDatasourceProtocol");
  d.adopts("AutomatedArrayDatasourceWithCellProtocol");
  d.adopts(AutomatedArrayVXViewWithSelectItemEventActionsProtocol::protocol());
  d.adopts(VXViewWithRefreshControlEventActionsProtocol::protocol());
  declareTypedView(d);
  // Its own UIKit view (emptyUIViewWithFrame) is made for the view base,
  // which calls it from C++; the grid does not answer the message. Its
  // array data source and event-action lists are reached from C++ only.
  d.method("initWithJSONDictionary:", &T::initWithJSONDictionary);
  d.method("JSONDictionary", &T::jsonDictionary);
  d.method("setAllFoundationProtocolsTo:", &T::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &T::expectedVXFoundationProtocols);
  d.method("addHandlersToFireEventActionsWithParentModel:", &T::addHandlersToFireEventActions);
  // The archive's after-setup setters (see VXView::liveModelSetter).
  d.property("collectionViewDatasource", &T::collectionViewDatasource,
             VXView::liveModelSetter(&T::setCollectionViewDatasource, "collection view", "data source"));
  d.property("collectionViewDelegate", &T::collectionViewDelegate,
             VXView::liveModelSetter(&T::setCollectionViewDelegate, "collection view", "delegate"));
  // The spacings are stored on the model only, so setting them through the runtime changes the
  // grid only when a new flow layout is made.
  d.property("minimumLineSpacing", &T::minimumLineSpacing, &T::setMinimumLineSpacing);
  d.property("minimumInteritemSpacing", &T::minimumInteritemSpacing, &T::setMinimumInteritemSpacing);
  // The scroll direction crosses the runtime as its raw NSInteger, 0 or 1, because the enum itself
  // is not exposed.
  d.method("getScrollDirectionRawValue", &T::getScrollDirectionRawValue);
  d.method("setScrollDirectionWith:", &T::setScrollDirectionWith);
  d.method("selectItemWithItem:section:animated:", &T::selectItemWithItemSectionAnimated);
  d.method("selectItemEASimpleWithItem:animated:", &T::selectItemEASimpleWithItemAnimated);

  // The described methods: the scroll view's, then the collection's 16.
  constexpr const char* kView = "view";
  d.listsSuperclassEntriesFirst();
  d.described("method_reloadData", "reloadData").on(kView);
  // Both select entries show as "Select Item"; the simple one has no section argument and always
  // selects in section 0.
  d.described("method_selectItem", "selectItemWithItem:section:animated:",
              {A::notNullInt(std::string("Item")), A::notNullInt(std::string("Section")),
               A::notNullBool(std::string("Animated"))})
      .displayed("Select Item");
  d.described("method_selectItemEASimple", "selectItemEASimpleWithItem:animated:",
              {A::notNullInt(std::string("Item")), A::notNullBool(std::string("Animated"))})
      .displayed("Select Item");
  d.described("method_getNumberOfSections", "numberOfSections", {}, A::notNullInt()).on(kView);
  d.described("method_getNumberOfItemsInSection", "numberOfItemsInSection:", {A::notNullInt()}, A::notNullInt())
      .on(kView);
  d.described("method_getAllowsSelection", "allowsSelection", {}, A::notNullBool()).on(kView);
  d.described("method_getAllowsMultipleSelection", "allowsMultipleSelection", {}, A::notNullBool()).on(kView);
  // Unlike the selection flags, the direction and spacings have no on(kView), because the
  // UICollectionView does not hold them; they are read from the model's own methods.
  d.described("method_getScrollDirection", "getScrollDirectionRawValue", {}, A::notNullInt());
  d.described("method_getMinimumLineSpacing", "minimumLineSpacing", {}, A::notNullFloat());
  d.described("method_getMinimumInteritemSpacing", "minimumInteritemSpacing", {}, A::notNullFloat());
  d.described("method_setAllowsSelection", "setAllowsSelection:", {A::notNullBool()}).on(kView);
  d.described("method_setAllowsMultipleSelection", "setAllowsMultipleSelection:", {A::notNullBool()}).on(kView);
  d.described("method_setScrollDirection", "setScrollDirectionWith:", {A::notNullInt()});
  d.described("method_setMinimumLineSpacing", "setMinimumLineSpacing:", {A::notNullFloat()});
  d.described("method_endScrollDownRefreshing", "endRefreshing")
      .on("view.refreshControl")
      .displayed("End Scroll Down to Refresh Animation");
  d.described("method_setMinimumInteritemSpacing", "setMinimumInteritemSpacing:", {A::notNullFloat()});
  // A lambda, so each argument list gets a fresh model argument.
  const auto model = [] { return A::notNullClassMethodArgument(VXModel::staticClass()); };
  // These four are unlisted but still invoked by name by the archive code, so they must stay
  // declared.
  d.described("method_getCollectionViewDatasource", "collectionViewDatasource", {}, model()).unlisted();
  d.described("method_setCollectionViewDatasource", "setCollectionViewDatasource:", {model()}).unlisted();
  d.described("method_getCollectionViewDelegate", "collectionViewDelegate", {}, model()).unlisted();
  d.described("method_setCollectionViewDelegate", "setCollectionViewDelegate:", {model()}).unlisted();
}
