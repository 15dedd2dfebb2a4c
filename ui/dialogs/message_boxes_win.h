#pragma once
// The program's only way to ask the user: skinned modal boxes on dialog
// template 173, owned by `owner` (which is disabled while a box runs). An
// empty title shows the product name. Results are command ids
// (message_box_layout.h).
//
// Threads: call from the thread that owns `owner` (or any thread with a
// message loop of its own when `owner` is null); each call runs its own
// modal loop and returns after the box's paint thread has ended. Only one
// box of each class can run at a time: a call made while another box of the
// same class runs shows nothing and returns the "no command" answer (1628;
// 1630 for the asking boxes; false for AskUninstall).

#include <string>

#include "common/system/windows_headers.h"

// One centred button, warning icon. 1629 for the button, 1612 for the close
// button, 1628 when Enter or Escape ended the box.
int ShowMessageBox(HWND owner, const std::wstring& title, const std::wstring& message,
                   const std::wstring& button_text);

// Two buttons, warning icon. 1629 when button 1 was clicked, otherwise 1630.
int AskMessageBox(HWND owner, const std::wstring& title, const std::wstring& message,
                  const std::wstring& button1_text, const std::wstring& button2_text);

// As AskMessageBox with the question icon and a design size of width x
// height pixels at 96 dpi.
int AskMessageBoxSized(HWND owner, const std::wstring& title, const std::wstring& message,
                       const std::wstring& button1_text, const std::wstring& button2_text, int width, int height);

// The removal confirmation: true when the user clicked "Remove";
// `remove_configuration` (may be null) receives the check box's state.
bool AskUninstall(HWND owner, bool* remove_configuration);
