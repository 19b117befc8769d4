# Every deliverable gathers the sources of its own folders, so adding a class
# is adding its header/source pair.
function(vx_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# vx_test(NAME DIR LIBS... [SHARDS N]) builds one test executable from
# tests/DIR and makes it one CTest entry: its tests run in one process, which
# prints each test's name and result. With SHARDS, its tests are dealt over N
# entries instead (NAME.0 ... NAME.N-1, GoogleTest's sharding), which ctest
# runs side by side: for an executable whose tests take minutes one after
# another. Files the tests write go to per-test folders under VX_TEST_TMP
# (see tests/TestFolder.h), named by process, so shards never share one.
function(vx_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SHARDS" "")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_executable(${name} ${srcs})
  # Test code runs briefly and is compiled often: unoptimised it builds in a
  # third of the time. The libraries under test keep the build's level.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock PkgConfig::HTTPLIB)
  target_compile_definitions(${name} PRIVATE
    VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(environment "VX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(NOT arg_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name})
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
