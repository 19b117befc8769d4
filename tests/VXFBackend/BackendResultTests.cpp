// What the managers' completions receive: a value or an error, and "done"
// or an error.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/Images/BackendImagesManager.h"
#include "VXFBackend/Models/BackendResult.h"

namespace BackendResultTests {

namespace {

using RecordsError = BackendRecordsManager::DatabaseError;
using Names = BackendRecordsManager::Result<std::vector<std::string>>;

}  // namespace

TEST(BackendResult, ASuccessHoldsItsValueAndAFailureOnlyItsError) {
  // Completions are called with the value or the error itself.
  std::vector<Names> received;
  // Each result the completion is called with is copied into received, in call order, so both
  // outcomes can be checked after the calls.
  std::function<void(const Names&)> completion = [&](const Names& result) { received.push_back(result); };
  // A vector converts straight into a successful result and a DatabaseError into a failed one, so
  // the completion is called with the value or the error itself.
  completion(std::vector<std::string>{"a", "b"});
  completion(RecordsError::uploadImageFailed(BackendImagesManager::DatabaseError::generateDownloadUrlFailed));
  ASSERT_EQ(received.size(), 2u);

  ASSERT_TRUE(received[0].succeeded());
  EXPECT_EQ(received[0].value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(received[0].error(), std::nullopt);

  EXPECT_FALSE(received[1].succeeded());
  EXPECT_EQ(received[1].error(),
            RecordsError::uploadImageFailed(BackendImagesManager::DatabaseError::generateDownloadUrlFailed));
  // The outer case is the same but the nested images error differs, and the two compare unequal,
  // so equality also looks at the nested error.
  EXPECT_NE(received[1].error(), RecordsError::uploadImageFailed(BackendImagesManager::DatabaseError::general));
  // Reading value() of a failure throws BrokenInvariant carrying kFoundNilWhileUnwrapping; FAIL
  // runs only if nothing was thrown.
  try {
    (void)received[1].value();
    FAIL() << "the value of a failure was read";
  } catch (const BrokenInvariant& error) { EXPECT_EQ(error.message(), kFoundNilWhileUnwrapping); }

  // A success may hold an empty value: it is still a success.
  const BackendRecordsManager::Result<Ref<NSObject>> none = Ref<NSObject>();
  // A null Ref is still a held value, so succeeded() stays true and value() returns the null.
  EXPECT_TRUE(none.succeeded());
  EXPECT_EQ(none.value(), nullptr);
}

TEST(BackendResult, AStepWithoutValueIsDoneOrFailed) {
  // A default-constructed Result<void> is the "done" outcome, with no error.
  const BackendRecordsManager::Result<void> done;
  EXPECT_TRUE(done.succeeded());
  EXPECT_EQ(done.error(), std::nullopt);

  // The error converts into a failed Result<void>, and error() gives back an equal error but not a
  // different case.
  const BackendRecordsManager::Result<void> failed = RecordsError::offline();
  EXPECT_FALSE(failed.succeeded());
  EXPECT_EQ(failed.error(), RecordsError::offline());
  EXPECT_NE(failed.error(), RecordsError::general());
}

}  // namespace BackendResultTests
