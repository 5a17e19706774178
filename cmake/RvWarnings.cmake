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
#   rv_add_test(name [GUI] files...)
# Without GUI it runs on wxBase alone and needs no display (label "headless"); with GUI it starts a
# bare wxApp and runs under Xvfb (label "gui").
function(rv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  rv_set_warnings(${name})
  if(arg_GUI)
    target_link_libraries(${name} PRIVATE rv_test_main_gui)
    set(label gui)
  else()
    target_link_libraries(${name} PRIVATE rv_test_main_headless)
    set(label headless)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()
