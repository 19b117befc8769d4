// The collection stand-in: the flow layout's placement (lines, spacing,
// insets, direction, sizes from the delegate, self-sizing cells), cells only
// for the visible items, and the selection a touch makes.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

namespace CollectionViewTests {

namespace {

/// A data source of `items` items in one section, with cells of the
/// identifier "item"; a delegate that notes what it hears, may give each
/// item's size (`sizes`, by item) and may refuse selections.
class CVSource : public NSObject {
  VX_OBJECT(CVSource, NSObject)
 public:
  NSInteger items = 0;
  std::vector<NSInteger> asked;
  std::vector<std::string> heard;
  std::vector<CGSize> sizes;
  bool refuses = false;

  NSInteger numberOfItems(Ref<UICollectionView>, NSInteger) const { return items; }
  Ref<UICollectionViewCell> cell(Ref<UICollectionView> grid, Ref<NSIndexPath> indexPath) {
    asked.push_back(indexPath->item());
    return grid->dequeueReusableCellWithReuseIdentifierForIndexPath("item", indexPath);
  }
  static void declareRuntimeFace(objc::ClassDeclaration<CVSource>& d) {
    d.method("collectionView:numberOfItemsInSection:", &CVSource::numberOfItems);
    d.method("collectionView:cellForItemAtIndexPath:", &CVSource::cell);
    for (const char* selector :
         {"collectionView:didSelectItemAtIndexPath:", "collectionView:didDeselectItemAtIndexPath:"})
      d.method(selector, [selector](CVSource* self, Ref<UICollectionView>, Ref<NSIndexPath> path) {
        self->heard.push_back(std::string(selector) + " " + std::to_string(path->item()));
      });
    d.method(
        "collectionView:shouldSelectItemAtIndexPath:",
        +[](CVSource* self, Ref<UICollectionView>, Ref<NSIndexPath>) { return !self->refuses; });
    d.method(
        "collectionView:layout:sizeForItemAtIndexPath:",
        +[](CVSource* self, Ref<UICollectionView>, Ref<UICollectionViewLayout>, Ref<NSIndexPath> path) {
          return self->sizes[static_cast<size_t>(path->item())];
        });
  }
  bool respondsToSelector(std::string_view selector) const override {
    if (selector == "collectionView:layout:sizeForItemAtIndexPath:") return !sizes.empty();
    return NSObject::respondsToSelector(selector);
  }
};

/// A cell that asks for its own size when the layout lets cells size themselves.
class CVSizedCell : public UICollectionViewCell {
  VX_OBJECT(CVSizedCell, UICollectionViewCell)
 public:
  Ref<UICollectionViewLayoutAttributes> preferredLayoutAttributesFittingAttributes(
      const Ref<UICollectionViewLayoutAttributes>& attributes) override {
    auto preferred = attributes->copy();
    preferred->setSize({100, 30 + 10 * static_cast<CGFloat>(attributes->indexPath()->item())});
    return preferred;
  }
  static void declareRuntimeFace(objc::ClassDeclaration<CVSizedCell>&) {}
};

/// A cell 100 points wide and 40, 60 or 80 high, by its item, in turn.
class CVVaryingCell : public UICollectionViewCell {
  VX_OBJECT(CVVaryingCell, UICollectionViewCell)
 public:
  Ref<UICollectionViewLayoutAttributes> preferredLayoutAttributesFittingAttributes(
      const Ref<UICollectionViewLayoutAttributes>& attributes) override {
    auto preferred = attributes->copy();
    preferred->setSize({100, 40 + 20 * static_cast<CGFloat>(attributes->indexPath()->item() % 3)});
    return preferred;
  }
  static void declareRuntimeFace(objc::ClassDeclaration<CVVaryingCell>&) {}
};

class CollectionViewStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objc::declareClasses<CVSource, CVSizedCell, CVVaryingCell>();
    source_ = std::make_shared<CVSource>();
    layout_ = std::make_shared<UICollectionViewFlowLayout>();
    grid_ = std::make_shared<UICollectionView>();
    grid_->initWithFrameCollectionViewLayout(CGRectMake(0, 0, 320, 400), layout_);
    grid_->registerClassForCellWithReuseIdentifier(UICollectionViewCell::staticClass(), "item");
    grid_->setDataSource(source_);
    grid_->setDelegate(source_);
  }
  std::vector<NSInteger> visibleItems() {
    std::vector<NSInteger> items;
    for (const auto& path : grid_->indexPathsForVisibleItems()) items.push_back(path->item());
    return items;
  }
  CGRect frameOf(NSInteger item) {
    return grid_->frameForItemAtIndexPath(NSIndexPath::indexPathForItemInSection(item, 0));
  }

