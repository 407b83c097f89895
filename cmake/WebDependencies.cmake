# The browser build's libraries, under the same target names as the desktop
# build's (cmake/Dependencies.cmake), so the modules' CMakeLists.txt do not
# change. SDL2, Bullet, FreeType, SQLite and Recast/Detour were built for the
# web by scripts/web-libs into KURAYAMI_WEB_PREFIX; OpenAL and OpenGL ES come
# with Emscripten; the header-only libraries are the system's Debian ones,
# linked under the prefix by the same script.
set(KURAYAMI_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs put the web libraries")
if(NOT KURAYAMI_WEB_PREFIX OR NOT EXISTS "${KURAYAMI_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "KURAYAMI_WEB_PREFIX must name the folder scripts/web-libs printed (got '${KURAYAMI_WEB_PREFIX}')")
endif()
set(_web_inc "${KURAYAMI_WEB_PREFIX}/include")
set(_web_lib "${KURAYAMI_WEB_PREFIX}/lib")

function(kurayami_web_target name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS;DEFINES" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l IN LISTS W_LIBS)
    list(APPEND libs "${_web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${libs};${W_OPTIONS}"
                        INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

kurayami_web_target(SDL2::SDL2 INCLUDES ${_web_inc} ${_web_inc}/SDL2 LIBS SDL2)
kurayami_web_target(OpenAL::OpenAL OPTIONS -lopenal)
kurayami_web_target(Freetype::Freetype INCLUDES ${_web_inc}/freetype2 LIBS freetype)
# No fontconfig on the web: the font is packed into the data file.
kurayami_web_target(Fontconfig::Fontconfig)
kurayami_web_target(SQLite::SQLite3 INCLUDES ${_web_inc} LIBS sqlite3)
kurayami_web_target(PkgConfig::BULLET INCLUDES ${_web_inc}/bullet LIBS BulletDynamics BulletCollision LinearMath)
# WebGL 2 through Emscripten's OpenGL ES 3.0 headers takes libepoxy's place.
kurayami_web_target(PkgConfig::EPOXY OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
kurayami_web_target(PkgConfig::STB INCLUDES ${_web_inc} LIBS stb)
kurayami_web_target(glm::glm INCLUDES ${_web_inc})
kurayami_web_target(nlohmann_json::nlohmann_json INCLUDES ${_web_inc})
kurayami_web_target(CLI11::CLI11 INCLUDES ${_web_inc})
kurayami_web_target(fmt::fmt INCLUDES ${_web_inc} DEFINES FMT_HEADER_ONLY=1)
foreach(lib Recast Detour DetourTileCache DetourCrowd)
  kurayami_web_target(Recast::${lib} INCLUDES ${_web_inc}/recastnavigation LIBS ${lib})
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
