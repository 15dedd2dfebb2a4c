#pragma once
// The setup window's controller object. This first form shows the product
// name and a one-line status on a plain window and closes on Escape or the
// close command; the skinned pages replace it.
//
// Threads: created, used and destroyed on the window thread only.
#include <string>

#include "common/system/windows_headers.h"

class SetupDlg {
 public:
  SetupDlg() = default;
  SetupDlg(const SetupDlg&) = delete;
  SetupDlg& operator=(const SetupDlg&) = delete;

  // The dialog procedure's handler for every message of dialog 130.
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void OnInitDialog(HWND window);
  void OnPaint(HWND window);

  std::wstring title_;
};
