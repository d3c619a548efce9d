# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# The core for browsers and Node: WebAssembly with the WASI system interface, built by Debian's
# LLVM 22 against Debian's wasi-libc and libc++ for wasm32 (tools/install-deps --web).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_C_COMPILER clang-22)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
# Debian lays the target's headers and libraries out under the wasm32-wasi name, which this
# clang calls deprecated in favour of wasm32-wasip1 (a name Debian's paths do not carry).
set(CMAKE_CXX_FLAGS_INIT "-Wno-deprecated -fno-exceptions")
set(CMAKE_C_FLAGS_INIT "-Wno-deprecated")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-deprecated")
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
