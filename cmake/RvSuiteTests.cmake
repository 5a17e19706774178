# Run after a test executable is linked (cmake -P): lists its tests and writes a CTest file that
# registers one test per suite, each running the suite's tests in one process. A window test
# program pays for starting the toolkit once per process (under AddressSanitizer a few seconds),
# which one process per test paid over a thousand times.
# Input: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, TEST_LABELS, TEST_SERIAL, TEST_TIMEOUT,
# TEST_SECONDS_PER_TEST, TEST_SEPARATE_SUITES, TEST_WRAPPER (a program the tests run through, or
# empty).
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()

# The listing gives each suite on a line of its own ("Suite." or "Prefix/Suite/0.  # TypeParam =
# ..."), its tests indented below it.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
# A suite of TEST_SEPARATE_SUITES (comma-separated) is registered test by test instead.
string(REPLACE "," ";" separate "${TEST_SEPARATE_SUITES}")
set(names "")
set(counts "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST separate)
      list(APPEND names "${suite}.*")
      list(APPEND counts 0)
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    if(suite IN_LIST separate)
      list(APPEND names "${suite}.${CMAKE_MATCH_1}")
      list(APPEND counts 1)
    else()
      list(POP_BACK counts count)
      math(EXPR count "${count} + 1")
      list(APPEND counts ${count})
    endif()
  endif()
endforeach()

set(command "\"${TEST_EXECUTABLE}\"")
if(TEST_WRAPPER)
  set(command "\"${TEST_WRAPPER}\" ${command}")
endif()
set(script "")
foreach(name count IN ZIP_LISTS names counts)
  # A hang still ends the run, however many tests the suite holds.
  math(EXPR timeout "${TEST_TIMEOUT} + ${TEST_SECONDS_PER_TEST} * (${count} - 1)")
  # ctest starts the costlier tests first: the larger suites, window tests (about twenty times
  # slower a test) before headless ones, so that none is left running alone at the end.
  if(TEST_LABELS STREQUAL "gui")
    math(EXPR cost "${count} * 20")
  else()
    set(cost ${count})
  endif()
  string(APPEND script
    "add_test([==[${name}]==] ${command} [==[--gtest_filter=${name}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\""
    " LABELS \"${TEST_LABELS}\" RUN_SERIAL ${TEST_SERIAL} TIMEOUT ${timeout} COST ${cost})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
