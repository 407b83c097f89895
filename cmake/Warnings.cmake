# kurayami_warnings(target): the warning set every target of ours builds with.
function(kurayami_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT EMSCRIPTEN)
    # The fuzz build: clang's name for the same shadowing check.
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local
                           # GCC 12 reports false overlaps in inlined std::string code at -O3.
                           -Wno-restrict)
  endif()
  if(KURAYAMI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kurayami_module(name SOURCES... DEPS...): a static library kurayami_<name>
# with src/ as its include root.
function(kurayami_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(kurayami_${name} STATIC ${M_SOURCES})
  target_include_directories(kurayami_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kurayami_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  target_compile_definitions(kurayami_${name} PRIVATE KURAYAMI_CONTENT_DIR="${KURAYAMI_CONTENT_DIR}")
  kurayami_warnings(kurayami_${name})
endfunction()

# kurayami_test(name SOURCES... DEPS... [LABEL l]): a GoogleTest binary registered with
# ctest under label l (default "unit"; the sanitizer build runs the "unit" ones).
function(kurayami_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} kurayami_testutil GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KURAYAMI_CONTENT_DIR="${KURAYAMI_CONTENT_DIR}"
                             KURAYAMI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  kurayami_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

# kurayami_game_module(name SOURCES... DEPS...): a game subsystem's library,
# kurayami_game_<name>, built on the platform modules it names.
function(kurayami_game_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(kurayami_game_${name} STATIC ${M_SOURCES})
  target_include_directories(kurayami_game_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kurayami_game_${name} PUBLIC kurayami_core ${M_DEPS})
  kurayami_warnings(kurayami_game_${name})
endfunction()
