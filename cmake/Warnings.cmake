# One place that decides the warnings of every target of ours.
option(TAGSMITH_WERROR "Treat compiler warnings as errors" OFF)

function(tagsmith_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast)
    if(TAGSMITH_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
