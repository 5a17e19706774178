# What every target gets once all are defined (rv_finish_targets, called at the end of the top
# CMakeLists): batches of source files, and test code built for a quick build.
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

# Precompiled headers were tried and dropped: a batch parses the headers once, and loading a large
# header set cost more system time than it saved (17.6 against 15.7 CPU seconds for a batch of
# eight window-test files); a header precompiled in one build tree is no use to the compiler cache
# of another.

# The tests' own code is built at -O1 in every build type: the libraries under test keep the
# build's optimisation, and the test code, mostly the test framework's templates, compiles in half
# the time.
set(RV_TEST_OPTIMISATION -O1)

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

# Gives every library, program and test of the tree its batches, and the test code its
# optimisation. Call once, after all targets are defined.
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
endfunction()
