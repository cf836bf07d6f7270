# C for WASI with clang, as WASI-Clang-CXX.cmake: small.
set(CMAKE_C_FLAGS_RELEASE_INIT "-Oz -DNDEBUG")
