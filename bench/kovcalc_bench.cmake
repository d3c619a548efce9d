# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT

# kovcalc against its floor on a sheet of a million rows, and its peak memory; part of
# `make bench`, after the other benchmarks.
add_executable(kovcalc_floor EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/kovcalc_floor.cpp)
target_link_libraries(kovcalc_floor PRIVATE kovcore)
add_executable(kovcalc_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/kovcalc_bench.cpp)
foreach(target IN ITEMS kovcalc_floor kovcalc_bench)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endforeach()
add_dependencies(bench kovcalc kovcalc_floor kovcalc_bench)
add_custom_command(TARGET bench POST_BUILD
    COMMAND $<TARGET_FILE:kovcalc_bench> $<TARGET_FILE:kovcalc> $<TARGET_FILE:kovcalc_floor>
        ${PROJECT_BINARY_DIR}/kovcalc-bench
    VERBATIM
)
