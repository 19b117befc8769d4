// The collection and picker view models read from and written to the app
// description, and wired by a running screen, on the fixture app "grid"
// (two grids and two pickers fed by the screen's list variables).
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIPickerView.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "tests/VXFCore/SegueSupport.h"

namespace CollectionAndPickerArchiveTests {

namespace {

Ref<NSDictionary> gridFixture() { return fixtureJSON("apps/grid/VXApplication.bundle/app.json"); }

class CollectionAndPickerArchiveTest : public RunningApplicationTest {
 protected:
  void SetUp() override { useApplication(gridFixture()); }
  /// Runs the app and answers the screen's object of that unique id.
  template <class T> Ref<T> running(const std::string& uniqueId) {
    if (!window_) {
      window_ = loadInNewWindow();
      window_->layoutIfNeeded();
    }
    Ref<VXViewController> screen = screenOf(window_->rootViewController());
    return cast<T>(screen->objectUniqueIdIndexer()->actualObject(uniqueId));
  }
  /// Runs the class's described method on the view model with the arguments.
  static void invoke(const Ref<VXView>& view, const char* builder, VXInvocation::Arguments arguments) {
    std::make_shared<VXMethodInvocation>()
        ->initWithObject(view, describedMethod(view->objcClass(), builder), std::move(arguments))
        ->invoke();
  }
  static Ref<NSNumber> number(const NSDictionary& json, const char* key) {
    return cast<NSNumber>(json.objectForKey(key));
  }

  Ref<UIWindow> window_;
};

TEST_F(CollectionAndPickerArchiveTest, AGridReadsItsLayoutBeforeTheViewAndWritesItBack) {
  Ref<VXCollectionView> numbers = running<VXCollectionView>("VXCollectionView_NUMBERS");
  ASSERT_TRUE(numbers);
  auto layout = cast<UICollectionViewFlowLayout>(numbers->collectionView()->collectionViewLayout());
  EXPECT_EQ(layout->scrollDirection(), UICollectionViewScrollDirectionHorizontal);
  EXPECT_EQ(layout->minimumLineSpacing(), 4);
  EXPECT_EQ(layout->minimumInteritemSpacing(), 0);
  // The array data source sized the items from the fixed-size template.
  EXPECT_EQ(layout->itemSize(), (CGSize{120, 80}));
  // Running: the screen is the delegate, the array data source the data source.
  EXPECT_EQ(numbers->collectionView()->dataSource(), numbers->automatedArrayDatasource());
  EXPECT_EQ(numbers->collectionViewDelegate(), screenOf(window_->rootViewController()));
  EXPECT_TRUE(numbers->collectionView()->isScrollEnabled());

  // Changed settings are written back; the layout in use keeps its own.
  numbers->setScrollDirectionWith(0);
  numbers->setScrollDirectionWith(7);  // names no direction: logged, ignored
  numbers->setMinimumLineSpacing(0.25);
  Ref<NSMutableDictionary> json = numbers->jsonDictionary();
  EXPECT_EQ(number(*json, "scrollDirection")->integerValue(), 0);
  EXPECT_EQ(number(*json, "minimumLineSpacing")->doubleValue(), 0.25);
  EXPECT_EQ(number(*json, "minimumInteritemSpacing")->doubleValue(), 0);
  EXPECT_EQ(
      cast<NSString>(cast<NSDictionary>(json->objectForKey("automatedArrayDatasource"))->objectForKey("vxCellUniqueId"))
          ->UTF8String(),
      std::string("VXCell_TILE"));
  EXPECT_FALSE(json->objectForKey("selectItemEventActions"));
  EXPECT_EQ(layout->scrollDirection(), UICollectionViewScrollDirectionHorizontal);
  numbers->updateCollectionViewFlowLayout(false);
  EXPECT_EQ(cast<UICollectionViewFlowLayout>(numbers->collectionView()->collectionViewLayout())->scrollDirection(),
            UICollectionViewScrollDirectionVertical);

  // Read back: the same keys. A missing layout key or an unknown direction stops the read.
  auto copy = std::make_shared<VXCollectionView>();
  copy->initWithJSONDictionary(json);
  EXPECT_EQ(copy->getScrollDirectionRawValue(), 0);
  EXPECT_EQ(copy->minimumLineSpacing(), 0.25);
  json->setObject(NSNumber::numberWithInteger(2), "scrollDirection");
  EXPECT_NE(brokenInvariantMessage([&] {
              std::make_shared<VXCollectionView>()->initWithJSONDictionary(json);
            }).find("\"scrollDirection\""),
            std::string::npos);
  json->removeObjectForKey("minimumInteritemSpacing");
  json->setObject(NSNumber::numberWithInteger(1), "scrollDirection");
  EXPECT_NE(brokenInvariantMessage([&] {
              std::make_shared<VXCollectionView>()->initWithJSONDictionary(json);
            }).find("\"minimumInteritemSpacing\""),
            std::string::npos);
}

TEST_F(CollectionAndPickerArchiveTest, GridsAndPickersOfferTheirDescribedMethods) {
  Ref<VXCollectionView> grid = running<VXCollectionView>("VXCollectionView_GRID");
  ASSERT_TRUE(grid);
  // Select-item actions: the fire delegate is the UIKit delegate.
  EXPECT_TRUE(cast<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>(grid->collectionView()->delegate()));
  const auto listed = [](ObjCClass* cls) { return AvailableMethodsProtocol::availableMethods(cls).size(); };
  EXPECT_EQ(listed(VXCollectionView::staticClass()), listed(VXScrollView::staticClass()) + 16);
  EXPECT_EQ(listed(VXPickerView::staticClass()), listed(VXView::staticClass()) + 7);
  // Row 3: item 25 of section 0 comes to the top edge (held within the content).
  invoke(grid, "method_selectItemEASimple", {NSNumber::numberWithInteger(25), NSNumber::numberWithBool(false)});
  EXPECT_EQ(grid->collectionView()->contentOffset().y, 490);
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().front()->item(), 25);

  Ref<VXPickerView> colours = running<VXPickerView>("VXPickerView_COLOURS");
  ASSERT_TRUE(colours);
  EXPECT_EQ(colours->pickerView()->numberOfRowsInComponent(0), 3);
  invoke(colours, "method_selectRowEASimple", {NSNumber::numberWithInteger(1), NSNumber::numberWithBool(false)});
  EXPECT_EQ(colours->pickerView()->selectedRowInComponent(0), 1);
  EXPECT_EQ(
      cast<NSDictionary>(colours->jsonDictionary()->objectForKey("automatedArrayDatasource"))->objectForKey("enabled"),
      NSNumber::numberWithBool(true));
  // "Sizes" keeps the list's rows and the named delegate.
  Ref<VXPickerView> sizes = running<VXPickerView>("VXPickerView_SIZES");
  EXPECT_EQ(sizes->pickerView()->dataSource(), sizes->automatedArrayDatasource());
  EXPECT_EQ(sizes->pickerView()->delegate(), screenOf(window_->rootViewController()));
  EXPECT_TRUE(sizes->jsonDictionary()->objectForKey("delegateUniqueId"));
}

}  // namespace

}  // namespace CollectionAndPickerArchiveTests
