// 7-Zip's Windows code asks for the module it lives in (g_hInstance, defined
// by the console's entry file, which we leave out). It is linked into the
// program itself, whose handle GetModuleHandle(nullptr) gives: null says so.
#include "7zip/CPP/Common/MyWindows.h"

HINSTANCE g_hInstance = nullptr;
