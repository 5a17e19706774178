# Warnings for our own targets only; third-party headers come in as system includes.
function(rv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# One call per library keeps every library's flags alike.
function(rv_add_library name)
  add_library(${name} STATIC ${ARGN})
  rv_set_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# A GoogleTest executable registered with CTest.
function(rv_add_test name)
  add_executable(${name} ${ARGN})
  rv_set_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
