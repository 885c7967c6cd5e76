# One way to build and register a test program:
#   tagsmith_add_test(NAME <area>.<what> SOURCES ... [LIBS ...] [QT] [TIMEOUT seconds])
# The program is the target <area>_<what>_test. A QtTest program (QT) runs on the offscreen
# platform as one ctest test named <area>.<what>; a GoogleTest program has each of its tests
# registered as <area>.<what>.<Suite>.<Test>, so `ctest -R <area>` picks one area.
function(tagsmith_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "QT" "NAME;TIMEOUT" "SOURCES;LIBS")
    if(NOT arg_NAME MATCHES "^[a-z_]+\\.[a-z_]+$")
        message(FATAL_ERROR "tagsmith_add_test: NAME must read <area>.<what>, not '${arg_NAME}'")
    endif()
    string(REPLACE "." "_" target "${arg_NAME}_test")
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} tagsmith_test_support)
    tagsmith_set_warnings(${target})
    set(properties)
    if(arg_TIMEOUT)
        set(properties TIMEOUT ${arg_TIMEOUT})
    endif()
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        list(APPEND properties FIXTURES_REQUIRED emulator)  # see tests/CMakeLists.txt
    endif()
    if(arg_QT)
        target_link_libraries(${target} PRIVATE tagsmith_test_support_qt Qt6::Test)
        tagsmith_use_qt(${target} TEST)
        add_test(NAME ${arg_NAME} COMMAND ${target})
        set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                    ${properties})
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
        if(properties)
            set(properties PROPERTIES ${properties})
        endif()
        # A program built for another system lists its tests when ctest runs, through the
        # emulator, which the build need not have.
        set(discovery)
        if(CMAKE_CROSSCOMPILING)
            set(discovery DISCOVERY_MODE PRE_TEST)
        endif()
        gtest_discover_tests(${target} TEST_PREFIX "${arg_NAME}." DISCOVERY_TIMEOUT 60
                             ${discovery} ${properties})
    endif()
endfunction()

