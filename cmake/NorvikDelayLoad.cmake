# Delay-loaded imports for the setup programs.
#
# A program started from the Downloads folder must not load a DLL lying
# beside it. Windows resolves load-time imports before the program's first
# line runs, and it looks in the program's own folder first for every DLL
# that is not a KnownDLL. So those imports are delay-loaded instead: they are
# resolved on first call, after the entry point has restricted the search to
# the system folder (common/system/system_libraries_win.h).
#
# norvik_delay_load(<target> <dll>...) links <target> against delay-import
# libraries of the named system DLLs. Each is made once per build tree from
# the toolchain's own import library (its symbol list becomes a .def file for
# dlltool --output-delaylib) and placed in a folder searched before the
# toolchain's, so every -l<dll> of the target and of the libraries it links
# (libcurl's crypt32, bcrypt, ...) resolves to the delayed form.
include_guard(GLOBAL)

set(NORVIK_DELAY_LOAD_DIR ${CMAKE_BINARY_DIR}/delayload)

# The exports of the toolchain's import library lib<dll>.a, one .def line
# each: functions by name, data as DATA. i686 names carry the leading
# underscore and the stdcall decoration of the C symbol; the .def lists them
# without the underscore and dlltool --kill-at drops the decoration from the
# imported name.
function(_norvik_delay_def dll out_def)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${dll}.a
    OUTPUT_VARIABLE import_lib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${import_lib}" OR NOT EXISTS "${import_lib}")
    message(FATAL_ERROR "no import library for ${dll} in the toolchain")
  endif()
  execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${import_lib}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list ${import_lib}")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(prefix "_")
  else()
    set(prefix "")
  endif()
  string(REGEX MATCHALL "[ \t]I __imp_${prefix}[^\n]+" imports "${symbols}")
  string(REGEX MATCHALL "[ \t]T ${prefix}[^\n]+" code "${symbols}")
  set(lines "LIBRARY ${dll}.dll\nEXPORTS\n")
  foreach(entry ${imports})
    string(REGEX REPLACE "^[ \t]I __imp_${prefix}" "" name "${entry}")
    string(STRIP "${name}" name)
    list(FIND code " T ${prefix}${name}" is_code)
    if(is_code EQUAL -1)
      string(APPEND lines "${name} DATA\n")
    else()
      string(APPEND lines "${name}\n")
    endif()
  endforeach()
  file(WRITE ${out_def} "${lines}")
endfunction()

function(_norvik_delay_library dll)
  set(library ${NORVIK_DELAY_LOAD_DIR}/lib${dll}.a)
  if(EXISTS ${library})
    return()
  endif()
  get_filename_component(bin_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
  find_program(NORVIK_DLLTOOL NAMES ${NORVIK_MINGW_TRIPLET}-dlltool HINTS ${bin_dir} REQUIRED)
  file(MAKE_DIRECTORY ${NORVIK_DELAY_LOAD_DIR}/def)
  set(def ${NORVIK_DELAY_LOAD_DIR}/def/${dll}.def)
  _norvik_delay_def(${dll} ${def})
  set(kill_at "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(kill_at --kill-at)
  endif()
  execute_process(COMMAND ${NORVIK_DLLTOOL} ${kill_at} --input-def ${def} --dllname ${dll}.dll
      --output-delaylib ${library}
    RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    file(REMOVE ${library})
    message(FATAL_ERROR "dlltool could not make the delay-import library of ${dll}: ${errors}")
  endif()
endfunction()

function(norvik_delay_load target)
  foreach(dll ${ARGN})
    _norvik_delay_library(${dll})
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE ${NORVIK_DELAY_LOAD_DIR})
  # Named as well, so that a DLL nothing else links still comes in delayed.
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
