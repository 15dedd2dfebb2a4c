/*
 * Builds the contents of two dialogs and turns their commands into results. OnInitDialog makes the
 * fonts, asks the layout code for rectangles, creates and dresses the controls, and ends with
 * FinishInitialisation, which starts the painting. Later OnCommand has the command id translated
 * into an action; a closing action stores the result and sends WM_CLOSE to the box's own window.
 * Texts, title and button mode are read during OnInitDialog, so they must be set before the dialog
 * runs.
 */
#include "ui/dialogs/skin_message_box_win.h"

#include <memory>

#include "ui/skin/skin_module_win.h"
#include "ui/text/localisation.h"

namespace {

// "Microsoft YaHei": its CJK glyphs suit every language of the tables;
// where it is missing the font mapper picks the closest face.
constexpr wchar_t kMessageFontFace[] = L"\u5FAE\u8F6F\u96C5\u9ED1";
constexpr wchar_t kUninstallFontFace[] = L"ArialMT";
constexpr int kUninstallPictureNormal = 302;
constexpr int kUninstallPictureHover = 303;
constexpr int kUninstallPicturePressed = 304;
constexpr int kUninstallPictureDisabled = 305;

std::unique_ptr<ButtonCtrlEx> MakeButton(HWND owner, const SkinRect& rect) {
  return std::make_unique<ButtonCtrlEx>(owner, rect.left, rect.top, rect.right, rect.bottom);
}
std::unique_ptr<StaticCtrl> MakeStatic(HWND owner, const SkinRect& rect) {
  return std::make_unique<StaticCtrl>(owner, rect.left, rect.top, rect.right, rect.bottom);
}

void SetWhiteText(CommonCtrl* control) {
  control->SetStateTextColors(kWhiteText, kWhiteText, kWhiteText, kWhiteText);
}

// A `disabled` of 0 means that there is no such picture: the control gets nullptr and number 0 is
// not looked up.
void SetPictures(CommonCtrl* control, int normal, int hover, int pressed, int disabled) {
  control->SetStateBitmaps(KeptSkinBitmap(normal), KeptSkinBitmap(hover), KeptSkinBitmap(pressed),
                           disabled != 0 ? KeptSkinBitmap(disabled) : nullptr);
  control->SetDrawBitmap(1);
}

// The title bar's close button, the same in both boxes.
ButtonCtrlEx* Configure(ButtonCtrlEx* close, HFONT font) {
  close->SetId(kCommandClose);
  SetPictures(close, kPictureCloseNormal, kPictureCloseHover, kPictureClosePressed, 0);
  SetWhiteText(close);
  close->SetFont(font);
  return close;
}

StaticCtrl* ConfigureTitle(StaticCtrl* title, const std::wstring& text, HFONT font) {
  title->SetTextColor(kWhiteText);
  title->SetTextFormat(kFormatLeftLine);
  title->SetText(text);
  title->SetFont(font);
  return title;
}

// Compares addresses only and reads nothing through `box`, so the paint thread can ask before each
// frame without touching the box's members.
bool IsLiveSkinMessageBox(const SkinMessageBox* box) { return LiveDialog<SkinMessageBox>::Get() == box; }
bool IsLiveUninstallBox(const UninstallMessageBox* box) { return LiveDialog<UninstallMessageBox>::Get() == box; }

}  // namespace

// The lambda captures `this` before the derived members exist. That works because only PaintLoop
// calls it, and its thread starts at the end of OnInitDialog.
SkinMessageBox::SkinMessageBox(MessageIconKind icon)
    : SkinBoxBase(kSkinMessageBoxWidth, kSkinMessageBoxHeight, &SkinMessageBoxBackground,
                  [this] { return IsLiveSkinMessageBox(this); }),
      icon_kind_(icon) {}

// Joins the paint thread while the derived part still exists. The base destructor calls
// StopPainting again, finds no joinable thread and returns.
SkinMessageBox::~SkinMessageBox() { StopPainting(); }

