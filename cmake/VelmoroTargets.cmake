# velmoro_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest program; each case becomes its own CTest test so ctest -j spreads them.
# Every test runs on Qt's offscreen platform: CI has no display.
function(velmoro_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE velmoro_test_main ${T_LIBS})
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8" TIMEOUT 120)
endfunction()
