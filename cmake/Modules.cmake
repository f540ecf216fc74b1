# Helpers that keep each folder's CMakeLists.txt to a line or two.

set(SR_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SR_WARNINGS -Wshadow=local)
endif()
if(STORMREACH_WERROR)
  list(APPEND SR_WARNINGS -Werror)
endif()

# sr_module(NAME [DEPS targets...]): a static library sr_NAME from the .cpp files of this folder.
function(sr_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A header-only module (or one whose sources have not arrived yet).
    add_library(sr_${name} INTERFACE)
    target_include_directories(sr_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(sr_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(sr_${name} STATIC ${sources})
  target_include_directories(sr_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(sr_${name} PRIVATE ${SR_WARNINGS})
  target_link_libraries(sr_${name} PUBLIC ${ARG_DEPS})
endfunction()

# sr_test(NAME [DEPS targets...]): one GoogleTest executable from the .cpp files of this folder,
# registered with CTest. Tests run from the source tree so they can read data/ and tests' files.
function(sr_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sr_testing GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SR_SOURCE_DIR=${PROJECT_SOURCE_DIR};SR_BINARY_DIR=${PROJECT_BINARY_DIR};STORMREACH_LOG_CONSOLE=off")
endfunction()

# sr_bench(NAME SOURCE [DEPS targets...]): one Google Benchmark program.
function(sr_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${SR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# sr_fuzz(NAME SOURCE [DEPS targets...]): one libFuzzer target.
function(sr_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    return()
  endif()
  add_executable(${name} ${source})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
  target_compile_options(${name} PRIVATE ${SR_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# Adds every listed subfolder that exists, so that folders can arrive one at a time.
function(sr_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# sr_link_game(TARGET): links every game and platform module into TARGET whole, so that
# component types registered only by static initialisers (and named only in data) are present.
function(sr_link_game target)
  set(modules engine physics nav anim audio ui input render timeline tween fps touch ads analytics
              core level ai mission player menus feedback sound services desktop)
  foreach(module ${modules})
    if(TARGET sr_${module})
      get_target_property(kind sr_${module} TYPE)
      target_link_libraries(${target} PRIVATE sr_${module})
      if(kind STREQUAL "STATIC_LIBRARY")
        # One option per module: CMake folds repeated identical options into one.
        target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:sr_${module}>,--no-whole-archive")
      endif()
    endif()
  endforeach()
endfunction()
