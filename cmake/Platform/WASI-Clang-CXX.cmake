# C++ for WASI with clang: read after CMake's own flags for clang, whose
# release flags (-O3) would otherwise come after the toolchain's and win.
# The page's .wasm is built small; web/test/build.test.mjs holds every
# compile line to it.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Oz -DNDEBUG")
