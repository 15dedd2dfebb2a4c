# Defaults every target of ours gets, and the test registration helper.
include_guard(GLOBAL)

# norvik_defaults(<target>): language level, warnings as errors, Windows
# definitions, sanitizers, static Windows executables.
function(norvik_defaults target)
  get_target_property(type ${target} TYPE)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(WIN32)
    target_compile_definitions(${target} PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
                               _WIN32_WINNT=0x0601 WINVER=0x0601)
    if(type STREQUAL "EXECUTABLE")
      # One self-contained file: no libstdc++/libgcc/winpthread DLL beside it.
      target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                          $<$<CONFIG:Release,MinSizeRel>:-s>)
    endif()
  elseif(NORVIK_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=${NORVIK_SANITIZE} -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=${NORVIK_SANITIZE})
  endif()
endfunction()

# norvik_platform_sources(<out-var> <base>...): appends <base>_win.cpp on
# Windows and <base>_posix.cpp elsewhere; logic files never carry #ifdef _WIN32.
function(norvik_platform_sources out)
  set(list ${${out}})
  foreach(base ${ARGN})
    if(WIN32)
      list(APPEND list ${base}_win.cpp)
    else()
      list(APPEND list ${base}_posix.cpp)
    endif()
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# norvik_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [RUN_SERIAL] [OWN_PREFIX])
# Host: every case is its own ctest test. Windows: one ctest test per
# executable, run through the wine64 emulator (discovering cases would start
# wine once more per executable); OWN_PREFIX runs it in a private copy of the
# wine prefix on a private X server, for suites that use the mouse or the
# screen and would otherwise have to run alone.
function(norvik_add_gtest name)
  cmake_parse_arguments(T "RUN_SERIAL;OWN_PREFIX" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  norvik_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_property(GLOBAL APPEND PROPERTY NORVIK_GTEST_TARGETS ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(labels ${NORVIK_TEST_LABEL} ${T_LABELS})
  if(WIN32 AND T_OWN_PREFIX)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-exec --own-prefix $<TARGET_FILE:${name}>)
  elseif(WIN32)
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(WIN32)
    # A program that crashes under wine can still end with exit code 0, so
    # the verdict comes from GoogleTest's own summary.
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
      FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
    if(T_RUN_SERIAL)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  else()
    set(props LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
    if(T_RUN_SERIAL)
      list(APPEND props RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()

# norvik_share_gtest_header(): called once every test target exists. Parsing
# the GoogleTest header is a good part of what each test source costs to
# compile, so the header is compiled once into a precompiled header and reused
# by every test target that compiles with the same options and the same
# definitions from the libraries it links (7-Zip's, for one, change what the
# C library headers declare). A test target's own definitions name things of
# ours that the header never reads. GCC refuses a precompiled header made
# under other definitions that the header reads; CMake compiles with
# -Winvalid-pch, so with -Werror a wrong reuse stops the build instead of
# quietly parsing the header again.
#
# Host builds only: after loading a precompiled header, mingw-w64's GCC 12
# no longer treats code inlined from its own system headers as such and
# reports -Warray-bounds in <wchar.h>'s wmemcpy, which the same source
# compiled without the header passes cleanly.
function(norvik_share_gtest_header)
  if(WIN32)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY NORVIK_GTEST_TARGETS)
  foreach(target ${targets})
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(flags ${target} COMPILE_OPTIONS)
    if(NOT flags)
      set(flags "")
    endif()
    set(seen "")
    _norvik_interface_flags("${libs}" seen flags)
    list(REMOVE_DUPLICATES flags)
    list(SORT flags)
    string(SHA1 key "${flags}")
    if(DEFINED donor_${key})
      target_precompile_headers(${target} REUSE_FROM ${donor_${key}})
    else()
      set(donor_${key} ${target})
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>")
    endif()
  endforeach()
endfunction()

# _norvik_interface_flags(<libs> <seen-var> <flags-var>): appends the
# interface definitions and compile options of <libs> and of everything they
# link, each library once.
function(_norvik_interface_flags libs seen_var flags_var)
  set(seen ${${seen_var}})
  set(flags ${${flags_var}})
  foreach(lib ${libs})
    # A private dependency of a static library ($<LINK_ONLY:...>) adds
    # nothing to its users' compile lines, nor does a system library's name.
    if(NOT TARGET "${lib}")
      continue()
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    foreach(prop INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(values ${lib} ${prop})
      if(values)
        list(APPEND flags ${values})
      endif()
    endforeach()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      _norvik_interface_flags("${deps}" seen flags)
    endif()
  endforeach()
  set(${seen_var} ${seen} PARENT_SCOPE)
  set(${flags_var} ${flags} PARENT_SCOPE)
endfunction()