void SkinMessageBox::SetTexts(const std::wstring& title, const std::wstring& message,
                              const std::wstring& button1_text, const std::wstring& button2_text) {
  title_ = title;
  message_ = message;
  button1_text_ = button1_text;
  button2_text_ = button2_text;
}

int SkinMessageBox::OnInitDialog(HWND window) {
  CommonDlg::OnInitDialog(window);
  // One font serves all controls of this box. They receive the bare handle, while the box keeps
  // the owner of it.
  const HFONT font = KeepFont(MakeSkinFont(window, 14, kMessageFontFace, FW_NORMAL));
  const SkinMessageBoxLayout layout =
      LayoutSkinMessageBox(DesignWidth(), DesignHeight(), icon_kind_, button_mode_);

  // Passive controls enter the draw list at once and interactive ones only in
  // FinishInitialisation. The creation order therefore matters within each kind, but not between
  // the close button and the icon below.
  title_static_ = ConfigureTitle(AddPassive(MakeStatic(window, layout.title)), title_, font);
  close_button_ = Configure(AddInteractive(MakeButton(window, layout.close)), font);

  icon_static_ = AddPassive(MakeStatic(window, layout.icon));
  const int icon_picture = icon_kind_ == MessageIconKind::Warning ? kPictureWarningIcon : kPictureQuestionIcon;
  icon_static_->SetStateBitmaps(KeptSkinBitmap(icon_picture), nullptr, nullptr, nullptr);
  icon_static_->SetDrawBitmap(1);
  icon_static_->SetFont(font);

  message_static_ = AddPassive(MakeStatic(window, layout.message));
  message_static_->SetTextColor(kMessageTextColour);
  message_static_->SetTextFormat(kFormatMessage);
  message_static_->SetText(message_);
  message_static_->SetFont(font);

  button1_ = AddInteractive(MakeButton(window, layout.button1));
  button2_ = AddInteractive(MakeButton(window, layout.button2));
  const std::wstring* texts[] = {&button1_text_, &button2_text_};
  ButtonCtrlEx* buttons[] = {button1_, button2_};
  for (int i = 0; i < 2; ++i) {
    buttons[i]->SetId(i == 0 ? kCommandButton1 : kCommandButton2);
    SetPictures(buttons[i], kPictureButtonNormal, kPictureButtonHover, kPictureButtonPressed, 0);
    SetWhiteText(buttons[i]);
    buttons[i]->SetText(*texts[i]);
    buttons[i]->SetFont(font);
  }
  // The second button is created in either button mode and only hidden when the layout does not
  // want it. So button2_ is never null after this method, and the button stays in both lists.
  button2_->SetVisible(layout.button2_visible);

  // Nothing may be added after this call, since the paint thread is then already walking the list.
  FinishInitialisation();
  return 1;
}

int SkinMessageBox::OnCommand(WPARAM wparam, LPARAM lparam) {
  const BoxCommandAction action = SkinMessageBoxCommand(LOWORD(wparam));
  // Ids without a closing action go to the base class and leave result_ at its initial value.
  if (action.kind != BoxCommandAction::Kind::Close) return CommonDlg::OnCommand(wparam, lparam);
  // Stored before the message is sent: SendMessageW returns only after WM_CLOSE has been handled,
  // so the result is in place while the box closes.
  result_ = action.result;
  SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
  return 1;
}

UninstallMessageBox::UninstallMessageBox()
    : SkinBoxBase(kUninstallBoxWidth, kUninstallBoxHeight, &UninstallBoxBackground,
                  [this] { return IsLiveUninstallBox(this); }) {}

UninstallMessageBox::~UninstallMessageBox() { StopPainting(); }

