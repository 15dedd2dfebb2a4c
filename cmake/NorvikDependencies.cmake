# Imported targets with one name on every target:
#   norvik::boost   Boost headers (PropertyTree, Format, Date_Time gregorian)
#   norvik::curl    libcurl (OpenSSL on the host, Schannel and static on Windows)
#   norvik::cjson   cJSON, included as <cjson/cJSON.h>
#   norvik::zlib    zlib
#   norvik::minizip minizip, included as <minizip/zip.h>
#   norvik::sevenzip 7-Zip's front end and 7z coders as a library (built by
#                   scripts/bootstrap for every target, the host included),
#                   included as <7zip/CPP/...>
#   GTest::gtest, GTest::gtest_main, GTest::gmock (with NORVIK_BUILD_TESTS)
include_guard(GLOBAL)
include(GoogleTest)

add_library(norvik::boost INTERFACE IMPORTED GLOBAL)
if(WIN32)
  # Only Boost itself goes on a cross compiler's include path, never all of
  # /usr/include (whose C library headers would shadow mingw's).
  set(boost_dir ${CMAKE_BINARY_DIR}/boost-include)
  file(MAKE_DIRECTORY ${boost_dir})
  if(NOT EXISTS ${boost_dir}/boost)
    file(CREATE_LINK /usr/include/boost ${boost_dir}/boost SYMBOLIC)
  endif()
  target_include_directories(norvik::boost SYSTEM INTERFACE ${boost_dir})
else()
  find_package(Boost 1.74 REQUIRED)
  target_link_libraries(norvik::boost INTERFACE Boost::headers)
endif()
target_compile_definitions(norvik::boost INTERFACE BOOST_ALL_NO_LIB)

# Only the test suites use it; a build without them (win32) needs none.
if(NORVIK_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

if(WIN32)
  if(NOT EXISTS ${NORVIK_DEPS_PREFIX}/lib/libcurl.a)
    message(FATAL_ERROR "Windows dependencies missing in ${NORVIK_DEPS_PREFIX}; run scripts/bootstrap")
  endif()
  add_library(norvik::curl STATIC IMPORTED GLOBAL)
  set_target_properties(norvik::curl PROPERTIES
    IMPORTED_LOCATION ${NORVIK_DEPS_PREFIX}/lib/libcurl.a
    INTERFACE_INCLUDE_DIRECTORIES ${NORVIK_DEPS_PREFIX}/include
    INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
    INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;bcrypt;secur32;iphlpapi")

  # Built with CJSON_HIDE_SYMBOLS: without it the header marks every function
  # dllexport, and each executable would export cJSON's API.
  add_library(norvik::cjson STATIC IMPORTED GLOBAL)
  set_target_properties(norvik::cjson PROPERTIES
    IMPORTED_LOCATION ${NORVIK_DEPS_PREFIX}/lib/libcjson.a
    INTERFACE_INCLUDE_DIRECTORIES ${NORVIK_DEPS_PREFIX}/include
    INTERFACE_COMPILE_DEFINITIONS CJSON_HIDE_SYMBOLS)

  add_library(norvik::zlib STATIC IMPORTED GLOBAL)
  set_target_properties(norvik::zlib PROPERTIES
    IMPORTED_LOCATION /usr/${NORVIK_MINGW_TRIPLET}/lib/libz.a
    INTERFACE_INCLUDE_DIRECTORIES /usr/${NORVIK_MINGW_TRIPLET}/include)

  add_library(norvik::minizip STATIC IMPORTED GLOBAL)
  set_target_properties(norvik::minizip PROPERTIES
    IMPORTED_LOCATION ${NORVIK_DEPS_PREFIX}/lib/libminizip.a
    INTERFACE_INCLUDE_DIRECTORIES ${NORVIK_DEPS_PREFIX}/include
    INTERFACE_LINK_LIBRARIES norvik::zlib)
else()
  find_package(CURL REQUIRED)
  add_library(norvik::curl INTERFACE IMPORTED GLOBAL)
  target_link_libraries(norvik::curl INTERFACE CURL::libcurl)

  find_library(CJSON_LIBRARY cjson REQUIRED)
  add_library(norvik::cjson UNKNOWN IMPORTED GLOBAL)
  set_target_properties(norvik::cjson PROPERTIES IMPORTED_LOCATION ${CJSON_LIBRARY})

  find_package(ZLIB REQUIRED)
  add_library(norvik::zlib INTERFACE IMPORTED GLOBAL)
  target_link_libraries(norvik::zlib INTERFACE ZLIB::ZLIB)

  find_library(MINIZIP_LIBRARY minizip REQUIRED)
  add_library(norvik::minizip UNKNOWN IMPORTED GLOBAL)
  set_target_properties(norvik::minizip PROPERTIES
    IMPORTED_LOCATION ${MINIZIP_LIBRARY}
    INTERFACE_LINK_LIBRARIES norvik::zlib)
endif()

# 7-Zip has no Debian development package, so the host's copy comes from the
# dependency cache as the Windows ones do. Its headers lay out structs by
# these definitions; a user must compile with the same ones as the library.
if(WIN32)
  set(NORVIK_SEVENZIP_PREFIX ${NORVIK_DEPS_PREFIX})
  set(sevenzip_system_libs oleaut32 ole32 uuid advapi32 user32)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/NorvikCache.cmake)
  set(NORVIK_SEVENZIP_PREFIX ${NORVIK_CACHE}/deps/host)
  set(sevenzip_system_libs pthread dl)
endif()
if(NOT EXISTS ${NORVIK_SEVENZIP_PREFIX}/lib/lib7zip.a)
  message(FATAL_ERROR "7-Zip missing in ${NORVIK_SEVENZIP_PREFIX}; run scripts/bootstrap")
endif()
add_library(norvik::sevenzip STATIC IMPORTED GLOBAL)
set_target_properties(norvik::sevenzip PROPERTIES
  IMPORTED_LOCATION ${NORVIK_SEVENZIP_PREFIX}/lib/lib7zip.a
  INTERFACE_INCLUDE_DIRECTORIES ${NORVIK_SEVENZIP_PREFIX}/include
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${NORVIK_SEVENZIP_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS "_REENTRANT;_FILE_OFFSET_BITS=64;_LARGEFILE_SOURCE"
  INTERFACE_LINK_LIBRARIES "${sevenzip_system_libs}")
