/*
 * Tests FirstFailure, which runs pieces of work one after another and lets every later piece run
 * after one throws. It holds the first NSException thrown and passes it on through rethrow. Its
 * static then runs a finishing step after the work whether or not the work threw. A
 * BrokenInvariant raised by fatalError is never held back and stops whatever would have run after
 * it.
 */
#include "Platform/Runtime/FirstFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FirstFailureTests {

TEST(FirstFailure, EveryPieceRunsAndTheFirstPlatformExceptionGoesOnAfterThem) {
  FirstFailure failure;
  std::vector<int> done;
  for (int item = 0; item < 4; ++item)
    failure.run([&] {
      done.push_back(item);
      if (item % 2 == 1) throw NSException("N" + std::to_string(item), "reason");
    });
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
  ASSERT_TRUE(failure.failed());
  try {
    failure.rethrow();
    ADD_FAILURE() << "nothing was passed on";
  } catch (const NSException& exception) { EXPECT_EQ(exception.name(), "N1"); }
  // rethrow clears the stored failure, so failed() turns false and a second rethrow throws
  // nothing.
  EXPECT_FALSE(failure.failed());
  EXPECT_NO_THROW(failure.rethrow());
}

TEST(FirstFailure, ThenFinishesWhateverTheWorkDid) {
  int finished = 0;
  EXPECT_THROW(FirstFailure::then([] { throw NSException("Work", "r"); }, [&] { ++finished; }), NSException);
  FirstFailure::then([] {}, [&] { ++finished; });
  EXPECT_EQ(finished, 2);
  try {
    // When the work and the finishing step both throw, the work's exception is the one that leaves
    // then.
    FirstFailure::then([] { throw NSException("Work", "r"); }, [] { throw NSException("Finish", "r"); });
    ADD_FAILURE() << "nothing was passed on";
  } catch (const NSException& exception) { EXPECT_EQ(exception.name(), "Work"); }
}

TEST(FirstFailure, ABrokenInvariantIsNotKept) {
  FirstFailure failure;
  int later = 0;
  EXPECT_THROW(FirstFailure::then([] { fatalError("broken"); }, [&] { ++later; }), BrokenInvariant);
  EXPECT_EQ(later, 0);
  EXPECT_THROW(failure.run([] { fatalError("broken"); }), BrokenInvariant);
  EXPECT_FALSE(failure.failed());
}

}  // namespace FirstFailureTests
