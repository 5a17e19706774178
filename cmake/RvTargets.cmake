# What every target gets once all are defined (rv_finish_targets, called at the end of the top
# CMakeLists): batches of source files, test code built for a quick build, and optionally
# precompiled headers.
#
# Batches: a target compiles eight of its files as one translation unit. Most of a file's compile
# time is the toolkit's headers and, in tests, the test framework's templates; a batch parses and
# instantiates them once (measured: a batch of eight view files 25 CPU seconds against 101 apart).
# On in every build, so that two files that clash (the same name in their anonymous namespaces, a
# macro left defined) fail where they are written, not only in CI: what several files of a library
# share lives in a header of its own. The benchmarks stay apart: muparser's string type follows the
# order in which each of them includes the toolkit.
option(RV_UNITY "Compile the source files of each target in batches" ON)
set(RV_UNITY_BATCH 8 CACHE STRING "Source files compiled together in one batch")

# Precompiled headers: with batches they no longer pay (a batch parses the headers once, and
# loading a large header set costs more system time than it saves: 17.6 against 15.7 CPU seconds
# for a batch of eight window-test files), so they are off by default then. Without batches, most
# of a translation unit's compile time goes to parsing the toolkit's and the test framework's
# headers, so each kind of target reuses one header set compiled once per build tree. The sets follow the layering: a library that may not use wxWidgets gets the standard
# library only, a headless library wxBase on top, and only window libraries and window tests see
# the GUI headers; the layering test reads the sources, which still include what they use.
# With a compiler cache a warm cache does better, and a header precompiled in one build tree is no
# use to the cache of another, so they are on by default only without one.
if(RV_UNITY OR (CCACHE_PROGRAM AND NOT "$ENV{CCACHE_DISABLE}"))
  set(_rv_pch_default OFF)
else()
  set(_rv_pch_default ON)
endif()
option(RV_PCH "Precompile the headers of the standard library, wxWidgets and GoogleTest" ${_rv_pch_default})
if(RV_PCH AND CCACHE_PROGRAM)
  # The cache takes a compile that uses a precompiled header only when told that the header's
  # macros and times may be trusted.
  set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

# The tests' own code is built at -O1 in every build type: the libraries under test keep the
# build's optimisation, and the test code, mostly the test framework's templates, compiles in half
# the time.
set(RV_TEST_OPTIMISATION -O1)

set(RV_PCH_STD
  <algorithm> <cmath> <cstdint> <cstring> <cwchar> <functional> <limits> <map> <memory> <sstream> <string>
  <utility> <vector>)
set(RV_PCH_WX_BASE <wx/defs.h> <wx/string.h> <wx/intl.h> <wx/log.h> <wx/filename.h> <wx/utils.h>)
set(RV_PCH_WX_GUI
  <wx/wx.h> <wx/clipbrd.h> <wx/dataobj.h> <wx/dcbuffer.h> <wx/dcmemory.h> <wx/dnd.h> <wx/docview.h>
  <wx/image.h> <wx/xrc/xmlres.h>)
set(RV_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# One target per header set makes the header: an object library of one empty file, built with
# the compile flags of the targets that reuse it (the same link libraries give the same flags).
function(_rv_pch_producer name test)
  set(empty ${PROJECT_BINARY_DIR}/rv_pch_empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// The precompiled headers are made from this empty file.\n")
  endif()
  add_library(${name} OBJECT ${empty})
  rv_set_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(test)
    target_compile_options(${name} PRIVATE ${RV_TEST_OPTIMISATION})
  endif()
endfunction()

# Every C++ target of the directory and the ones below it.
function(_rv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _rv_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library, program, test and benchmark of the tree the header set it may see, and the
# test code its optimisation. Call once, after all targets are defined.
function(rv_finish_targets)
  _rv_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      set(deps "")
      _rv_collect_deps(${target} deps)
      if("GTest::gtest" IN_LIST deps)
        target_compile_options(${target} PRIVATE ${RV_TEST_OPTIMISATION})
      endif()
      get_target_property(dir ${target} SOURCE_DIR)
      if(RV_UNITY AND NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/bench(/|$)")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RV_UNITY_BATCH})
      endif()
    endif()
  endforeach()
  if(RV_PCH)
    _rv_precompile_headers("${targets}")
  endif()
endfunction()

function(_rv_precompile_headers targets)
  _rv_pch_producer(rv_pch_std OFF)
  target_precompile_headers(rv_pch_std PRIVATE ${RV_PCH_STD})
  _rv_pch_producer(rv_pch_wx_base OFF rv_wx_base)
  target_precompile_headers(rv_pch_wx_base PRIVATE ${RV_PCH_STD} ${RV_PCH_WX_BASE})
  _rv_pch_producer(rv_pch_wx_gui OFF rv_wx_gui)
  target_precompile_headers(rv_pch_wx_gui PRIVATE ${RV_PCH_STD} ${RV_PCH_WX_BASE} ${RV_PCH_WX_GUI})
  # The test framework's header set (over 200 MB) is the one that costs batches most; batched
  # tests go without it.
  if(RV_BUILD_TESTS AND NOT RV_UNITY)
    _rv_pch_producer(rv_pch_test_base ON rv_wx_base GTest::gtest GTest::gmock)
    target_precompile_headers(rv_pch_test_base PRIVATE ${RV_PCH_STD} ${RV_PCH_WX_BASE} ${RV_PCH_TEST})
    _rv_pch_producer(rv_pch_test_gui ON rv_wx_gui GTest::gtest GTest::gmock)
    target_precompile_headers(rv_pch_test_gui PRIVATE ${RV_PCH_STD} ${RV_PCH_WX_BASE} ${RV_PCH_WX_GUI} ${RV_PCH_TEST})
  endif()
  set(producers rv_pch_std rv_pch_wx_base rv_pch_wx_gui rv_pch_test_base rv_pch_test_gui)

  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target IN_LIST producers OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # The benchmarks run muparser beside the parser; its string type follows the _UNICODE that
    # the toolkit's headers define, so they include what they use in their own order.
    get_target_property(dir ${target} SOURCE_DIR)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/bench(/|$)")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count EQUAL 0)
      continue()
    endif()
    set(deps "")
    _rv_collect_deps(${target} deps)
    if("GTest::gtest" IN_LIST deps AND "rv_wx_gui" IN_LIST deps)
      set(pch rv_pch_test_gui)
    elseif("GTest::gtest" IN_LIST deps)
      set(pch rv_pch_test_base)
    elseif("rv_wx_gui" IN_LIST deps)
      set(pch rv_pch_wx_gui)
    elseif("rv_wx_base" IN_LIST deps)
      set(pch rv_pch_wx_base)
    else()
      set(pch rv_pch_std)
    endif()
    # The test headers exist only when the tests are built and not batched.
    if(NOT TARGET ${pch})
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endforeach()
endfunction()
