# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# Writes the uninstaller's list of what the installer puts in its folder, from the staged
# folder: cmake -DSTAGE=<dir> -DOUTPUT=<file.nsh> -P installed-files.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(text "; Written at build time from the staged folder.\n")
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" file "${file}")
    string(APPEND text "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
set(folders)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${STAGE}/${entry})
        list(APPEND folders ${entry})
    endif()
endforeach()
# Deepest first, so each is empty when its turn comes.
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" folder "${folder}")
    string(APPEND text "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
