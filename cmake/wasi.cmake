# Compiling for WebAssembly, wasm32-wasi (WASI preview 1), with Debian's
# clang, lld, wasi-libc and libc++ for wasm32. The game comes out as an
# ordinary WASI command: Node's node:wasi runs it with real pipes, and the web
# page (web/) runs it in the browser.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# Small code for the page: the flags are in Platform/WASI-Clang-CXX.cmake,
# which CMake reads after its own for clang.
# clang runs wasm-opt after linking whenever it optimises and finds it, which
# drops the function names that the Asyncify pass (web/CMakeLists.txt) is
# given; optimising is left to that pass.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-O0")
