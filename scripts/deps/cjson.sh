# cJSON for Windows: one static library, included as <cjson/cJSON.h>. Built
# with CJSON_HIDE_SYMBOLS so an executable exports nothing; norvik::cjson
# gives users the same definition.

dep_recipe=1
dep_debian_source=cjson
dep_products=(lib/libcjson.a include/cjson/cJSON.h)

dep_source() { fetch_debian_source cjson; }

dep_build() {
  local triplet=$1 src=$2 work=$3 prefix=$4
  cd "$work"
  "$triplet-gcc-posix" -O2 -std=c89 -DCJSON_HIDE_SYMBOLS -c "$src/cJSON.c" -o cJSON.o
  "$triplet-ar" rcs libcjson.a cJSON.o
  install -D -m 644 libcjson.a "$prefix/lib/libcjson.a"
  install -D -m 644 "$src/cJSON.h" "$prefix/include/cjson/cJSON.h"
}
