# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# What a cross build for Windows needs besides the toolchain.

# CLI11 is headers only, so the build machine's copy serves Windows too. Its package config
# would put the whole of /usr/include before the mingw headers, so the headers are copied
# into the build tree and given a config of their own.
find_path(KOV_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(kov_cli11_dir ${PROJECT_BINARY_DIR}/cli11)
file(COPY ${KOV_CLI11_INCLUDE_DIR}/CLI DESTINATION ${kov_cli11_dir}/include)
file(WRITE ${kov_cli11_dir}/CLI11Config.cmake [=[
if(NOT TARGET CLI11::CLI11)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    set_target_properties(CLI11::CLI11 PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/include)
endif()
]=])
set(CLI11_DIR ${kov_cli11_dir} CACHE PATH "CLI11 for the Windows build" FORCE)

# Test discovery would run each test program under Wine at build time; ctest lists them when
# it runs them instead.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The runtime DLLs of the compiler, shipped beside the programs.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE kov_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE kov_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE kov_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KOV_MINGW_RUNTIME_DLLS ${kov_libstdcxx} ${kov_libgcc} ${kov_winpthread})
foreach(dll IN LISTS KOV_MINGW_RUNTIME_DLLS)
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "The compiler's runtime DLL ${dll} is missing")
    endif()
endforeach()
