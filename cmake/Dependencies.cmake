# Every library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
# save dump / save build speak JSON through nlohmann-json.
find_package(nlohmann_json 3.11 REQUIRED)
# Designer data is parsed with libyaml, under our DataNode tree.
pkg_check_modules(LIBYAML REQUIRED IMPORTED_TARGET yaml-0.1)
# Music is streamed from Ogg Vorbis files.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

# Debian's Bullet is the single-precision build; its CMake config is unreliable, pkg-config is not.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast::recast INTERFACE IMPORTED)
target_include_directories(recast::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast::recast INTERFACE ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(STORMREACH_DESKTOP)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  # PNG textures and screenshots go through libpng's simplified API; the image tests patch PNG
  # checksums with zlib.
  find_package(PNG REQUIRED)
  find_package(ZLIB REQUIRED)
endif()

if(STORMREACH_TESTS)
  find_package(GTest REQUIRED)
endif()
if(STORMREACH_BENCH)
  find_package(benchmark REQUIRED)
endif()
