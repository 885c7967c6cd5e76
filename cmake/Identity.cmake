# Who Tagsmith is, for every file the build writes from it: the header the programs
# include (src/identity/), the desktop entry, the metadata, the manuals and the package.
# The name and version are the project's own (project() in the top CMakeLists.txt).
set(TAGSMITH_NAME "${PROJECT_NAME}")
set(TAGSMITH_VERSION "${PROJECT_VERSION}")
set(TAGSMITH_AUTHOR_NAME "The Tagsmith Team")
set(TAGSMITH_AUTHOR_EMAIL "team@tagsmith.example")
set(TAGSMITH_LICENSE "MIT")
# The application's id: the desktop entry's and the icon's name without an extension.
set(TAGSMITH_APP_ID "example.tagsmith.Tagsmith")

# The release's date is the changelog's, so that the metadata and the manuals carry it and
# two builds of one commit are byte for byte the same; SOURCE_DATE_EPOCH, as Debian's
# tools set it, takes its place for the manuals.
set(changelog_source ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_source})
file(STRINGS ${changelog_source} signature REGEX "^ -- .*  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*  " "" changelog_date "${signature}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s
                OUTPUT_VARIABLE TAGSMITH_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT TAGSMITH_RELEASE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${changelog_source}: no date in its last line: '${changelog_date}'")
endif()
execute_process(COMMAND date -u -d @${TAGSMITH_RELEASE_EPOCH} +%F
                OUTPUT_VARIABLE TAGSMITH_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(TAGSMITH_SOURCE_DATE_EPOCH "${TAGSMITH_RELEASE_EPOCH}")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TAGSMITH_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
endif()
