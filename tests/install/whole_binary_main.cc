// The main of a test binary that ctest runs as one test, its cases sharing one package
// build or one clone: exit status 77, which ctest counts as a skip, when every case was
// skipped; GoogleTest's own otherwise.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (status == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) return 77;
  return status;
}
