# Runs at the end of the install and of the uninstall so that menus and "Open With" see
# the entry and icon come or go at once. Never fails: a missing tool only earns a hint,
# the command to run by hand. `share` may be set by the caller; else the install's.
if(NOT DEFINED share)
    set(share "${CMAKE_INSTALL_PREFIX}/${TAGSMITH_INSTALL_DATADIR}")
    if(IS_ABSOLUTE "${TAGSMITH_INSTALL_DATADIR}")
        set(share "${TAGSMITH_INSTALL_DATADIR}")
    endif()
endif()

function(refresh_cache program folder)
    string(JOIN " " hint ${program} ${ARGN} "${folder}")
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        # A staged install: the caches belong to the machine that gets the files.
        message(STATUS "Staged install; on the target run: ${hint}")
        return()
    endif()
    # The uninstall removed a cache that listed only Tagsmith: none is made again.
    list(FIND TAGSMITH_DROPPED_CACHES "${folder}" dropped)
    if(NOT IS_DIRECTORY "${folder}" OR dropped GREATER -1)
        return()
    endif()
    find_program(tool ${program} NO_CACHE)
    if(NOT tool)
        message(STATUS "${program} not found; to refresh the desktop's lists run: ${hint}")
        return()
    endif()
    execute_process(COMMAND ${tool} -q ${ARGN} "${folder}" RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        message(STATUS "Refreshed: ${folder}")
    else()
        message(STATUS "${program} failed (${result}); run it yourself: ${hint}")
    endif()
endfunction()

refresh_cache(update-desktop-database "${share}/applications")
# -t: the hicolor folder of a prefix of one's own holds no index.theme.
refresh_cache(gtk-update-icon-cache "${share}/icons/hicolor" -t -f)
