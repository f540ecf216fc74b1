# Helpers that keep each folder's CMakeLists.txt to a line or two.

set(SR_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SR_WARNINGS -Wshadow=local)
  # GCC 12 at -O2 reports overlapping memcpy inside std::string's operator+ where there is none
  # (its bug 105329), in our code and in the tests alike.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND SR_WARNINGS -Wno-restrict)
  endif()
endif()
if(STORMREACH_WERROR)
  list(APPEND SR_WARNINGS -Werror)
endif()

# Modules are static libraries whose component types register themselves from static
# initialisers. So that no registration can be left behind, a module is only ever linked whole:
# sr_NAME is an interface target standing for the archive sr_NAME_archive linked with
# $<LINK_LIBRARY:WHOLE_ARCHIVE>, and whatever links sr_NAME (another module, a test, the game)
# gets every object of the archive. The archive target is the one to give compile definitions.
#
# Platform folders (src/platform/NAME) make sr_NAME; game folders (src/NAME) make sr_game_NAME,
# so that a game folder may share a name with a platform one (src/audio and src/platform/audio).
#
# sr_module(NAME [DEPS targets...] [PRIVATE_DEPS targets...]): the module of this folder's .cpp
# files. DEPS are the modules and libraries its headers need (they reach its users);
# PRIVATE_DEPS the libraries only its sources use (linked, but their headers reach no one).
function(sr_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/platform/" platform_at)
  if(platform_at EQUAL 0)
    set(target sr_${name})
  else()
    set(target sr_game_${name})
  endif()
  if(TARGET ${target})
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: a second module named ${target}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SR_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY SR_MODULE_DEPS ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} INTERFACE)
  if(NOT sources)
    # A header-only module.
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  add_library(${target}_archive STATIC ${sources})
  target_include_directories(${target}_archive PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target}_archive PRIVATE ${SR_WARNINGS})
  target_link_libraries(${target}_archive PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_archive>")
endfunction()

# Every module dependency named by sr_module, sr_test, sr_bench or sr_fuzz must be a target by the
# end of configuration: a misspelt or renamed module (sr_audio for sr_game_audio) would otherwise
# reach the linker as -lsr_audio or, worse, as nothing at all.
function(sr_check_module_deps)
  get_property(deps GLOBAL PROPERTY SR_MODULE_DEPS)
  list(REMOVE_DUPLICATES deps)
  foreach(dep ${deps})
    if(dep MATCHES "^sr_" AND NOT TARGET ${dep})
      get_property(modules GLOBAL PROPERTY SR_MODULES)
      list(JOIN modules " " known)
      message(FATAL_ERROR "${dep} is named as a dependency but is no module (modules: ${known})")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sr_check_module_deps)

# sr_test(NAME [DEPS targets...]): one GoogleTest executable from the .cpp files of this folder,
# registered with CTest. Tests run from the source tree so they can read data/ and tests' files.
function(sr_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SR_MODULE_DEPS ${ARG_DEPS})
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
  set_property(GLOBAL APPEND PROPERTY SR_MODULE_DEPS ${ARG_DEPS})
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
  set_property(GLOBAL APPEND PROPERTY SR_MODULE_DEPS ${ARG_DEPS})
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

# sr_subdirectories(DIRS...): adds each listed subfolder. A listed folder without a
# CMakeLists.txt is a configure error (a module that is not built is not silently dropped), and
# so is a subfolder holding a CMakeLists.txt that no list names, when CHECK_UNLISTED is given
# with the folders (relative to this one) whose subfolders the lists must cover. SKIPPED folders
# are listed (they must exist) but not added: parts this build leaves out.
function(sr_subdirectories)
  cmake_parse_arguments(ARG "" "" "CHECK_UNLISTED;SKIPPED" ${ARGN})
  foreach(dir ${ARG_UNPARSED_ARGUMENTS} ${ARG_SKIPPED})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "${where} is listed in ${CMAKE_CURRENT_LIST_FILE} but has no CMakeLists.txt")
    endif()
  endforeach()
  foreach(dir ${ARG_UNPARSED_ARGUMENTS})
    add_subdirectory(${dir})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY SR_LISTED_DIRS ${ARG_UNPARSED_ARGUMENTS} ${ARG_SKIPPED})
  foreach(parent ${ARG_CHECK_UNLISTED})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL sr_check_unlisted [[${parent}]])")
  endforeach()
endfunction()

function(sr_check_unlisted parent)
  get_property(listed DIRECTORY PROPERTY SR_LISTED_DIRS)
  if(parent STREQUAL ".")
    set(prefix "")
  else()
    set(prefix "${parent}/")
  endif()
  file(GLOB candidates LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}*)
  foreach(dir ${candidates})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt
       AND NOT dir IN_LIST listed)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has a CMakeLists.txt but "
                          "${CMAKE_CURRENT_LIST_FILE} lists it nowhere")
    endif()
  endforeach()
endfunction()

# sr_link_game(TARGET): links every module into TARGET, so that every component type that data
# may name is there. Call it after the modules are made (src/ is added first).
function(sr_link_game target)
  get_property(modules GLOBAL PROPERTY SR_MODULES)
  target_link_libraries(${target} PRIVATE ${modules})
endfunction()
