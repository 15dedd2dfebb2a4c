#pragma once
// The two skinned message boxes on dialog template 173.
//
// SkinMessageBox: a title bar with a close button, a warning or question
// icon, a wrapped message and one centred or two right-aligned buttons. Its
// result is the command that ended it (1612, 1626, 1628, 1629, 1630), or
// 1628 when Enter or Escape ended it.
//
// UninstallMessageBox: the confirmation before the product is removed, with
// a check box "remove the configuration too". Its result is 1 for "Remove",
// 0 for "Cancel" and the close button, 1628 when a key ended it.
//
// Threads: as SkinBoxBase. Create, configure and run a box on the thread
// that owns the calling window (ShowMessageBox and the other entry
// functions in message_boxes_win.h do all of it); read the result after the
// dialog ended.
#include <string>

#include "ui/controls/check_button_ctrl_win.h"
#include "ui/controls/static_ctrl_win.h"
#include "ui/dialogs/message_box_layout.h"
#include "ui/dialogs/skin_box_base_win.h"

class SkinMessageBox : public SkinBoxBase {
 public:
  explicit SkinMessageBox(MessageIconKind icon);
  ~SkinMessageBox() override;

  // Before the dialog runs.
  void SetButtonMode(ButtonMode mode) { button_mode_ = mode; }
  void SetDesignSize(int width, int height) { SetFixedSize(width, height); }
  void SetTexts(const std::wstring& title, const std::wstring& message, const std::wstring& button1_text,
                const std::wstring& button2_text);

  int OnInitDialog(HWND window) override;
  int OnCommand(WPARAM wparam, LPARAM lparam) override;

  int Result() const { return result_; }
  MessageIconKind IconKind() const { return icon_kind_; }
  ButtonMode GetButtonMode() const { return button_mode_; }
  ButtonCtrlEx* Button1() const { return button1_; }
  ButtonCtrlEx* Button2() const { return button2_; }
  ButtonCtrlEx* CloseButton() const { return close_button_; }
  StaticCtrl* Icon() const { return icon_static_; }
  StaticCtrl* Message() const { return message_static_; }

 private:
  ButtonMode button_mode_ = ButtonMode::OneCentred;
  int result_ = kCommandNoCommand;
  ButtonCtrlEx* close_button_ = nullptr;
  ButtonCtrlEx* button1_ = nullptr;
  ButtonCtrlEx* button2_ = nullptr;
  StaticCtrl* title_static_ = nullptr;
  StaticCtrl* icon_static_ = nullptr;
  StaticCtrl* message_static_ = nullptr;
  std::wstring title_;
  std::wstring message_;
  std::wstring button1_text_;
  std::wstring button2_text_;
  MessageIconKind icon_kind_;
};

class UninstallMessageBox : public SkinBoxBase {
 public:
  UninstallMessageBox();
  ~UninstallMessageBox() override;

  // Before the dialog runs: the title (the product name).
  void SetTitle(const std::wstring& title) { title_ = title; }

  int OnInitDialog(HWND window) override;
  int OnCommand(WPARAM wparam, LPARAM lparam) override;

  int Result() const { return result_; }
  // Whether the check box ended checked; valid until the box is deleted.
  bool RemoveConfiguration() const { return check_box_ != nullptr && check_box_->IsChecked() != 0; }
  CheckButtonCtrlEx* CheckBox() const { return check_box_; }
  ButtonCtrlEx* RemoveButton() const { return remove_button_; }
  ButtonCtrlEx* CancelButton() const { return cancel_button_; }
  ButtonCtrlEx* CloseButton() const { return close_button_; }

 private:
  int result_ = kCommandNoCommand;
  ButtonCtrlEx* remove_button_ = nullptr;
  ButtonCtrlEx* cancel_button_ = nullptr;
  StaticCtrl* question_static_ = nullptr;
  CheckButtonCtrlEx* check_box_ = nullptr;
  ButtonCtrlEx* close_button_ = nullptr;
  StaticCtrl* title_static_ = nullptr;
  std::wstring title_;
};
