/*
 * Tests the tab bar segue and its items against a running segue application. Performing the segue
 * installs a tab bar controller as the window's root, with one tab per archived item. A tab is
 * either a navigation controller around the item's screen or an empty placeholder when the item is
 * presented modally. The fixture swaps in two square test images as the image asset source for
 * each test and restores the saved set afterwards. Further tests cover icon fitting, title
 * attributes, archive round trips and defaults, and initialisers that break invariants.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITabBarController.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarController.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "tests/VXFCore/SegueSupport.h"
#include "tests/VXFCore/TestSupport.h"

namespace TabBarTests {

namespace {

// Serialises an object as JSON text, or gives (none) when it cannot be serialised, so values can
// be compared as strings.
std::string json(const id& object) { return NSJSONSerialization::dataWithJSONObject(object).value_or("(none)"); }

// A side x side image whose four bytes per pixel are all 200.
Ref<UIImage> squareImage(int side) {
  auto pixels = std::make_shared<UIImage::Pixels>(static_cast<size_t>(side * side * 4), uint8_t{200});
  return std::make_shared<UIImage>(side, side, pixels);
}

// Hex RGBA text of a colour, or (none) when the object is not a UIColor.
std::string hexa(const id& color) {
  auto value = cast<UIColor>(color);
  return value ? UIColorVXFCore::hexaText(*value) : "(none)";
}

class TabBarTest : public SegueApplicationTest {
 protected:
  // Saves the current image override, then replaces it with a 56 x 56 image for VXImageAsset_BIG
  // and a 14 x 14 image for VXImageAsset_SMALL.
  void SetUp() override {
    SegueApplicationTest::SetUp();
    savedImages_ = VXImageAsset::overridenGetUIImages();
    VXImageAsset::setOverridenGetUIImages(std::make_shared<NSDictionary>(
        std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String("VXImageAsset_BIG"), squareImage(56)},
                                         {NSString::stringWithUTF8String("VXImageAsset_SMALL"), squareImage(14)}}));
  }
  // The saved images are restored after the base class has torn down.
  void TearDown() override {
    SegueApplicationTest::TearDown();
    VXImageAsset::setOverridenGetUIImages(savedImages_);
  }

  // Looks the archived segue up by key. Its extra tab bar info describes the tabs.
  Ref<VXSegue> tabsSegue() {
    return cast<VXSegue>(application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_TABS"));
  }
  Ref<VXTabBarSegueInfo> tabsInfo() { return tabsSegue()->extraTabBarSegueInfo(); }

  Ref<NSDictionary> savedImages_;
};

// Performing the segue with no source makes the tab bar screen the window's root. Its UIKit
// controller has the screen as delegate and is translucent and tinted from the archive.
TEST_F(TabBarTest, TabBarSegueInstallsATabPerItemAsTheWindowsRoot) {
  Ref<VXWindow> window = runApplication();
  tabsSegue()->performSegueIn(nullptr);
  auto screen = cast<VXTabBarController>(window->rootViewController());
  ASSERT_TRUE(screen);
  auto tabBarController = cast<UITabBarController>(window->window()->rootViewController());
  ASSERT_EQ(tabBarController, screen->viewController());
  EXPECT_EQ(tabBarController->delegate(), screen);
  EXPECT_TRUE(screen->rootVXView()->view() == tabBarController->view());
  EXPECT_TRUE(tabBarController->tabBar()->isTranslucent());
  EXPECT_EQ(hexa(tabBarController->tabBar()->barTintColor()), "#102030FF");

  const auto& tabs = tabBarController->viewControllers();
  ASSERT_EQ(tabs.size(), 2u);
  // The first tab: Home in a navigation controller that carries the item.
  auto navigationController = cast<UINavigationController>(tabs[0]);
  ASSERT_TRUE(navigationController);
  EXPECT_EQ(uniqueIdOf(screenOf(navigationController->topViewController())), "VXViewController_HOME");
  EXPECT_EQ(navigationController->tabBarItem()->title(), "Home");
  // The modal tab shows an empty placeholder with its item.
  Ref<VXViewController> placeholder = screenOf(tabs[1]);
  ASSERT_TRUE(placeholder);
  EXPECT_NE(placeholder->uniqueId(), "VXViewController_SETTINGS");
  EXPECT_TRUE(placeholder->rootVXView()->subviews().empty());
  EXPECT_EQ(tabs[1]->tabBarItem()->title(), "Settings");
  EXPECT_EQ(tabBarController->selectedIndex(), 0u);
}

TEST_F(TabBarTest, ModalTabPresentsItsScreenAndTheFirstTabStaysSelected) {
  Ref<VXWindow> window = runApplication();
  tabsSegue()->performSegueIn(nullptr);
  auto tabBarController = cast<UITabBarController>(window->window()->rootViewController());
  ASSERT_TRUE(tabBarController);

  // Tapping the modal tab returns false, so the first tab stays selected. Once the run loop is
  // idle, the Settings screen is presented full screen.
  EXPECT_FALSE(tabBarController->selectTabAtIndexAsUser(1));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(tabBarController->selectedIndex(), 0u);
  Ref<UIViewController> presented = tabBarController->presentedViewController();
  ASSERT_TRUE(presented);
  Ref<VXViewController> settings = screenOf(presented);
  EXPECT_EQ(uniqueIdOf(settings), "VXViewController_SETTINGS");
  EXPECT_EQ(presented->modalPresentationStyle(), UIModalPresentationFullScreen);

  // Dismissed and tapped again: the same screen comes back.
  tabBarController->dismissViewControllerAnimated(false, nullptr);
  EXPECT_EQ(tabBarController->presentedViewController(), nullptr);
  // After dismissal, a second tap presents the same screen object again rather than a new one.
  EXPECT_FALSE(tabBarController->selectTabAtIndexAsUser(1));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(screenOf(tabBarController->presentedViewController()), settings);
  EXPECT_EQ(tabBarController->selectedIndex(), 0u);
}

// Without runApplication, both tabs are empty placeholders that still carry their item titles.
TEST_F(TabBarTest, WhileTheApplicationDoesNotRunEveryTabIsAPlaceholder) {
  auto screen = VXTabBarController::tabBarControllerWithTabBarSegueInfo(tabsInfo());
  const auto& tabs = screen->tabBarViewController()->viewControllers();
  ASSERT_EQ(tabs.size(), 2u);
  const char* titles[] = {"Home", "Settings"};
  for (size_t i = 0; i < tabs.size(); ++i) {
    Ref<VXViewController> placeholder = screenOf(tabs[i]);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->rootVXView()->subviews().empty());
    EXPECT_EQ(tabs[i]->tabBarItem()->title(), titles[i]);
  }
}

TEST_F(TabBarTest, ItemsFitTheirIconsAndStyleTheirTitles) {
  Ref<VXTabBarItem> home = tabsInfo()->tabBarItems()[0];
  Ref<UITabBarItem> item = home->makeTabBarItem();
  // Both icons are fitted into 28 x 28: the 56 x 56 image is scaled down and the 14 x 14 image is
  // scaled up.
  ASSERT_TRUE(item->image() && item->selectedImage());
  // 56 x 56 down and 14 x 14 up, both to 28 x 28, in their own colours.
  for (const auto& image : {item->image(), item->selectedImage()}) {
    EXPECT_DOUBLE_EQ(image->size().width, 28);
    EXPECT_DOUBLE_EQ(image->size().height, 28);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
  }
  EXPECT_NE(item->image(), item->selectedImage());
  // A wide image keeps its aspect inside the square.
  auto wide = std::make_shared<UIImage>(60, 30, std::make_shared<UIImage::Pixels>(size_t{60 * 30 * 4}, uint8_t{1}));
  // 60 x 30 fits the 28-point square as 28 x 14: the factor 28/60 applies to both sides and keeps
  // the 2:1 aspect.
  Ref<UIImage> fitted = VXTabBarItem::tabBarIconImage(wide);
  EXPECT_DOUBLE_EQ(fitted->size().width, 28);
  EXPECT_DOUBLE_EQ(fitted->size().height, 14);

  // State 0 is normal and state 4 is selected. Normal carries a colour and an 11-point font, while
  // selected carries only a colour.
  Ref<NSDictionary> normal = item->titleTextAttributesForState(0);
  Ref<NSDictionary> selected = item->titleTextAttributesForState(4);
  ASSERT_TRUE(normal && selected);
  EXPECT_EQ(hexa(normal->objectForKey("NSColor")), "#FF0000FF");
  ASSERT_TRUE(cast<UIFont>(normal->objectForKey("NSFont")));
  EXPECT_DOUBLE_EQ(cast<UIFont>(normal->objectForKey("NSFont"))->pointSize(), 11);
  EXPECT_EQ(hexa(selected->objectForKey("NSColor")), "#00FF00FF");
  EXPECT_EQ(selected->count(), 1u);

  // Without icons there are no images; the attribute sets are set, empty.
  auto bare = VXTabBarItem::item();
  // With the font cleared and no colours, both attribute sets are present but empty.
  bare->setTitleFont(nullptr);
  Ref<UITabBarItem> plain = bare->makeTabBarItem();
  EXPECT_EQ(plain->image(), nullptr);
  EXPECT_EQ(plain->titleTextAttributesForState(0)->count(), 0u);
  EXPECT_EQ(plain->titleTextAttributesForState(4)->count(), 0u);
}

// Reading and writing the archived info keeps the background colour and every listed item key.
// Writing what was written once more gives the same JSON.
TEST_F(TabBarTest, ArchiveRoundTripsAndReadsDefaults) {
  Ref<NSDictionary> archive = cast<NSDictionary>(application_->archivedSeguesIndexer()
                                                     ->archivedObjectJSONDictionary("VXSegue_TABS")
                                                     ->objectForKey("extraTabBarSegueInfo"));
  auto info = VXTabBarSegueInfo::infoWithJSONDictionary(archive);
  Ref<NSMutableDictionary> written = info->jsonDictionary();
  EXPECT_EQ(json(written->objectForKey("backgroundColor")), json(archive->objectForKey("backgroundColor")));
  auto items = cast<NSArray>(written->objectForKey("tabBarItems"));
  ASSERT_EQ(items->count(), 2u);
  auto first = cast<NSDictionary>(items->objectAtIndex(0));
  auto archivedFirst = cast<NSDictionary>(cast<NSArray>(archive->objectForKey("tabBarItems"))->objectAtIndex(0));
  EXPECT_EQ(first->count(), archivedFirst->count());
  for (const char* key : {"viewControllerUniqueId", "initNavigationController", "iconUniqueId", "selectedIconUniqueId",
                          "title", "titleColor", "selectedTitleColor", "presentInModal"})
    EXPECT_EQ(json(NSArray::arrayWithObjects({first->objectForKey(key)})),
              json(NSArray::arrayWithObjects({archivedFirst->objectForKey(key)})))
        << key;
  EXPECT_TRUE(cast<NSDictionary>(first->objectForKey("titleFont")));
  EXPECT_EQ(json(VXTabBarSegueInfo::infoWithJSONDictionary(written)->jsonDictionary()), json(written));

  // Defaults: no tabs (also for a list that is not all objects), a white bar, the default font.
  auto bare =
      VXTabBarSegueInfo::infoWithJSONDictionary(parseJSON(R"({"isTranslucent": false, "tabBarItems": [{}, 3]})"));
  EXPECT_TRUE(bare->tabBarItems().empty());
  EXPECT_EQ(hexa(bare->backgroundColor()), "#FFFFFFFF");
  auto item =
      VXTabBarItem::itemWithJSONDictionary(parseJSON(R"({"initNavigationController": 0, "presentInModal": "yes"})"));
  ASSERT_TRUE(item->titleFont());
  EXPECT_DOUBLE_EQ(item->titleFont()->pointSize(), UIFontVXFCore::SystemFontSize);
  EXPECT_FALSE(item->presentInModal());
  EXPECT_TRUE(item->jsonDictionary()->objectForKey("titleFont"));
  auto presentInModal = cast<NSNumber>(item->jsonDictionary()->objectForKey("presentInModal"));
  ASSERT_TRUE(presentInModal && presentInModal->isBoolean());
  EXPECT_FALSE(presentInModal->boolValue());
  // An icon the archive lacks, a colour object that is no colour: none.
  auto odd = VXTabBarItem::itemWithJSONDictionary(parseJSON(
      R"({"initNavigationController": true, "iconUniqueId": "VXImageAsset_GONE", "titleColor": {"HEXA": "nope"}})"));
  EXPECT_EQ(odd->icon(), nullptr);
  EXPECT_EQ(odd->titleColor(), nullptr);

  // An empty dictionary breaks an invariant for an item and for the info.
  EXPECT_NE(brokenInvariantMessage([] { VXTabBarItem::itemWithJSONDictionary(parseJSON("{}")); }),
            "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([] { VXTabBarSegueInfo::infoWithJSONDictionary(parseJSON("{}")); }),
            "(no broken invariant)");
}

// An item naming a screen that does not exist, or naming none, has no stored screen, and building
// a controller from such an item breaks an invariant. Tab bar controllers reject both
// initWithVXView and initWithJSONDictionary, and tab bar items describe no methods.
TEST_F(TabBarTest, TabsWithoutAScreenAndUnavailableInitialisers) {
  runApplication();
  auto info = VXTabBarSegueInfo::info();
  auto missing = VXTabBarItem::item();
  missing->setViewControllerUniqueId("VXViewController_GONE");
  EXPECT_EQ(missing->storedInittedViewController(), nullptr);
  EXPECT_EQ(VXTabBarItem::item()->storedInittedViewController(), nullptr);
  info->setTabBarItems({missing});
  EXPECT_NE(brokenInvariantMessage([&] { VXTabBarController::tabBarControllerWithTabBarSegueInfo(info); }),
            "(no broken invariant)");

  EXPECT_EQ(brokenInvariantMessage([] { std::make_shared<VXTabBarController>()->initWithVXView(nullptr); }),
            "Unavailable");
  EXPECT_EQ(brokenInvariantMessage([] { std::make_shared<VXTabBarController>()->initWithJSONDictionary(nullptr); }),
            "init(jsonDictionary:) has not been implemented");
  EXPECT_TRUE(AvailableMethodsProtocol::availableMethods(VXTabBarItem::staticClass()).empty());
}

}  // namespace

}  // namespace TabBarTests
