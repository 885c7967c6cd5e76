# Reads the product's identity from its header, so that the project's version, the
# desktop entry, the metadata and the package say what the program says:
# sets TAGSMITH_NAME, TAGSMITH_VERSION, TAGSMITH_AUTHOR_NAME, TAGSMITH_AUTHOR_EMAIL,
# TAGSMITH_APP_ID.
set(identity_header ${CMAKE_CURRENT_LIST_DIR}/../src/identity/product_identity.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${identity_header})
foreach(pair IN ITEMS NAME:kName VERSION:kVersion AUTHOR_NAME:kAuthorName
                      AUTHOR_EMAIL:kAuthorEmail APP_ID:kAppId)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 variable)
    list(GET pair 1 constant)
    file(STRINGS ${identity_header} line REGEX "constexpr char ${constant}\\[\\] = \"")
    string(REGEX REPLACE ".*= \"([^\"]*)\".*" "\\1" value "${line}")
    if(value STREQUAL "" OR value STREQUAL line)
        message(FATAL_ERROR "${identity_header} defines no ${constant}")
    endif()
    set(TAGSMITH_${variable} "${value}")
endforeach()
