# kvo_add_test(NAME tst_foo SOURCES tst_foo.cpp LIBS kvocore [GUI])
# One executable per feature, run by CTest. Widgets run offscreen; a command
# or menu name the menus do not define stops the test (KVO_STRICT_NAMES,
# exam/base/CommandNames.h).
function(kvo_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
    target_compile_definitions(${T_NAME} PRIVATE
        KVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        KVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;KVO_STRICT_NAMES=1"
        TIMEOUT 300)
endfunction()

# A second run of a test beside a throw-away PostgreSQL cluster
# (scripts/with-postgres.sh; skipped when PostgreSQL is not installed), with
# KVO_TEST_DATABASE=server: the fixtures of tests/common then give server
# databases in place of files.
function(kvo_add_server_run NAME)
    add_test(NAME ${NAME}_postgresql COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-postgres.sh $<TARGET_FILE:${NAME}>)
    set_tests_properties(${NAME}_postgresql PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;KVO_STRICT_NAMES=1;KVO_TEST_DATABASE=server"
        SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
