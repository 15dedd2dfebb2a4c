#pragma once
// Puts a composed frame on a window: the frame's pixels go into a bitmap,
// the page's controls are drawn over them in a memory DC, and the window
// receives the result with one BitBlt.
//
// Threads: the painting thread of the window (the one that took the frame
// from its FrameHandOver); `draw_controls` runs on that thread.
#include <functional>

#include "common/system/win_handles.h"
#include "ui/skin/pixel_image.h"

using DrawOverFrame = std::function<void(HDC memory_dc)>;

// Draws `frame` (top-left at 0, 0, 1:1) and what `draw_controls` adds onto
// `target`. False when a GDI object cannot be made or the frame is empty.
bool ComposeFrame(HDC target, const FrameBuffer& frame, const DrawOverFrame& draw_controls);

// ComposeFrame onto the window's DC, which is taken and released here.
bool PublishFrame(HWND window, const FrameBuffer& frame, const DrawOverFrame& draw_controls);
