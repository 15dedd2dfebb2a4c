# GoogleTest and GoogleMock for Windows, static, from Debian's googletest
# package (/usr/src/googletest), built with the project's toolchain file so
# find_package(GTest) in the Windows builds finds GTestConfig.cmake.

dep_recipe=1
dep_products=(lib/libgtest.a lib/libgtest_main.a lib/libgmock.a lib/cmake/GTest/GTestConfig.cmake)

# Not a source package: the version is the installed package's.
dep_version() { dpkg-query -W -f='${Version}' googletest; }
dep_source() { printf '%s\n' /usr/src/googletest; }

dep_build() {
  local triplet=$1 src=$2 work=$3 prefix=$4
  cmake -S "$src" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$NORVIK_ROOT/cmake/toolchain-mingw-${triplet%%-*}.cmake" \
    -DNORVIK_CACHE="$NORVIK_CACHE" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
  cmake --build "$work" -j "$NORVIK_JOBS"
  cmake --install "$work"
}
