#pragma once
// CommonDlg: the base of every skinned dialog. It turns a borderless dialog
// template into a skinned window: sizes the window from its design size for
// the display and centres it, dispatches the dialog messages to overridable
// operations, lets the user drag the window by any point that is not a
// control, and captures the mouse while a control is pressed. Subclasses
// add their controls, route the mouse to them (OnMessage) and compose their
// frames (OnPaint).
//
// LiveDialog<Dialog> holds each dialog class's single live instance and the
// static dialog procedure its template runs with: a second dialog of the
// same class cannot run while one is registered.
//
// Threads: every operation runs on the thread that owns the dialog window,
// except what a subclass documents otherwise (the message boxes compose
// frames from a paint thread too). The window handle is set in
// OnInitDialog, before any other thread is started by the dialog.
#include <atomic>
#include <cstdint>

#include "common/system/windows_headers.h"

// Bits of CloseFlags.
constexpr uint32_t kCloseOnCancel = 1;  // IDCANCEL ends the dialog
constexpr uint32_t kCloseOnOk = 2;      // IDOK ends the dialog

class CommonDlg {
 public:
  CommonDlg() = default;
  virtual ~CommonDlg() = default;
  CommonDlg(const CommonDlg&) = delete;
  CommonDlg& operator=(const CommonDlg&) = delete;

  // Stores the window, sizes and centres it; 1.
  virtual int OnInitDialog(HWND window);
  // The dispatcher every message of the dialog goes through.
  virtual int DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Called first for every message; its answer is what most messages
  // return. 0 here.
  virtual int OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Commands other than the closing IDOK / IDCANCEL. 0 here.
  virtual int OnCommand(WPARAM wparam, LPARAM lparam);
  // Kept for the layout of the operations; nothing calls it.
  virtual int Reserved(int first, int second);
  virtual void OnPaint();
  virtual void OnCreate();
  // LOGPIXELSX of the window's DC.
  virtual int GetDpi();
  // value * GetDpi() / 96.
  virtual int Scale(int value);
  virtual void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

  HWND GetWindow() const { return window_; }
  bool HasFixedSize() const { return fixed_size_; }
  int DesignWidth() const { return width_; }
  int DesignHeight() const { return height_; }
  uint32_t CloseFlags() const { return close_flags_; }

 protected:
  // Subclasses call these from their constructors.
  void SetFixedSize(int width, int height);
  void SetCloseFlags(uint32_t flags) { close_flags_ = flags; }

 private:
  HWND window_ = nullptr;
  bool fixed_size_ = false;
  int width_ = 0;
  int height_ = 0;
  uint32_t close_flags_ = kCloseOnCancel | kCloseOnOk;
};

template <typename Dialog>
class LiveDialog {
 public:
  static Dialog* Get() { return instance_.load(); }

  // False when another dialog of the class is live (it keeps running).
  static bool Register(Dialog* dialog) {
    Dialog* none = nullptr;
    return instance_.compare_exchange_strong(none, dialog);
  }
  static void Clear() { instance_.store(nullptr); }

  // The procedure registered with the dialog template: forwards to the live
  // instance, FALSE while none is registered.
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Dialog* dialog = instance_.load();
    if (dialog == nullptr) return FALSE;
    return dialog->DialogProc(window, message, wparam, lparam);
  }

 private:
  static inline std::atomic<Dialog*> instance_{nullptr};
};
