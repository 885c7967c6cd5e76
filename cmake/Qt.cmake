# Settings of every target built on Qt, set in one place: moc runs by itself, and product
# code names the encoding of every text that it turns into a QString.
function(tagsmith_use_qt target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "TEST" "" "")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    if(NOT arg_TEST)
        target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII)
    endif()
endfunction()
