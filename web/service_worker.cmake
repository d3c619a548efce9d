# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# cmake -DSITE=<site folder> -DTEMPLATE=<sw.js> -P service_worker.cmake: writes SITE/sw.js
# from the template, with every file of the site to cache and a version made of their hashes.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
set(list "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${file}:${hash}\n")
    string(APPEND list "  './${file}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${TEMPLATE} template)
string(REPLACE "/*@FILES@*/" "\n${list}  './'\n" template "${template}")
string(REPLACE "@VERSION@" ${version} template "${template}")
file(WRITE ${SITE}/sw.js "${template}")
