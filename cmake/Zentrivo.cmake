# Helpers shared by every directory's CMakeLists.txt.

# zv_tests(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per library; each test case becomes one CTest test, run as
# a process of its own. Every test process runs headless (SDL's dummy drivers, Qt's
# offscreen platform) with a home of its own under tests/home/<name>/ in the build
# tree, its own network (or loopback) and ports, whether CTest starts it or a
# developer does (cmake/TestEnvironment.cpp).
function(zv_tests name)
  if(NOT ZV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE ZV_TEST_PROGRAM_HOME="${PROJECT_BINARY_DIR}/tests/home/${name}"
                                             ZV_TEST_TIMEOUT=${ZV_TEST_TIMEOUT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ZV_TEST_TIMEOUT} LABELS ${name})
endfunction()

# zv_library(<name> [LIBS <targets...>] [TEST_LIBS <targets...>])
# The library of the current directory: every .cpp beside this CMakeLists.txt,
# with its tests from tests/*.cpp as the program <name>_tests.
function(zv_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS" ${ARGN})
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
    zv_tests(${name}_tests SOURCES ${tests} LIBS ${name} ${ARG_TEST_LIBS})
  endif()
endfunction()

# zv_fuzz(<name> SOURCES <files...> LIBS <targets...> [SEED_SOURCES <files...>])
# A libFuzzer target fuzz/<name> (fuzz preset only). SEED_SOURCES make the
# program fuzz/seed/<name>, which writes seed inputs into the folder it is given.
function(zv_fuzz name)
  if(NOT ZV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEED_SOURCES" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES
    OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  if(ARG_SEED_SOURCES)
    add_executable(fuzz_seed_${name} ${ARG_SEED_SOURCES})
    target_link_libraries(fuzz_seed_${name} PRIVATE ${ARG_LIBS})
    set_target_properties(fuzz_seed_${name} PROPERTIES
      OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz/seed)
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

# zv_check_include_order(<directories...>)
# The directories are libraries from the bottom up. A library's files may include
# only from itself and the libraries before it; its tests (when built) also from
# the libraries their test program links. Configure fails on any other include.
function(zv_check_include_order)
  set(dirs ${ARGN})
  foreach(dir IN LISTS dirs)
    set(base ${PROJECT_SOURCE_DIR}/${dir})
    if(NOT EXISTS ${base}/CMakeLists.txt)
      continue()
    endif()
    list(FIND dirs ${dir} own)
    file(GLOB sources ${base}/*.h ${base}/*.cpp ${base}/*.c)
    _zv_check_includes("${dirs}" ${own} "" ${sources})
    file(GLOB tests ${base}/tests/*.h ${base}/tests/*.cpp)
    if(tests AND ZV_TESTS)
      _zv_test_library_indexes("${dirs}" ${base} linked)
      _zv_check_includes("${dirs}" ${own} "${linked}" ${tests})
    endif()
  endforeach()
endfunction()

# The index in dirs of the library that holds path (a file or a directory of the
# tree), or -1.
function(_zv_library_index dirs path out)
  set(best -1)
  set(bestLength 0)
  foreach(dir IN LISTS dirs)
    string(LENGTH "${dir}" length)
    if((path STREQUAL dir OR path MATCHES "^${dir}/") AND length GREATER bestLength)
      list(FIND dirs ${dir} best)
      set(bestLength ${length})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The library indexes of what the test programs of the directory base link.
function(_zv_test_library_indexes dirs base out)
  set(indexes)
  get_property(targets DIRECTORY ${base} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(NOT target MATCHES "_tests$")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
      if(TARGET ${lib})
        get_target_property(source ${lib} SOURCE_DIR)
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        _zv_library_index("${dirs}" "${source}" index)
        list(APPEND indexes ${index})
      endif()
    endforeach()
  endforeach()
  set(${out} ${indexes} PARENT_SCOPE)
endfunction()

function(_zv_check_includes dirs own allowed)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      _zv_library_index("${dirs}" "${header}" index)
      if(index GREATER own AND NOT index IN_LIST allowed)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
        list(GET dirs ${index} above)
        message(FATAL_ERROR "${name} includes ${header}, from ${above}, a library above its own")
      endif()
    endforeach()
  endforeach()
endfunction()
