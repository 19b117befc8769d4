// The share sheet's catalogue: six class methods with one display text,
// the screen first, the item, and the completion block on models.
#include <gtest/gtest.h>

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"

namespace ShareSheetCatalogueTests {

namespace {

// All six entries are class methods and share one display text. None of them returns a value.
TEST(ShareSheetCatalogue, SixClassMethodsInOrderWithTheirArgumentNames) {
  ObjCClass* cls = NSClassFromStringVexluneSafe("UIActivityViewController");
  ASSERT_TRUE(cls && AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"classInitImageWithViewController:image:", {"Screen", "Image"}},
      {"classInitStringWithViewController:string:", {"Screen", "Text"}},
      {"classInitFilePathWithViewController:path:", {"Screen", "File path"}},
      {"classInitImageWithViewController:image:completeBlock:", {"Screen", "Image", "Completed block"}},
      {"classInitStringWithViewController:string:completeBlock:", {"Screen", "Text", "Completed block"}},
      {"classInitFilePathWithViewController:path:completeBlock:", {"Screen", "File Path", "Completed block"}},
  };
  ASSERT_EQ(methods.size(), expected.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), "UIActivityViewController|" + expected[i].first);
    EXPECT_TRUE(methods[i]->isClassMethod());
    EXPECT_EQ(methods[i]->customDisplaySelector(), "Present Activity Screen In Screen");
    EXPECT_FALSE(methods[i]->returnMethodArgument());
    std::vector<std::string> names;
    for (const auto& argument : methods[i]->methodArgumentsArray()) {
      // Names are compared exactly, case included, against the table above; a missing name is read
      // as the empty string.
      names.push_back(argument->name().value_or(""));
      // No argument of any entry may be nil.
      EXPECT_FALSE(argument->canBeNil());
    }
    EXPECT_EQ(names, expected[i].second);
    // Whatever is shared, the first argument of every entry is the screen, typed as
    // VXViewController.
    EXPECT_EQ(methods[i]->methodArgumentsArray()[0]->argumentClass(), VXViewController::staticClass());
  }
  // Index 5 is the file-path form with a block, and argument 2 is that block. Its function
  // interface belongs to VXModel and takes one Bool argument named "Completed".
  auto block = cast<VXBlockMethodArgument>(methods[5]->methodArgumentsArray()[2]);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->blockFuncInterface()->objectClass(), VXModel::staticClass());
  ASSERT_EQ(block->blockFuncInterface()->functionArgumentsArray().size(), 1u);
  EXPECT_EQ(block->blockFuncInterface()->functionArgumentsArray()[0]->name(), "Completed");
  EXPECT_EQ(block->blockFuncInterface()->functionArgumentsArray()[0]->type(), VXMethodArgumentTypeBool);
}

}  // namespace

}  // namespace ShareSheetCatalogueTests
