// The Windows unit tests' entry: GoogleTest's, except that the process ends
// at once when the tests are done. Under Wine, the ordinary exit (static
// destructors, the console's teardown) once kept the finished tests' process
// alive until CTest's limit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(status);
}
