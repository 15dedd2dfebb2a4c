#pragma once
// The one way <windows.h> enters our code: lean, without min/max macros, and
// only in wide-character (UNICODE) builds. Only _win.cpp files and the
// Windows shell include this header.
#ifndef UNICODE
#error "Windows code of this project is built with UNICODE defined"
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
