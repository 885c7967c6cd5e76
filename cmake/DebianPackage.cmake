# The Debian package: cmake --build <build> --target package writes
# tagsmith_<version>_<arch>.deb into the build folder. Its dependencies on libraries come
# from dpkg-shlibdeps; it installs under /usr, where the Debian tools refresh the menus'
# and icons' caches by their own triggers.
set(package_doc ${CMAKE_INSTALL_DATADIR}/doc/tagsmith)
# A native package: its changelog is changelog.gz.
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND gzip -9 -n -c ${changelog} > ${changelog}.gz
                   DEPENDS ${changelog})
add_custom_target(tagsmith_package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}.gz
        DESTINATION ${package_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagsmith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TAGSMITH_AUTHOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${TAGSMITH_AUTHOR_NAME} <${TAGSMITH_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn an HTML page into a Perl CGI script that prints it")
# CPack puts the summary first; these are the lines below it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "${TAGSMITH_NAME} writes, beside an HTML page, a Perl CGI script that prints the"
    "page when a web server runs it. The page is named in a small window (typed,"
    "dropped, chosen in the file dialog or opened from the file manager);"
    "tagsmith-convert does the same from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open is the last way to open the page and the script; the window is laid out for the
# Tahoma-compatible face of fonts-wine (without it, a close sans condensed to its widths).
# GIO (libglib2.0-0) finds the editor and the file manager: loaded when first asked, so no
# linked library tells of it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-wine, libglib2.0-0 (>= 2.74)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, perl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
# CPack dates the package's members and files by SOURCE_DATE_EPOCH: the changelog's date
# unless the caller sets one, so that two packages of one commit are byte for byte the same.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/package_date.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "@TAGSMITH_SOURCE_DATE_EPOCH@")
endif()
]] @ONLY)
include(CPack)