  Ref<CVSource> source_;
  Ref<UICollectionViewFlowLayout> layout_;
  Ref<UICollectionView> grid_;
};

TEST_F(CollectionViewStandInTest, TheFlowLayoutPlacesItemsInLines) {
  struct Case {
    const char* what;
    UICollectionViewScrollDirection direction;
    CGSize itemSize;
    UIEdgeInsets insets;
    NSInteger items;
    std::vector<CGRect> frames;  // items 0, 1, ...
    CGSize content;
  };
  const Case cases[] = {
      // 100 + 10 + 100 + 10 + 100 = 320: three fit exactly; the last line is packed.
      {"exact fit",
       UICollectionViewScrollDirectionVertical,
       {100, 50},
       {},
       5,
       {{0, 0, 100, 50}, {110, 0, 100, 50}, {220, 0, 100, 50}, {0, 60, 100, 50}, {110, 60, 100, 50}},
       {320, 110}},
      // Two of 120 fit in 320: a full line is spread to the width.
      {"spread",
       UICollectionViewScrollDirectionVertical,
       {120, 40},
       {},
       3,
       {{0, 0, 120, 40}, {200, 0, 120, 40}, {0, 50, 120, 40}},
       {320, 90}},
      // One item wider than half: each line holds one, centred but the last.
      {"one a line",
       UICollectionViewScrollDirectionVertical,
       {200, 40},
       {},
       2,
       {{60, 0, 200, 40}, {0, 50, 200, 40}},
       {320, 90}},
      // Insets narrow the lines and pad the section.
      {"insets",
       UICollectionViewScrollDirectionVertical,
       {100, 50},
       {5, 20, 7, 20},
       3,
       {{20, 5, 100, 50}, {200, 5, 100, 50}, {20, 65, 100, 50}},
       {320, 122}},
      // Horizontal: columns down the height (400), going right.
      {"horizontal",
       UICollectionViewScrollDirectionHorizontal,
       {50, 150},
       {},
       5,
       {{0, 0, 50, 150}, {0, 250, 50, 150}, {60, 0, 50, 150}, {60, 250, 50, 150}, {120, 0, 50, 150}},
       {170, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout_->setScrollDirection(c.direction);
    layout_->setItemSize(c.itemSize);
    layout_->setSectionInset(c.insets);
    source_->items = c.items;
    grid_->reloadData();
    for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(frameOf(static_cast<NSInteger>(i)), c.frames[i]) << i;
    EXPECT_EQ(grid_->contentSize(), c.content);
  }
}

TEST_F(CollectionViewStandInTest, DelegateSizesAndSelfSizingCellsDecideTheLines) {
  source_->items = 3;
  source_->sizes = {{150, 20}, {150, 60}, {300, 10}};
  grid_->reloadData();
  // A line is as thick as its largest item; the others are centred in it.
  EXPECT_EQ(frameOf(0), CGRectMake(0, 20, 150, 20));
  EXPECT_EQ(frameOf(1), CGRectMake(170, 0, 150, 60));
  EXPECT_EQ(frameOf(2), CGRectMake(0, 70, 300, 10));

  source_->sizes.clear();
  grid_->registerClassForCellWithReuseIdentifier(CVSizedCell::staticClass(), "item");
  layout_->setItemSize(UICollectionViewFlowLayoutAutomaticSize);
  layout_->setMinimumInteritemSpacing(500);  // one item a line
  grid_->reloadData();
  grid_->layoutIfNeeded();
  ASSERT_EQ(visibleItems(), (std::vector<NSInteger>{0, 1, 2}));
  // Shown cells answered their own heights (30, 40, 50) in place of the estimate 50.
  EXPECT_EQ(frameOf(0), CGRectMake(110, 0, 100, 30));
  EXPECT_EQ(frameOf(1), CGRectMake(110, 40, 100, 40));
  EXPECT_EQ(frameOf(2), CGRectMake(0, 90, 100, 50));
}

TEST_F(CollectionViewStandInTest, AnItemScrolledToShowsAtItsOwnSizeWhereverCellsSizingThemselvesMovedIt) {
  // One item a line, 40, 60 and 80 high in turn: the items not shown yet
  // are taken to be 40 high, as the first cell shown is, so the cells that
  // come into view before item 60 (40 high) push it down as they size
  // themselves. It ends where the position puts it in the bounds.
  grid_->registerClassForCellWithReuseIdentifier(CVVaryingCell::staticClass(), "item");
  layout_->setMinimumInteritemSpacing(500);
  source_->items = 100;
  const auto item60 = NSIndexPath::indexPathForItemInSection(60, 0);
  const auto bottom = [](const CGRect& rect) { return rect.origin.y + rect.size.height; };
  const std::pair<UICollectionViewScrollPosition, std::function<CGFloat(const CGRect&)>> cases[] = {
      {UICollectionViewScrollPositionNone, [&](const CGRect& item) { return bottom(item) - 400; }},  // from above
      {UICollectionViewScrollPositionTop, [](const CGRect& item) { return item.origin.y; }},
      {UICollectionViewScrollPositionCenteredVertically, [](const CGRect& item) { return item.origin.y + 20 - 200; }},
  };
  for (const auto& [position, offsetShowing] : cases) {
    SCOPED_TRACE(position);
    layout_->setItemSize(UICollectionViewFlowLayoutAutomaticSize);  // forgets the sizes measured
    grid_->setContentOffset({0, 0});
    grid_->reloadData();
    grid_->layoutIfNeeded();
    grid_->scrollToItemAtIndexPath(item60, position);
    const CGRect frame = frameOf(60);
    EXPECT_EQ(frame.size, (CGSize{100, 40}));
    EXPECT_EQ(grid_->contentOffset().y, offsetShowing(frame));
    Ref<UICollectionViewCell> cell = grid_->cellForItemAtIndexPath(item60);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame(), frame);
  }
}

TEST_F(CollectionViewStandInTest, OnlyVisibleItemsGetCellsAndCellsAreReused) {
  layout_->setItemSize({100, 90});
  source_->items = 300;                   // 100 lines of three, 100 apart
  EXPECT_EQ(visibleItems().size(), 12u);  // lines at 0, 100, 200 and 300 meet 400 points
  std::set<Ref<UICollectionViewCell>> made;
  for (const auto& cell : grid_->visibleCells()) made.insert(cell);
  grid_->setContentOffset({0, 5000});
  EXPECT_EQ(visibleItems().front(), 150);
  for (const auto& cell : grid_->visibleCells()) made.insert(cell);
  EXPECT_EQ(made.size(), 12u);  // the far items reuse the cells made before
  EXPECT_EQ(grid_->subviews().size(), 12u);
  EXPECT_EQ(source_->asked.size(), 24u);
  EXPECT_THROW(grid_->dequeueReusableCellWithReuseIdentifierForIndexPath("other", nullptr), NSException);
}

TEST_F(CollectionViewStandInTest, ATapSelectsAndTellsTheDelegate) {
  source_->items = 4;
  const auto item = [](NSInteger i) { return NSIndexPath::indexPathForItemInSection(i, 0); };
  EXPECT_TRUE(grid_->tapItemAsUser(item(1)));
  EXPECT_TRUE(grid_->tapItemAsUser(item(2)));
  EXPECT_EQ(source_->heard, (std::vector<std::string>{"collectionView:didSelectItemAtIndexPath: 1",
                                                      "collectionView:didDeselectItemAtIndexPath: 1",
                                                      "collectionView:didSelectItemAtIndexPath: 2"}));
  ASSERT_EQ(grid_->indexPathsForSelectedItems().size(), 1u);
  EXPECT_EQ(grid_->indexPathsForSelectedItems()[0]->item(), 2);
  source_->refuses = true;
  EXPECT_FALSE(grid_->tapItemAsUser(item(3)));
  EXPECT_FALSE(grid_->tapItemAsUser(item(4)));  // outside the items
  EXPECT_EQ(grid_->indexPathsForSelectedItems()[0]->item(), 2);
  // Selecting in code tells nobody.
  source_->heard.clear();
  grid_->selectItemAtIndexPath(item(0), false, UICollectionViewScrollPositionNone);
  EXPECT_TRUE(source_->heard.empty());
}

}  // namespace

}  // namespace CollectionViewTests
