/*
 * Runs the skinned message boxes modally and turns their results into answers for the caller. Each
 * call builds a box on the heap, registers it as the live instance of its class, runs the dialog,
 * stops the box's painting and reads the result. Only then is the box destroyed and the class's
 * slot freed, an order both runners share.
 */
#include "ui/dialogs/message_boxes_win.h"

#include <memory>

#include "common/log/ilog.h"
#include "resources/resource_ids.h"
#include "ui/dialogs/skin_message_box_win.h"
#include "ui/skin/skin_module_win.h"
#include "ui/text/localisation.h"

namespace {

std::wstring TitleOrProductName(const std::wstring& title) {
  return title.empty() ? ProcessTextCatalog().ProductName() : title;
}

// Registers the box as its class's live instance, runs it modally and stops
// its paint thread. False when another box of the class is running.
template <typename Box>
bool RunModal(Box* box, HWND owner) {
  // Registration must precede the dialog, because Procedure finds the box through the live
  // instance and answers FALSE without one.
  if (!LiveDialog<Box>::Register(box)) {
    LogPrintf("A message box is already open; the new one is not shown");
    return false;
  }
  // The dialog's own return value is not used; callers read the outcome from the box.
  DialogBoxParamW(GetSkinModule(), MAKEINTRESOURCEW(IDD_MESSAGE_BOX), owner, &LiveDialog<Box>::Procedure, 0);
  // Painting has to end before the caller destroys the box, since the paint thread works on it.
  box->StopPainting();
  return true;
}

int RunSkinMessageBox(HWND owner, MessageIconKind icon, ButtonMode mode, int width, int height,
                      const std::wstring& title, const std::wstring& message, const std::wstring& button1_text,
                      const std::wstring& button2_text) {
  auto box = std::make_unique<SkinMessageBox>(icon);
  box->SetButtonMode(mode);
  box->SetDesignSize(width, height);
  box->SetTexts(TitleOrProductName(title), message, button1_text, button2_text);
  // No Clear on this path: the slot belongs to the box that is already running.
  if (!RunModal(box.get(), owner)) return kCommandNoCommand;
  const int result = box->Result();
  box.reset();
  // Cleared after the box is destroyed, so no second box of the class can register while this one
  // still exists.
  LiveDialog<SkinMessageBox>::Clear();
  return result;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& title, const std::wstring& message,
                   const std::wstring& button_text) {
  return RunSkinMessageBox(owner, MessageIconKind::Warning, ButtonMode::OneCentred, kSkinMessageBoxWidth,
                           kSkinMessageBoxHeight, title, message, button_text, std::wstring());
}

int AskMessageBox(HWND owner, const std::wstring& title, const std::wstring& message,
                  const std::wstring& button1_text, const std::wstring& button2_text) {
  // When no box could be shown, the 1628 from RunSkinMessageBox becomes 1630 here, the same answer
  // as button 2.
  return AskResultFrom(RunSkinMessageBox(owner, MessageIconKind::Warning, ButtonMode::TwoButtons,
                                         kSkinMessageBoxWidth, kSkinMessageBoxHeight, title, message, button1_text,
                                         button2_text));
}

int AskMessageBoxSized(HWND owner, const std::wstring& title, const std::wstring& message,
                       const std::wstring& button1_text, const std::wstring& button2_text, int width, int height) {
  return AskResultFrom(RunSkinMessageBox(owner, MessageIconKind::Question, ButtonMode::TwoButtons, width, height,
                                         title, message, button1_text, button2_text));
}

bool AskUninstall(HWND owner, bool* remove_configuration) {
  auto box = std::make_unique<UninstallMessageBox>();
  box->SetTitle(ProcessTextCatalog().ProductName());
  if (!RunModal(box.get(), owner)) {
    // The output is written on this path too, so the caller never reads an unset value.
    if (remove_configuration != nullptr) *remove_configuration = false;
    return false;
  }
  const bool confirmed = UninstallConfirmedFrom(box->Result());
  // Reports the check box even when the removal was not confirmed, so the return value must be
  // looked at first. Both values are read before the box is destroyed.
  if (remove_configuration != nullptr) *remove_configuration = box->RemoveConfiguration();
  box.reset();
  LiveDialog<UninstallMessageBox>::Clear();
  return confirmed;
}
