// Definitions that 7-Zip's library expects from the program holding it and
// that the console's entry file used to provide: its COM interface
// identifiers, each defined exactly once per program (MyInitGuid.h before the
// interface headers). Programs take this object whether or not they call
// 7-Zip, because the library is linked whole; the linker is told to through
// the anchor below (archive/CMakeLists.txt).
#include "7zip/CPP/7zip/UI/Common/StdAfx.h"

#include "7zip/CPP/Common/MyInitGuid.h"

#include "7zip/CPP/7zip/IPassword.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveCommandLine.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveExtractCallback.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "7zip/CPP/7zip/UI/Common/EnumDirItems.h"
#include "7zip/CPP/7zip/UI/Common/Extract.h"
#include "7zip/CPP/7zip/UI/Common/LoadCodecs.h"
#include "7zip/CPP/7zip/UI/Common/Update.h"

extern "C" {
extern const int norvik_sevenzip_glue;
const int norvik_sevenzip_glue = 1;
}
