# libcurl for Windows: static, Schannel TLS (the system trust store), HTTP and
# HTTPS only. Programs link it with CURL_STATICLIB and
# ws2_32 crypt32 bcrypt secur32 iphlpapi (norvik::curl).

dep_recipe=1
dep_debian_source=curl
dep_products=(lib/libcurl.a include/curl/curl.h)


# Debian's tree carries, last in its patch series, the patches that rename the
# library for its GnuTLS and NSS flavours; its own build takes them off and
# regenerates the build system, and so does this.
dep_source() {
  local tree work="$NORVIK_CACHE/work/curl-src"
  tree=$(fetch_debian_source curl)
  rm -rf "$work"
  mkdir -p "$(dirname "$work")"
  cp -a "$tree" "$work"
  run_logged "$NORVIK_CACHE/logs/curl-prepare.log" curl_prepare "$work"
  printf '%s\n' "$work"
}

curl_prepare() {
  cd "$1"
  local p
  for p in 99_nss.patch 90_gnutls.patch; do
    if [ -f "debian/patches/$p" ]; then
      patch -R -p1 --no-backup-if-mismatch <"debian/patches/$p"
    fi
  done
  cp ltmain.sh ltmain.sh.orig
  ./buildconf
  mv -f ltmain.sh.orig ltmain.sh
}

dep_build() {
  local triplet=$1 src=$2 work=$3 prefix=$4
  cd "$work"
  "$src/configure" --host="$triplet" --prefix="$prefix" \
    CC="$triplet-gcc-posix" AR="$triplet-ar" RANLIB="$triplet-ranlib" \
    CPPFLAGS="-D_WIN32_WINNT=0x0601" CFLAGS="-O2" \
    --disable-dependency-tracking --disable-shared --enable-static \
    --with-schannel --without-openssl --without-ca-bundle --without-ca-path \
    --disable-pthreads \
    --without-libpsl --without-brotli --without-zstd --without-nghttp2 \
    --without-libidn2 --without-zlib --without-libssh2 --without-libssh \
    --without-librtmp --without-libgsasl \
    --disable-ldap --disable-ldaps --disable-ftp --disable-file --disable-dict \
    --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smtp \
    --disable-gopher --disable-mqtt --disable-rtsp --disable-smb \
    --disable-ntlm-wb --disable-manual
  make -j"$NORVIK_JOBS" -C lib
  make -C lib install
  make -C include install
  rm -f "$prefix/lib/libcurl.la"
}
