# Configures small projects on cmake/Modules.cmake and checks that module folders cannot go
# missing silently. Run as: cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch> -P module_folders_test.cmake

set(failures 0)

# write_project(NAME TOP_LIST [FOLDER CMAKELISTS]...): a project under WORK_DIR/NAME whose
# src/CMakeLists.txt is TOP_LIST; each FOLDER (under src/) gets CMAKELISTS and one source file.
function(write_project name top)
  set(root ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(${name} LANGUAGES CXX)\n"
       "set(STORMREACH_WERROR OFF)\ninclude(${SOURCE_DIR}/cmake/Modules.cmake)\nadd_subdirectory(src)\n")
  file(WRITE ${root}/src/CMakeLists.txt "${top}\n")
  set(rest ${ARGN})
  while(rest)
    list(POP_FRONT rest folder lists)
    file(WRITE ${root}/src/${folder}/CMakeLists.txt "${lists}\n")
    string(MAKE_C_IDENTIFIER ${folder} id)
    file(WRITE ${root}/src/${folder}/${id}.cpp "int ${id}() { return 0; }\n")
  endwhile()
endfunction()

# expect(NAME OK|FAIL [TEXT]): configures project NAME; FAIL must print TEXT.
function(expect name outcome)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/${name} -B ${WORK_DIR}/${name}/build
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${text}")
  if(outcome STREQUAL "OK" AND NOT result EQUAL 0)
    message(SEND_ERROR "${name}: expected to configure, failed:\n${text}")
    math(EXPR failures "${failures} + 1")
  elseif(outcome STREQUAL "FAIL")
    if(result EQUAL 0)
      message(SEND_ERROR "${name}: expected a configure error, configured")
      math(EXPR failures "${failures} + 1")
    elseif(NOT flat MATCHES "${ARGV2}")
      message(SEND_ERROR "${name}: the error does not say '${ARGV2}':\n${text}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A platform and a game folder of one name live side by side; a game module links the platform one.
write_project(sound_twice
  "sr_subdirectories(platform/audio audio CHECK_UNLISTED . platform)"
  platform/audio "sr_module(audio)"
  audio "sr_module(audio DEPS sr_audio)")
expect(sound_twice OK)

write_project(listed_but_missing
  "sr_subdirectories(platform/engine level CHECK_UNLISTED . platform)"
  platform/engine "sr_module(engine)")
expect(listed_but_missing FAIL "src/level is listed in .*src/CMakeLists.txt but has no CMakeLists.txt")

write_project(present_but_unlisted
  "sr_subdirectories(platform/engine CHECK_UNLISTED . platform)"
  platform/engine "sr_module(engine)"
  mission "sr_module(mission DEPS sr_engine)")
expect(present_but_unlisted FAIL "src/mission has a CMakeLists.txt but .*lists it nowhere")

write_project(dependency_on_nothing
  "sr_subdirectories(platform/engine level CHECK_UNLISTED . platform)"
  platform/engine "sr_module(engine)"
  level "sr_module(level DEPS sr_engine sr_core)")
expect(dependency_on_nothing FAIL "sr_core is named as a dependency but is no module")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
