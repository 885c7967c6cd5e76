# Installs the build for real into a fresh temporary folder and checks what lands:
#   cmake -DBUILD_DIR=... -DMODE=prefix|destdir|uninstall|uninstall_shared -DPROGRAMS=a|b
#         -DICON_SIZES=16|32 -DDESKTOP_FILE=... -DBINDIR=bin -DDATADIR=share -P install-test.cmake
# "prefix" installs as a user does (caches refreshed); "destdir" stages as a package does;
# "uninstall" installs as a user does into a prefix that is not there yet, then removes it
# with the uninstall target, which leaves nothing, not even the prefix; "uninstall_shared"
# does the same in a prefix where another application's entry is listed already, whose
# folder, entry and cache stay (the cache refreshed).
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" icon_sizes "${ICON_SIZES}")
get_filename_component(entry_name "${DESKTOP_FILE}" NAME)
string(REGEX REPLACE "\\.desktop$" "" icon_name "${entry_name}")

string(RANDOM LENGTH 10 tag)
set(root "/tmp/tagsmith-install-${tag}")
file(MAKE_DIRECTORY "${root}")
set(failures)
# Notes `message` unless `condition`, an if() condition given as text, holds.
macro(check condition message)
    cmake_language(EVAL CODE "if(${condition})\nset(held TRUE)\nelse()\nset(held FALSE)\nendif()")
    if(NOT held)
        list(APPEND failures "${message}")
    endif()
endmacro()

if(MODE MATCHES "prefix|uninstall")
    set(prefix "${root}/prefix")
    if(MODE STREQUAL "uninstall_shared")
        file(WRITE "${prefix}/${DATADIR}/applications/other.desktop"
             "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/html;\n")
        execute_process(COMMAND update-desktop-database "${prefix}/${DATADIR}/applications")
    endif()
    set(tree "${prefix}")
    set(environment)
else()
    set(prefix "/usr/local")
    set(tree "${root}/stage/usr/local")
    set(environment "DESTDIR=${root}/stage")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
                        ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
check("result EQUAL 0" "cmake --install failed (${result}): ${output}")

foreach(program IN LISTS programs)
    check("EXISTS \"${tree}/${BINDIR}/${program}\"" "${BINDIR}/${program} is missing")
endforeach()

set(entry "${tree}/${DATADIR}/applications/${entry_name}")
file(READ "${DESKTOP_FILE}" source_text)
file(READ "${entry}" installed_text)
check("installed_text STREQUAL source_text" "the installed desktop entry differs from its source")

