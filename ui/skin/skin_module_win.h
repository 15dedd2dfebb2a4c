#pragma once
// Where the skin pictures come from: bitmap resources of the program file.
//
// Threads: SetSkinModule runs once at start-up before any picture is
// loaded; the loaders may then be called from any thread.
#include "common/system/win_handles.h"

// The module whose resources hold the pictures. Until it is set, the
// program file itself (GetModuleHandleW(nullptr)) is used.
void SetSkinModule(HINSTANCE instance);
HINSTANCE GetSkinModule();

// A new handle to bitmap resource `id` (LoadBitmapW); empty when the module
// has no such bitmap. Ids of pictures that are not part of the set simply
// yield an empty handle, and a control draws nothing for them.
ScopedBitmap LoadSkinBitmap(int id);

// The picture `id` for handing to controls: loaded on the first request and
// kept until the process ends, so dialogs that are opened again reuse it
// instead of loading one more copy. Null when the module has no such bitmap.
HBITMAP KeptSkinBitmap(int id);
