// The Windows unit tests' entry: GoogleTest's, except that the process ends
// at once when the tests are done. Under Wine, the ordinary exit (static
// destructors, the console's teardown) once kept the finished tests' process
// alive until CTest's limit. Standard output is unbuffered, so that a run
// that dies midway still shows how far it came.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(status);
}
