# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# kov's own cross build for Windows: the mingw-w64 toolchain, with the cross-built Qt and
# GoogleTest prefixes (KOV_WINDOWS_PREFIXES, a list) searched as target roots as well.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${KOV_WINDOWS_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${KOV_WINDOWS_PREFIXES})
