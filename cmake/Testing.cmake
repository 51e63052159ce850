include(GoogleTest)

# tv_add_library(<target> DIR <folder> [DEPS ...])
# One static library per folder; sources are the folder's .cpp files outside tests/.
function(tv_add_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/tests/")
  if(NOT _srcs)
    # A folder whose sources have not landed yet still gives a linkable target.
    set(_srcs "${TV_SOURCE_ROOT}/cmake/empty.cpp")
  endif()
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${TV_SOURCE_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  tv_set_warnings(${target})
endfunction()

# tv_add_test_suite(<exe> DIR <tests folder> DEPS ... [LABEL <label>])
# One GoogleTest executable per library; CTest runs every test in its own process.
function(tv_add_test_suite exe)
  if(NOT TV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR;LABEL" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${exe} ${_srcs})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT _srcs MATCHES "test_main\\.cpp")
    target_link_libraries(${exe} PRIVATE GTest::gtest_main)
  endif()
  tv_set_warnings(${exe})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${exe})
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "TV_SOURCE_ROOT=${TV_SOURCE_ROOT}")
endfunction()
