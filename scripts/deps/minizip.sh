# minizip for Windows, from contrib/minizip of Debian's zlib source, over the
# zlib of libz-mingw-w64-dev (/usr/<triplet>). Included as <minizip/zip.h>.

dep_recipe=1
dep_debian_source=zlib
dep_products=(lib/libminizip.a include/minizip/zip.h)

dep_source() {
  local tree
  tree=$(fetch_debian_source zlib)
  printf '%s\n' "$tree/contrib/minizip"
}

dep_build() {
  local triplet=$1 src=$2 work=$3 prefix=$4 f
  cd "$work"
  for f in ioapi iowin32 mztools unzip zip; do
    "$triplet-gcc-posix" -O2 -c "$src/$f.c" -o "$f.o"
  done
  "$triplet-ar" rcs libminizip.a ioapi.o iowin32.o mztools.o unzip.o zip.o
  install -D -m 644 libminizip.a "$prefix/lib/libminizip.a"
  for f in crypt.h ioapi.h iowin32.h mztools.h unzip.h zip.h; do
    install -D -m 644 "$src/$f" "$prefix/include/minizip/$f"
  done
}
