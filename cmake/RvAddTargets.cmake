# How our targets are added: their warnings, the libraries (recorded for the layering check) and
# the test programs with their CTest registration.

# Warnings for our own targets only; third-party headers come in as system includes.
function(rv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# One call per library keeps every library's flags alike. List every source file and header.
#   rv_add_library(name [HEADLESS] files...)
# HEADLESS: the library must not use wxWidgets' GUI half (checked by the layering test); it may
# link rv_wx_base. Every library is recorded for the layering manifest.
function(rv_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADLESS" "" "")
  add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  rv_set_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES RV_HEADLESS "${arg_HEADLESS}")
  set_property(GLOBAL APPEND PROPERTY RV_LIBRARIES ${name})
endfunction()

# A GoogleTest executable registered with CTest, labelled for `ctest -L`:
#   rv_add_test(name [GUI | APP] files...)
# The main (tests/support/main.cpp) starts the application the flag names: without one it runs on
# wxBase alone and needs no display (label "headless"); with GUI it starts a bare wxApp, with APP
# the program's own application object, and runs under Xvfb (label "gui").
function(rv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;APP" "" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  rv_set_warnings(${name})
  if(arg_APP)
    target_link_libraries(${name} PRIVATE rv_test_main_app)
    set(label gui)
  elseif(arg_GUI)
    target_link_libraries(${name} PRIVATE rv_test_main_gui)
    set(label gui)
  else()
    target_link_libraries(${name} PRIVATE rv_test_main_headless)
    set(label headless)
  endif()
  rv_register_tests(${name} ${label})
endfunction()

# Registers the tests of a GoogleTest executable with CTest, labelled LABEL; SERIAL ones need the
# keyboard focus or the pointer of the whole display: with RV_TEST_PER_SUITE each of their suites
# runs on a virtual X server of its own (tests/support/owndisplay.sh), otherwise they run alone:
#   rv_register_tests(target LABEL [SERIAL])
# With RV_TEST_PER_SUITE (./test.sh) each suite is one CTest test, its tests run in one process;
# otherwise each test is one, so that `ctest -R Suite.Test` picks a single test. The suites named in
# the target's property RV_SEPARATE_SUITES keep one process per test: their tests still rely on a
# program just started.
option(RV_TEST_PER_SUITE "Register one CTest test per GoogleTest suite instead of one per test" OFF)
set(RV_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/RvSuiteTests.cmake)
set(RV_OWN_DISPLAY_SCRIPT ${PROJECT_SOURCE_DIR}/tests/support/owndisplay.sh)
function(rv_register_tests target label)
  cmake_parse_arguments(PARSE_ARGV 2 arg "SERIAL" "" "")
  if(arg_SERIAL)
    set(serial TRUE)
  else()
    set(serial FALSE)
  endif()
  if(NOT RV_TEST_PER_SUITE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} RUN_SERIAL ${serial})
    return()
  endif()
  # A suite that needs the whole display gets a virtual X server of its own instead of running
  # alone, so it runs beside the others.
  set(wrapper "")
  if(serial)
    set(wrapper ${RV_OWN_DISPLAY_SCRIPT})
    set(serial FALSE)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${base}.cmake
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${base}.cmake -D TEST_LABELS=${label}
      -D TEST_SERIAL=${serial} -D TEST_TIMEOUT=300 -D TEST_SECONDS_PER_TEST=30 -D "TEST_WRAPPER=${wrapper}"
      -D "TEST_SEPARATE_SUITES=$<JOIN:$<TARGET_PROPERTY:${target},RV_SEPARATE_SUITES>,,>" -P ${RV_SUITE_TESTS_SCRIPT}
    VERBATIM)
  file(WRITE ${base}_include.cmake
    "if(EXISTS \"${base}.cmake\")\n  include(\"${base}.cmake\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
