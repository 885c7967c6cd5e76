# The uninstall target: removes exactly the files that the last install from this build
# put in place, as install_manifest.txt lists them, then refreshes the desktop's caches
# where the desktop entry was, so that menus and "Open With" forget Tagsmith at once.
#   cmake -DMANIFEST=<build>/install_manifest.txt -DREFRESH=<refresh_desktop_caches.cmake>
#         -P uninstall.cmake
cmake_policy(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install from this build first)")
endif()

file(STRINGS "${MANIFEST}" files)
set(removed 0)
foreach(file IN LISTS files)
    if(file MATCHES "/applications/[^/]+\\.desktop$")
        get_filename_component(applications "${file}" DIRECTORY)
        get_filename_component(share "${applications}" DIRECTORY)
    endif()
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
        file(REMOVE "${file}")
        if(EXISTS "${file}" OR IS_SYMLINK "${file}")
            message(FATAL_ERROR "Cannot remove ${file}")
        endif()
        math(EXPR removed "${removed} + 1")
    else()
        message(STATUS "Already gone: ${file}")
    endif()
endforeach()
message(STATUS "Removed ${removed} files")

if(DEFINED share)
    include("${REFRESH}")
endif()
