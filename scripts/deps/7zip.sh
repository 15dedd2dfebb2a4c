# 7-Zip, from Debian's 7zip source package, as one static library (lib7zip.a)
# holding what the 7z format needs in-process: the command-line parser and
# extract/update code of the console front end (UI/Common), the 7z handler,
# the LZMA, LZMA2, PPMd, BCJ, BCJ2, ARM-family, Delta and Copy coders,
# 7zAES with AES and SHA-256, and CRC. The console's own entry point and the
# parts that talk to a terminal (UI/Console) stay out: archive/ replaces them.
# The headers of the whole tree keep their layout under include/7zip, so a
# source of ours includes <7zip/CPP/7zip/UI/Common/Extract.h>. Built for the
# Windows triplets and for the host (which has no development package of it).

dep_recipe=3
dep_debian_source=7zip
dep_products=(lib/lib7zip.a include/7zip/CPP/7zip/UI/Common/Extract.h)

# Paths under the source tree; the multi-threaded coders stay in (LZMA2
# decodes its blocks on several threads). Programs link the library whole
# (the handler and coders register themselves from static initialisers), so
# every file here must link without the console: the benchmark's system
# report (SystemInfo.cpp) stays out.
SEVENZIP_SOURCES=(
  C/7zCrc.c C/7zCrcOpt.c C/7zStream.c C/Aes.c C/AesOpt.c C/Alloc.c C/Bcj2.c
  C/Bcj2Enc.c C/Bra.c C/Bra86.c C/BraIA64.c C/CpuArch.c C/Delta.c C/LzFind.c
  C/LzFindMt.c C/LzFindOpt.c C/Lzma2Dec.c C/Lzma2DecMt.c C/Lzma2Enc.c
  C/LzmaDec.c C/LzmaEnc.c C/MtCoder.c C/MtDec.c C/Ppmd7.c C/Ppmd7Dec.c
  C/Ppmd7Enc.c C/Sha256.c C/Sha256Opt.c C/SwapBytes.c C/Threads.c
  CPP/7zip/Archive/7z/7zCompressionMode.cpp CPP/7zip/Archive/7z/7zDecode.cpp
  CPP/7zip/Archive/7z/7zEncode.cpp CPP/7zip/Archive/7z/7zExtract.cpp
  CPP/7zip/Archive/7z/7zFolderInStream.cpp CPP/7zip/Archive/7z/7zHandler.cpp
  CPP/7zip/Archive/7z/7zHandlerOut.cpp CPP/7zip/Archive/7z/7zHeader.cpp
  CPP/7zip/Archive/7z/7zIn.cpp CPP/7zip/Archive/7z/7zOut.cpp
  CPP/7zip/Archive/7z/7zProperties.cpp CPP/7zip/Archive/7z/7zRegister.cpp
  CPP/7zip/Archive/7z/7zSpecStream.cpp CPP/7zip/Archive/7z/7zUpdate.cpp
  CPP/7zip/Archive/Common/CoderMixer2.cpp CPP/7zip/Archive/Common/DummyOutStream.cpp
  CPP/7zip/Archive/Common/HandlerOut.cpp CPP/7zip/Archive/Common/InStreamWithCRC.cpp
  CPP/7zip/Archive/Common/ItemNameUtils.cpp CPP/7zip/Archive/Common/MultiStream.cpp
  CPP/7zip/Archive/Common/OutStreamWithCRC.cpp CPP/7zip/Archive/Common/ParseProperties.cpp
  CPP/7zip/Common/CWrappers.cpp CPP/7zip/Common/CreateCoder.cpp
  CPP/7zip/Common/FilePathAutoRename.cpp CPP/7zip/Common/FileStreams.cpp
  CPP/7zip/Common/FilterCoder.cpp CPP/7zip/Common/InBuffer.cpp
  CPP/7zip/Common/InOutTempBuffer.cpp CPP/7zip/Common/LimitedStreams.cpp
  CPP/7zip/Common/MethodId.cpp CPP/7zip/Common/MethodProps.cpp
  CPP/7zip/Common/MultiOutStream.cpp CPP/7zip/Common/OffsetStream.cpp
  CPP/7zip/Common/OutBuffer.cpp CPP/7zip/Common/ProgressUtils.cpp
  CPP/7zip/Common/PropId.cpp CPP/7zip/Common/StreamBinder.cpp
  CPP/7zip/Common/StreamObjects.cpp CPP/7zip/Common/StreamUtils.cpp
  CPP/7zip/Common/UniqBlocks.cpp CPP/7zip/Common/VirtThread.cpp
  CPP/7zip/Compress/Bcj2Coder.cpp CPP/7zip/Compress/Bcj2Register.cpp
  CPP/7zip/Compress/BcjCoder.cpp CPP/7zip/Compress/BcjRegister.cpp
  CPP/7zip/Compress/BranchMisc.cpp CPP/7zip/Compress/BranchRegister.cpp
  CPP/7zip/Compress/ByteSwap.cpp CPP/7zip/Compress/CopyCoder.cpp
  CPP/7zip/Compress/CopyRegister.cpp CPP/7zip/Compress/DeltaFilter.cpp
  CPP/7zip/Compress/Lzma2Decoder.cpp CPP/7zip/Compress/Lzma2Encoder.cpp
  CPP/7zip/Compress/Lzma2Register.cpp CPP/7zip/Compress/LzmaDecoder.cpp
  CPP/7zip/Compress/LzmaEncoder.cpp CPP/7zip/Compress/LzmaRegister.cpp
  CPP/7zip/Compress/PpmdDecoder.cpp CPP/7zip/Compress/PpmdEncoder.cpp
  CPP/7zip/Compress/PpmdRegister.cpp
  CPP/7zip/Crypto/7zAes.cpp CPP/7zip/Crypto/7zAesRegister.cpp
  CPP/7zip/Crypto/MyAes.cpp CPP/7zip/Crypto/MyAesReg.cpp CPP/7zip/Crypto/RandGen.cpp
  CPP/7zip/UI/Common/ArchiveCommandLine.cpp CPP/7zip/UI/Common/ArchiveExtractCallback.cpp
  CPP/7zip/UI/Common/ArchiveOpenCallback.cpp CPP/7zip/UI/Common/DefaultName.cpp
  CPP/7zip/UI/Common/EnumDirItems.cpp CPP/7zip/UI/Common/Extract.cpp
  CPP/7zip/UI/Common/ExtractingFilePath.cpp CPP/7zip/UI/Common/HashCalc.cpp
  CPP/7zip/UI/Common/LoadCodecs.cpp CPP/7zip/UI/Common/OpenArchive.cpp
  CPP/7zip/UI/Common/PropIDUtils.cpp CPP/7zip/UI/Common/SetProperties.cpp
  CPP/7zip/UI/Common/SortUtils.cpp CPP/7zip/UI/Common/TempFiles.cpp
  CPP/7zip/UI/Common/Update.cpp CPP/7zip/UI/Common/UpdateAction.cpp
  CPP/7zip/UI/Common/UpdateCallback.cpp CPP/7zip/UI/Common/UpdatePair.cpp
  CPP/7zip/UI/Common/UpdateProduce.cpp
  CPP/Common/CRC.cpp CPP/Common/CommandLineParser.cpp CPP/Common/CrcReg.cpp
  CPP/Common/DynLimBuf.cpp CPP/Common/IntToString.cpp CPP/Common/ListFileUtils.cpp
  CPP/Common/LzFindPrepare.cpp CPP/Common/MyString.cpp CPP/Common/MyVector.cpp
  CPP/Common/NewHandler.cpp CPP/Common/Sha256Prepare.cpp CPP/Common/Sha256Reg.cpp
  CPP/Common/StdInStream.cpp CPP/Common/StdOutStream.cpp CPP/Common/StringConvert.cpp
  CPP/Common/StringToInt.cpp CPP/Common/UTFConvert.cpp CPP/Common/Wildcard.cpp
  CPP/Windows/ErrorMsg.cpp CPP/Windows/FileDir.cpp CPP/Windows/FileFind.cpp
  CPP/Windows/FileIO.cpp CPP/Windows/FileLink.cpp CPP/Windows/FileName.cpp
  CPP/Windows/PropVariant.cpp CPP/Windows/PropVariantConv.cpp CPP/Windows/System.cpp
  CPP/Windows/TimeUtils.cpp
)
# Only one of the two systems needs these.
SEVENZIP_WINDOWS_SOURCES=(
  C/DllSecur.c CPP/Windows/DLL.cpp CPP/Windows/FileSystem.cpp
  CPP/Windows/MemoryLock.cpp CPP/Windows/Registry.cpp
)
SEVENZIP_POSIX_SOURCES=(CPP/Common/MyWindows.cpp)

