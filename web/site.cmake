# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# cmake -DSTAGE=<page files> -DSITE=<site folder> -DTEMPLATE=<sw.js> -P site.cmake
#
# Puts the site together from the page's files in STAGE. Every file but the page itself
# (index.html) gets its content's hash in its name, and every reference to it
# is rewritten: a name then always means the same bytes, so that no cache anywhere, the
# browser's or a host's, can hand out an old file for a new build. The service worker is
# written last, with the list of every file and a version made of their hashes.
cmake_minimum_required(VERSION 3.21) # IN_LIST, file(COPY_FILE)
set(page_names index.html)
# Files that name others come after the files they name.
set(naming_files kov.css core.js kov.js manifest.webmanifest)

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(REMOVE_ITEM files ${page_names} ${naming_files})
list(SORT files)
list(APPEND files ${naming_files})

set(renamed "")      # "old" : "new" pairs, for the page's script
set(replacements "") # old;new;old;new…
set(cached "")
set(hashes "")

# The references in one text file rewritten to the hashed names given so far.
function(rewrite text_var)
    set(text "${${text_var}}")
    list(LENGTH replacements count)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET replacements ${i} old)
            list(GET replacements ${j} new)
            foreach(quote "'" "\"")
                string(REPLACE "${quote}${old}${quote}" "${quote}${new}${quote}" text "${text}")
                string(REPLACE "${quote}./${old}${quote}" "${quote}./${new}${quote}" text "${text}")
            endforeach()
        endforeach()
    endif()
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS files)
    if(file IN_LIST naming_files)
        file(READ ${STAGE}/${file} text)
        rewrite(text)
        # The pictures the core names, under their names in this build.
        string(REPLACE "/*@BUILT_NAMES@*/" "${renamed}" text "${text}")
        string(SHA256 hash "${text}")
    else()
        file(SHA256 ${STAGE}/${file} hash)
    endif()
    string(SUBSTRING ${hash} 0 10 short)
    string(REGEX REPLACE "^(.*)\\.([^./]+)$" "\\1.${short}.\\2" hashed "${file}")
    get_filename_component(folder ${SITE}/${hashed} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(file IN_LIST naming_files)
        file(WRITE ${SITE}/${hashed} "${text}")
    else()
        file(COPY_FILE ${STAGE}/${file} ${SITE}/${hashed})
    endif()
    list(APPEND replacements ${file} ${hashed})
    string(APPEND renamed "\n  '${file}': '${hashed}',")
    string(APPEND cached "  './${hashed}',\n")
    string(APPEND hashes "${hashed}\n")
endforeach()

set(page_list "")
foreach(file IN LISTS page_names)
    file(READ ${STAGE}/${file} text)
    rewrite(text)
    file(WRITE ${SITE}/${file} "${text}")
    string(SHA256 hash "${text}")
    string(APPEND hashes "${file}:${hash}\n")
endforeach()

string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${TEMPLATE} template)
string(REPLACE "/*@FILES@*/" "\n${cached}" template "${template}")
string(REPLACE "@VERSION@" ${version} template "${template}")
file(WRITE ${SITE}/sw.js "${template}")