int UninstallMessageBox::OnInitDialog(HWND window) {
  CommonDlg::OnInitDialog(window);
  const HFONT bold = KeepFont(MakeSkinFont(window, 16, kUninstallFontFace, FW_BOLD));
  const HFONT regular = KeepFont(MakeSkinFont(window, 14, kUninstallFontFace, FW_NORMAL));
  const UninstallBoxLayout layout = LayoutUninstallBox();

  title_static_ = ConfigureTitle(AddPassive(MakeStatic(window, layout.title)), title_, bold);
  close_button_ = Configure(AddInteractive(MakeButton(window, layout.close)), bold);

  question_static_ = AddPassive(MakeStatic(window, layout.question));
  question_static_->SetTextColor(kMessageTextColour);
  question_static_->SetTextFormat(kFormatMessage);
  question_static_->SetText(GetString(text_key::kConfirmRemoveProduct));
  question_static_->SetFont(bold);

  const SkinRect& box = layout.check_box;
  check_box_ = AddInteractive(std::make_unique<CheckButtonCtrlEx>(window, box.left, box.top, box.right, box.bottom));
  check_box_->SetId(kCommandCheckBox);
  SetPictures(check_box_, 157, 158, 159, 0);
  // The two sets share pictures: 159 is the pressed face while unchecked and comes first in the
  // checked set, 157 is the normal unchecked face and comes third here. Whoever replaces a picture
  // in one set has to look at the other.
  check_box_->SetCheckedBitmaps(KeptSkinBitmap(159), KeptSkinBitmap(160), KeptSkinBitmap(157), nullptr);
  // The picture ends at column 14 and the text starts at 24, so they do not touch. The third value
  // of the text rectangle is derived from the control's width and follows a change of the layout.
  check_box_->SetPictureRect(0, 3, 14, 14);
  check_box_->SetTextRect(24, 2, box.Width() - 25, 30);
  check_box_->SetTextFormat(kFormatWrapped);
  check_box_->SetText(GetString(text_key::kRemoveConfiguration));
  check_box_->SetStateTextColors(kCheckTextColour, kCheckTextColour, kCheckTextColour, kCheckTextColour);
  // Starts unchecked, so the configuration is marked for removal only if the user ticks the box.
  check_box_->SetChecked(0);
  check_box_->SetFont(regular);

  // The dedicated faces 302-305 are not part of the artwork; white captions
  // on the grey body would be unreadable, so the message box's button faces
  // stand in for them.
  const bool own_faces = KeptSkinBitmap(kUninstallPictureNormal) != nullptr;
  // Each row holds the address of a member, so that the loop can fill in cancel_button_ and
  // remove_button_ while it dresses both alike. Cancel carries kCommandButton2 and Remove
  // kCommandButton1, the reverse of their order in the table.
  const struct {
    ButtonCtrlEx** button;
    SkinRect rect;
    int id;
    TextKey text;
  } buttons[] = {{&cancel_button_, layout.cancel, kCommandButton2, text_key::kCancel},
                 {&remove_button_, layout.remove, kCommandButton1, text_key::kRemove}};
  for (const auto& spec : buttons) {
    ButtonCtrlEx* button = AddInteractive(MakeButton(window, spec.rect));
    button->SetId(spec.id);
    if (own_faces) {
      SetPictures(button, kUninstallPictureNormal, kUninstallPictureHover, kUninstallPicturePressed,
                  kUninstallPictureDisabled);
    } else {
      SetPictures(button, kPictureButtonNormal, kPictureButtonHover, kPictureButtonPressed, 0);
    }
    SetWhiteText(button);
    button->SetText(GetString(spec.text));
    button->SetFont(regular);
    *spec.button = button;
  }

  FinishInitialisation();
  return 1;
}

int UninstallMessageBox::OnCommand(WPARAM wparam, LPARAM lparam) {
  const BoxCommandAction action = UninstallBoxCommand(LOWORD(wparam));
  switch (action.kind) {
    case BoxCommandAction::Kind::Close:
      result_ = action.result;
      SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
      return 1;
    case BoxCommandAction::Kind::ToggleCheck:
      // The check state changes here, in answer to the command. The box stays open and result_ is
      // untouched; RemoveConfiguration reads the state from the control itself.
      check_box_->SetChecked(check_box_->IsChecked() != 0 ? 0 : 1);
      return 1;
    case BoxCommandAction::Kind::NotMine:
      // Leaves the switch for the base class call below, which handles the commands this box does
      // not claim.
      break;
  }
  return CommonDlg::OnCommand(wparam, lparam);
}
