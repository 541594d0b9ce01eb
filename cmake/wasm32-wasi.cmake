# WebAssembly with clang and Debian's wasi-libc and libc++ for wasm32.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
# A library has no entry point: nothing starts until the page calls.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