dep_source() { fetch_debian_source 7zip; }

# Compiles every source into <work>/obj (several at once; a flat object name
# per path, since the tree repeats base names) and archives them. Every C++
# file starts with 7-Zip's common header, which on Windows is <windows.h>:
# parsed once into a precompiled header it costs a fraction of a second per
# file instead of two.
dep_build() {
  local triplet=$1 src=$2 work=$3 prefix=$4 cc cxx ar sources
  local pic=""
  if [ "$triplet" = host ]; then
    cc=gcc cxx=g++ ar=ar
    pic=-fPIC  # Debian links position-independent executables
    sources=("${SEVENZIP_SOURCES[@]}" "${SEVENZIP_POSIX_SOURCES[@]}")
  else
    cc="$triplet-gcc-posix" cxx="$triplet-g++-posix" ar="$triplet-ar"
    sources=("${SEVENZIP_SOURCES[@]}" "${SEVENZIP_WINDOWS_SOURCES[@]}")
  fi
  mkdir -p "$work/obj" "$work/pch"
  # The flags the console's own makefile uses (7zip_gcc.mak), less its -Werror.
  local flags="-O2 -DNDEBUG -D_REENTRANT -D_FILE_OFFSET_BITS=64 -D_LARGEFILE_SOURCE -w $pic"
  printf '#include "%s/CPP/Common/Common.h"\n' "$src" >"$work/pch/sevenzip.h"
  $cxx -std=c++17 $flags -x c++-header "$work/pch/sevenzip.h" -o "$work/pch/sevenzip.h.gch"
  local cxx_flags="-std=c++17 -include $work/pch/sevenzip.h"
  printf '%s\n' "${sources[@]}" |
    CC=$cc CXX="$cxx $cxx_flags" FLAGS=$flags SRC=$src OBJ=$work/obj xargs -P "$NORVIK_JOBS" -I{} sh -ec '
      f={}; o="$OBJ/$(printf %s "$f" | tr / _).o"
      case "$f" in *.c) c=$CC ;; *) c=$CXX ;; esac
      $c $FLAGS -c "$SRC/$f" -o "$o"'
  rm -f "$work/lib7zip.a"
  "$ar" rcs "$work/lib7zip.a" "$work"/obj/*.o
  install -D -m 644 "$work/lib7zip.a" "$prefix/lib/lib7zip.a"
  rm -rf "$prefix/include/7zip"
  (cd "$src" && find C CPP -name '*.h' -print0 | xargs -0 -I{} install -D -m 644 {} "$prefix/include/7zip/{}")
}
