# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# The WASI platform for CMake versions that do not know it: programs are .wasm modules, and
# libraries the usual static archives.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(CMAKE_FIND_LIBRARY_PREFIXES lib)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
