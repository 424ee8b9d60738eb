# One static library per layer, built from whatever sources its folder holds, and one
# test executable per layer from the mirrored folder under tests/. A layer whose folder
# holds no sources yet is skipped, so the tree builds at every stage.
#
# A layer may sit inside another layer's folder (the headless model half of a window
# layer, such as src/tools/diff inside src/tools): add it first, and the outer layer
# leaves its sources and tests out, so nothing is compiled twice.

set(TEV_LAYERS "" CACHE INTERNAL "")
set(TEV_LAYER_DIRS "" CACHE INTERNAL "")

# Drops from the list named by `var` the files under any folder already taken by a layer
# (below `root`/<layer dir>, with `prefix` replaced by `root`).
function(tev_drop_nested_layers var root)
  set(files ${${var}})
  foreach(taken IN LISTS TEV_LAYER_DIRS)
    string(REGEX REPLACE "^src/" "" mirrored ${taken})
    list(FILTER files EXCLUDE REGEX "^${root}/${mirrored}/")
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# Sources that a unity build compiles alone: each highlighter's sources and tests name their
# tables and their fountain alike (kParts, kWords, F), as a pattern to read one by the
# other; a file that includes the X11 headers would hand their macros (None, KeyRelease,
# Bool) to every file after it.
function(tev_compile_alone files)
  if(NOT TEV_UNITY)
    return()
  endif()
  foreach(f IN LISTS files)
    if(f MATCHES "/languages/[^/]*\\.cpp$")
      set(alone ON)
    else()
      file(STRINGS ${f} x11 REGEX "^#include <X11/" LIMIT_COUNT 1)
      set(alone ${x11})
    endif()
    if(alone)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(tev_add_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  set(target tev_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  # A program's main() lives in main.cpp and goes into the executable, not the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  tev_drop_nested_layers(sources ${CMAKE_SOURCE_DIR}/src)
  set(impl ${sources})
  list(FILTER impl INCLUDE REGEX "\\.cpp$")
  set(deps "")
  foreach(d IN LISTS L_DEPS)
    if(NOT d MATCHES "^tev_" OR TARGET ${d})
      list(APPEND deps ${d})
    endif()
  endforeach()
  tev_compile_alone("${impl}")
  if(impl)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${deps})
  elseif(sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${deps})
  else()
    return()
  endif()
  set(TEV_LAYERS ${TEV_LAYERS} ${target} CACHE INTERNAL "")

  string(REGEX REPLACE "^src/" "" mirrored ${dir})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${mirrored}/*.cpp)
  tev_drop_nested_layers(tests ${CMAKE_SOURCE_DIR}/tests)
  set(TEV_LAYER_DIRS ${TEV_LAYER_DIRS} ${dir} CACHE INTERNAL "")
  if(tests)
    set(test_target tev_tests_${name})
    tev_compile_alone("${tests}")
    add_executable(${test_target} ${tests})
    target_include_directories(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${test_target} PRIVATE
      TEV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TEV_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    target_link_libraries(${test_target} PRIVATE ${target} tev_test_support GTest::gtest
                          GTest::gmock GTest::gtest_main)
    # The code under test is optimised in its library; the tests themselves compile at -O1,
    # which roughly halves their build time on the 2-core CI machine.
    target_compile_options(${test_target} PRIVATE $<$<CONFIG:Release>:-O1>)
    # Each test program has a runtime folder of its own, so that no editor of a test can hand
    # files to, or take them from, an editor of the user's or of another test program.
    set(runtime ${CMAKE_BINARY_DIR}/test-runtime/${test_target})
    add_test(NAME ${test_target}_runtime COMMAND mkdir -p -m 700 ${runtime})
    set_tests_properties(${test_target}_runtime PROPERTIES FIXTURES_SETUP ${test_target}_runtime)
    set(test_env "QT_QPA_PLATFORM=offscreen;TEV_REGISTRY=${CMAKE_BINARY_DIR}/test-registry.db"
                 "XDG_RUNTIME_DIR=${runtime}")
    if(TEV_TESTS_WHOLE)
      list(APPEND test_env "GTEST_OUTPUT=xml:${TEV_TEST_RESULTS}/${test_target}.xml")
      add_test(NAME ${test_target} COMMAND ${test_target} --gtest_brief=1)
      set_tests_properties(${test_target} PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT 1200
                           FIXTURES_REQUIRED ${test_target}_runtime)
    else()
      gtest_discover_tests(${test_target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${test_env}"
                           FIXTURES_REQUIRED ${test_target}_runtime)
    endif()
  endif()

  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/main.cpp)
    tev_program_name(${name} program)
    add_executable(${program} ${CMAKE_SOURCE_DIR}/${dir}/main.cpp)
    target_link_libraries(${program} PRIVATE ${target})
  endif()
endfunction()

# The executables keep the product's program names.
function(tev_program_name layer out)
  if(layer STREQUAL "shell")
    set(${out} TevEditor2 PARENT_SCOPE)
  elseif(layer STREQUAL "grep")
    set(${out} TevGrep PARENT_SCOPE)
  elseif(layer STREQUAL "launcher")
    set(${out} TevEditor PARENT_SCOPE)
  elseif(layer STREQUAL "uninstaller")
    set(${out} TevUnInstall PARENT_SCOPE)
  else()
    set(${out} tev_${layer} PARENT_SCOPE)
  endif()
endfunction()

# The fakes and helpers that tests share (tests/common): linked into every test executable
# and into nothing else.
function(tev_add_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/common/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/common/*.h)
  add_library(tev_test_support STATIC ${sources})
  target_include_directories(tev_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tev_test_support PUBLIC tev_platform_ui GTest::gtest)
endfunction()
