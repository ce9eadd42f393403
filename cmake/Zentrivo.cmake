# Helpers shared by every directory's CMakeLists.txt.

# zv_tests(<name> SOURCES <files...> LIBS <targets...> [CHILD_TESTS <patterns...>])
# One GoogleTest program per library; each test case becomes one CTest test, run as
# a process of its own, named as GoogleTest names it (a parameterised case by the name its
# instantiation gives it, without its value). Every test process runs headless (SDL's dummy drivers, Qt's
# offscreen platform) with a home of its own under tests/home/<name>/ in the build
# tree, its own network (or loopback) and ports, whether CTest starts it or a
# developer does (cmake/TestEnvironment.cpp, which sets it up with POSIX calls).
# CHILD_TESTS names (as --gtest_filter patterns) the cases that only another
# test runs, as a child process of the program: they are left out of CTest.
function(zv_tests name)
  if(NOT ZV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CHILD_TESTS" ${ARGN})
  set(filter "*")
  if(ARG_CHILD_TESTS)
    list(JOIN ARG_CHILD_TESTS ":" children)
    set(filter "*-${children}")
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE ZV_TEST_PROGRAM_HOME="${PROJECT_BINARY_DIR}/tests/home/${name}"
                                             ZV_TEST_TIMEOUT=${ZV_TEST_TIMEOUT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads POSIX::POSIX)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests
                                           ZV_TEST_PROGRAM TRUE)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${filter}"
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${ZV_TEST_TIMEOUT} LABELS ${name})
endfunction()

# zv_library(<name> [LIBS <targets...>] [TEST_LIBS <targets...>] [CHILD_TESTS <patterns...>])
# The library of the current directory: every .cpp beside this CMakeLists.txt,
# with its tests from tests/*.cpp as the program <name>_tests.
function(zv_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS;CHILD_TESTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    zv_tests(${name}_tests SOURCES ${tests} LIBS ${name} ${ARG_TEST_LIBS}
             CHILD_TESTS ${ARG_CHILD_TESTS})
  endif()
endfunction()

# zv_fuzz(<name> SOURCES <files...> LIBS <targets...> [SEED_SOURCES <files...>])
# A libFuzzer target fuzz/<name> (fuzz preset only). SEED_SOURCES make the
# program fuzz/seed/<name>, which writes seed inputs into the folder it is given.
# The target `fuzzers`, which the fuzz build preset builds, holds them all.
if(ZV_FUZZ)
  add_custom_target(fuzzers)
endif()
function(zv_fuzz name)
  if(NOT ZV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEED_SOURCES" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES
    OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz ZV_FUZZ_TARGET TRUE)
  add_dependencies(fuzzers fuzz_${name})
  if(ARG_SEED_SOURCES)
    add_executable(fuzz_seed_${name} ${ARG_SEED_SOURCES})
    target_link_libraries(fuzz_seed_${name} PRIVATE ${ARG_LIBS})
    set_target_properties(fuzz_seed_${name} PROPERTIES
      OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz/seed ZV_FUZZ_TARGET TRUE)
    add_dependencies(fuzzers fuzz_seed_${name})
  endif()
endfunction()

# Adds every immediate subdirectory that has a CMakeLists.txt (bench/, tools/).
# Each builds in <name>.dir, so a program <name> may land beside it.
function(zv_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      get_filename_component(name ${entry} NAME)
      add_subdirectory(${entry} ${CMAKE_CURRENT_BINARY_DIR}/${name}.dir)
    endif()
  endforeach()
endfunction()