foreach(size IN LISTS icon_sizes)
    set(icon "${tree}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${icon_name}.png")
    # A PNG holds its width and height as 32-bit big-endian numbers from byte 16 on.
    file(READ "${icon}" header LIMIT 24 HEX)
    math(EXPR side_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" side_hex "${side_hex}")
    string(LENGTH "${side_hex}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    check("header MATCHES \"^89504e47.*${zeros}${side_hex}${zeros}${side_hex}$\""
          "icon ${size}x${size} is missing or not a ${size}x${size} PNG")
endforeach()

set(mime_cache "${tree}/${DATADIR}/applications/mimeinfo.cache")
set(share "${tree}/${DATADIR}")

# A browser installed on the system, whose entry sorts after ours, handling HTML pages.
set(browser "zz-browser.desktop")
set(system_share "${root}/system/share")
file(MAKE_DIRECTORY "${root}/empty" "${system_share}/applications")
file(CREATE_LINK /usr/share/mime "${system_share}/mime" SYMBOLIC)
set(browser_entry "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %u\nMimeType=text/html;\n")
file(WRITE "${system_share}/applications/${browser}" "${browser_entry}")
find_program(desktop_database_tool update-desktop-database NO_CACHE)
execute_process(COMMAND ${desktop_database_tool} -q "${system_share}/applications")

# What GIO and xdg-mime name as the default opener of HTML pages on a desktop without a
# defaults list (any desktop but GNOME), over `data_home` and `data_dirs` alone: the
# browser, or the other application that shares the prefix where there is one (which GIO
# passes over, as its program is nowhere).
set(expected_opener "${browser}")
if(MODE STREQUAL "uninstall_shared")
    set(expected_opener "(${browser}|other.desktop)")
endif()
function(check_default_opener label data_home data_dirs)
    # GIO offers only entries whose program it finds on PATH.
    set(desktop env -i "PATH=${tree}/${BINDIR}:$ENV{PATH}" "HOME=${root}/empty" "XDG_DATA_HOME=${data_home}"
                "XDG_DATA_DIRS=${data_dirs}" "XDG_CONFIG_HOME=${root}/empty"
                "XDG_CONFIG_DIRS=${root}/empty")
    execute_process(COMMAND ${desktop} gio mime text/html OUTPUT_VARIABLE gio ERROR_VARIABLE gio)
    string(REGEX MATCH "Default application[^\n]*" gio_default "${gio}")
    check("gio_default MATCHES \"${expected_opener}\""
          "${label}: GIO's default for HTML is not ${expected_opener}: ${gio}")
    execute_process(COMMAND ${desktop} xdg-mime query default text/html
                    OUTPUT_VARIABLE xdg ERROR_VARIABLE xdg OUTPUT_STRIP_TRAILING_WHITESPACE)
    check("xdg MATCHES \"^${expected_opener}$\"" "${label}: xdg-mime's default for HTML is ${xdg}")
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

if(MODE MATCHES "prefix|uninstall")
    # Installing never makes Tagsmith the default opener of HTML pages: it would convert a
    # page that the user double-clicks. It is started on a page by choosing it.
    file(STRINGS "${mime_cache}" html_line REGEX "^text/html=")
    check("NOT html_line MATCHES \"${entry_name}\"" "mimeinfo.cache lists ${entry_name} for HTML")
    check_default_opener("user install" "${share}" "${system_share}")
    check_default_opener("system install" "${root}/empty" "${share}:${system_share}")
    find_program(icon_cache_tool gtk-update-icon-cache NO_CACHE)
    if(icon_sizes AND icon_cache_tool)
        check("EXISTS \"${tree}/${DATADIR}/icons/hicolor/icon-theme.cache\""
              "the icon cache was not refreshed")
    endif()
else()
    check("NOT EXISTS \"${mime_cache}\"" "a staged install wrote the target's mimeinfo.cache")
    check("output MATCHES \"update-desktop-database\"" "a staged install gave no hint: ${output}")
    # The icon cache tool refuses a folder without index.theme unless given -t.
    if(icon_sizes)
        check("output MATCHES \"gtk-update-icon-cache -t -f [^\n]*/icons/hicolor\""
              "the hint for the icon cache lacks -t: ${output}")
    endif()
    # The package's files beside the browser's, the lists refreshed as the package's
    # trigger does.
    file(WRITE "${share}/applications/${browser}" "${browser_entry}")
    execute_process(COMMAND ${desktop_database_tool} -q "${share}/applications")
    file(CREATE_LINK /usr/share/mime "${share}/mime" SYMBOLIC)
    check_default_opener("package" "${root}/empty" "${share}")
endif()

if(MODE MATCHES "uninstall")
    file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target uninstall
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    check("result EQUAL 0" "the uninstall target failed (${result}): ${output}")
    foreach(file IN LISTS installed)
        check("NOT EXISTS \"${file}\"" "the uninstall left ${file}")
    endforeach()
    if(MODE STREQUAL "uninstall")
        # Everything the install made goes: files, caches, folders and the prefix itself.
        file(GLOB_RECURSE left_over LIST_DIRECTORIES true "${tree}/*")
        check("left_over STREQUAL \"\" AND NOT EXISTS \"${tree}\""
              "the uninstall left: ${left_over}")
    else()
        # The other entry's cache is refreshed: it lists that entry and no longer ours.
        file(STRINGS "${mime_cache}" html_line REGEX "^text/html=")
        check("html_line MATCHES \"other.desktop\" AND NOT html_line MATCHES \"${entry_name}\""
              "mimeinfo.cache does not list other.desktop alone: ${html_line}")
        file(GLOB_RECURSE left_over LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
        set(kept "${DATADIR}/applications;${DATADIR}/applications/mimeinfo.cache;${DATADIR};${DATADIR}/applications/other.desktop")
        list(SORT left_over)
        list(SORT kept)
        check("left_over STREQUAL kept" "the uninstall left ${left_over}, not ${kept}")
    endif()
endif()

file(REMOVE_RECURSE "${root}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "install (${MODE}):\n  ${text}")
endif()
message(STATUS "install (${MODE}): everything in place")
