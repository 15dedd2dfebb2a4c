// The setup window's controls: created once at initialisation in the order
// of the window's control table, with this window's own picture handles.
#include <array>

#include "app/config/product_config_access.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/earlier_install.h"
#include "app/system/setup_folders.h"
#include "app/window/setup_geometry.h"
#include "app/window/setup_layout.h"
#include "common/text/text_convert.h"
#include "ui/skin/skin_draw_win.h"
#include "ui/skin/skin_module_win.h"
#include "ui/text/localisation.h"
#include "ui/text/text_key.h"

namespace {


constexpr COLORREF kLinkColour = RGB(25, 140, 229);
constexpr COLORREF kOptionTextColour = RGB(119, 119, 119);

template <typename Control>
std::unique_ptr<Control> Make(HWND owner, const SkinRect& rect) {
  return std::make_unique<Control>(owner, rect.left, rect.top, rect.right, rect.bottom);
}

void SetSameTextColour(CommonCtrl* control, COLORREF colour) {
  control->SetStateTextColors(colour, colour, colour, colour);
  control->SetTextColor(colour);
}

// CreateControls and CreateOptionsPanel both compute their rectangles from these widths, so the
// two parts of the window agree on one layout.
LanguageWidths ChosenLanguageWidths() {
  LanguageWidths widths{};
  for (int i = 0; i < kLanguageWidthCount; ++i) widths[static_cast<size_t>(i)] = GetLanguageWidth(i);
  return widths;
}

}  // namespace

// controls_ owns the control, and the returned pointer is good for as long as it stays there. A
// passive control never enters interactive_list_, the list RouteMouse works on, so it gets no
// mouse input.
template <typename Control>
Control* SetupDlg::AddPassive(std::unique_ptr<Control> control) {
  Control* raw = control.get();
  controls_.push_back(std::move(control));
  draw_list_.push_back(raw);
  return raw;
}

// Does not touch draw_list_: CreateControls appends the whole interactive list once at its end. A
// control added after that step would have to be put into draw_list_ separately.
template <typename Control>
Control* SetupDlg::AddInteractive(std::unique_ptr<Control> control) {
  Control* raw = control.get();
  controls_.push_back(std::move(control));
  interactive_list_.push_back(raw);
  return raw;
}

// Loads a picture on its first request and keeps it in pictures_, which owns the handle; callers
// must not delete it. The map has no lock, so pictures needed from another thread are requested
// early in CreateControls, and the later lookup leaves the map unchanged.
HBITMAP SetupDlg::Picture(int id) {
  auto found = pictures_.find(id);
  if (found == pictures_.end()) found = pictures_.emplace(id, LoadSkinBitmap(id)).first;
  return found->second.get();
}

void SetupDlg::SetPictures(CommonCtrl* control, int normal, int hover, int pressed) {
  control->SetStateBitmaps(Picture(normal), Picture(hover), Picture(pressed), nullptr);
  control->SetDrawBitmap(1);
}

// Needs the values OnInitDialog sets beforehand: the language, store_source_, is_x64_build and
// cfg_flag_. InitVersionText has to come afterwards, since it writes to version_label_.
void SetupDlg::CreateControls() {
  const HWND window = GetWindow();
  // The finished page's close and minimise pictures are switched to later,
  // from the install thread.
  for (int id : {148, 149, 150, 151}) Picture(id);
  const SetupControlRects rects = SetupControlRectsFor(ChosenLanguageWidths(), ring_placement_);
  const PageColors page_colours = GetPageColors();

  // Kept apart from the button, whose own rectangle a page can change; ApplyPageLayout passes this
  // one to SetPageDecision.
  initial_install_rect_ = rects.install_button;
  install_button_ = AddInteractive(Make<ButtonColorCtrlEx>(window, rects.install_button));
  install_button_->SetId(setup_command::kInstall);
  install_button_->SetText(GetString(text_key::kClickToInstall));
  install_button_->SetFont(font_button_.get());
  const ButtonColors colours = GetButtonColors();
  install_button_->SetStateTextColors(colours.text[0], colours.text[1], colours.text[2], colours.text[3]);
  install_button_->SetOuterColors(colours.outer_fill[0], colours.outer_fill[1], colours.outer_fill[2],
                                  colours.outer_fill[3]);
  install_button_->SetInnerColors(colours.inner_fill[0], colours.inner_fill[1], colours.inner_fill[2],
                                  colours.inner_fill[3]);
  install_button_->SetInset(2);

  ring_static_ = AddPassive(Make<StaticCtrl>(window, rects.ring_picture));
  ring_static_->SetStateBitmaps(Picture(190), nullptr, nullptr, nullptr);
  ring_static_->SetDrawBitmap(1);

  // Must precede CreateOptionsPanel, which copies install_path_ into the edit field.
  DecideInstallPath();

  countdown_label_ = AddPassive(Make<StaticCtrl>(window, rects.countdown_label));
  countdown_label_->SetFont(font_small_.get());
  countdown_label_->SetStateTextColors(page_colours[0], page_colours[0], page_colours[0], page_colours[0]);
  countdown_label_->SetTextColor(page_colours[2]);
  countdown_label_->SetTextFormat(kFormatCentredLine);
  countdown_label_->SetVisible(options_.AutoInstall() == 0);

  // An automatic install gets no options panel, which is why code that uses these controls on both
  // routes tests them for null.
  if (options_.AutoInstall() == 0) CreateOptionsPanel();

  close_button_ = AddInteractive(Make<ButtonCtrlEx>(window, rects.close));
  close_button_->SetId(setup_command::kClose);
  SetPictures(close_button_, 140, 143, 142);
  minimise_button_ = AddInteractive(Make<ButtonCtrlEx>(window, rects.minimise));
  minimise_button_->SetId(setup_command::kMinimise);
  SetPictures(minimise_button_, 144, 147, 146);

  const bool x64 = install_info_.is_x64_build;
  logo_ = AddPassive(Make<StaticCtrl>(window, rects.logo));
  logo_->SetStateBitmaps(Picture(x64 ? 187 : 138), nullptr, nullptr, nullptr);
  logo_->SetDrawBitmap(1);
  // Occupies the same rectangle as the first logo, so it starts hidden; the page decision then
  // sets the visibility of both.
  second_logo_ = AddPassive(Make<StaticCtrl>(window, rects.logo));
  second_logo_->SetStateBitmaps(Picture(x64 ? 188 : 139), nullptr, nullptr, nullptr);
  second_logo_->SetDrawBitmap(1);
  second_logo_->SetVisible(false);

  version_label_ = AddPassive(Make<StaticCtrl>(window, rects.version_label));
  version_label_->SetFont(font_version_.get());
  SetSameTextColour(version_label_, page_colours[1]);
  version_label_->SetTextFormat(kFormatLeftLine);
  // There is no text yet. InitVersionText shows the label once it has some.
  version_label_->SetVisible(false);

  // Interactive controls follow all passive ones in the list, whatever the order of creation: the
  // install button is made first but comes after both logos.
  draw_list_.insert(draw_list_.end(), interactive_list_.begin(), interactive_list_.end());
  // Comes last because ApplyPageLayout uses the install button, the window buttons and the version
  // label without testing them for null.
  SetPage(kPageOptions);
}

// Everything made here except the custom box and the path field starts hidden, until
// OpenOptionsPanel(true) shows it.
void SetupDlg::CreateOptionsPanel() {
  const HWND window = GetWindow();
  const SetupControlRects rects = SetupControlRectsFor(ChosenLanguageWidths(), ring_placement_);

  custom_box_ = AddInteractive(Make<CheckButtonCtrlEx>(window, rects.custom));
  custom_box_->SetId(setup_command::kCustom);
  SetPictures(custom_box_, 165, 166, 166);
  custom_box_->SetCheckedBitmaps(Picture(167), Picture(168), Picture(168), nullptr);
  // The rectangles are left, top, width and height. The text ends at 119 and the picture starts at
  // 121, a gap of 2; a top of 9 centres the picture's height of 8 in 26.
  custom_box_->SetPictureRect(121, 9, 14, 8);
  custom_box_->SetTextRect(0, 0, 119, 26);
  custom_box_->SetTextFormat(kFormatRightLine);
  custom_box_->SetText(GetString(text_key::kCustom));
  custom_box_->SetFont(font_small_.get());
  custom_box_->SetStateTextColors(RGB(163, 192, 206), RGB(120, 163, 227), RGB(120, 163, 227), RGB(194, 203, 204));

  auto make_option = [&](const SkinRect& rect, int id, TextKey text, bool checked) {
    CheckButtonCtrlEx* box = AddInteractive(Make<CheckButtonCtrlEx>(window, rect));
    box->SetId(id);
    // While pressed, the box shows the picture of the state a click leads to: unchecked goes to
    // 159, the normal checked picture, and checked goes to 157, the normal unchecked one.
    SetPictures(box, 157, 158, 159);
    box->SetCheckedBitmaps(Picture(159), Picture(160), Picture(157), nullptr);
    box->SetPictureRect(0, 3, 14, 14);
    // The picture takes the first 14 units and the text starts at 20, so a box 120 wide leaves 100
    // for text.
    box->SetTextRect(20, 0, rect.Width() - 20, rect.Height());
    box->SetTextFormat(kFormatLeftLine);
    box->SetText(GetString(text));
    box->SetFont(font_small_.get());
    SetSameTextColour(box, kOptionTextColour);
    box->SetChecked(checked ? 1 : 0);
    box->SetVisible(false);
    return box;
  };
  auto make_link = [&](const SkinRect& rect, int id, TextKey text) {
    HyLinkCtrlEx* link = AddInteractive(Make<HyLinkCtrlEx>(window, rect));
    link->SetId(id);
    link->SetText(GetString(text));
    link->SetFont(font_small_.get());
    link->SetHoverFont(font_link_hover_.get());
    link->SetTextFormat(kFormatLeftLine);
    SetSameTextColour(link, kLinkColour);
    link->SetVisible(false);
    return link;
  };

  accept_box_ = make_option(rects.accept, setup_command::kAccept, text_key::kAccept, true);
  licence_link_ = make_link(rects.licence_link, setup_command::kLicence, text_key::kLicenseAgreement);

  const SkinRect& box = rects.path_box;
  // ES_MULTILINE is needed for EM_SETRECT below, which single-line edit fields ignore.
  path_edit_ = CreateWindowExW(0, L"EDIT", install_path_.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE,
                               box.left, box.top, box.Width(), box.Height(), window, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (path_edit_ != nullptr) {
    SendMessageW(path_edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_small_.get()), FALSE);
    RECT text_rect{};
    GetClientRect(path_edit_, &text_rect);
    OffsetRect(&text_rect, 4, 1);
    SendMessageW(path_edit_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text_rect));
    // The field is a real child window, not a drawn control, so OpenOptionsPanel enables and
    // disables it instead of calling SetVisible.
    EnableWindow(path_edit_, FALSE);
  }

  browse_button_ = AddInteractive(Make<ButtonCtrlEx>(window, rects.browse));
  browse_button_->SetId(setup_command::kBrowse);
  SetPictures(browse_button_, 171, 170, 169);
  browse_button_->SetVisible(false);

  // An unknown earlier choice (-1) has every bit set.
  const bool desktop = (cfg_flag_ & 1) != 0;
  // These are the bits OnBtnInstall packs again from the boxes: a value of 2 gives desktop off and
  // join on, 3 gives both.
  const bool join = (cfg_flag_ & 2) != 0;
  desktop_box_ = make_option(rects.desktop_shortcut, setup_command::kDesktop, text_key::kDesktopShortcut, desktop);
  // Starts ticked on each run, since cfg_flag_ holds no bit for it.
  start_after_box_ = make_option(rects.start_after_install, setup_command::kStartAfter, text_key::kStartAfterInstall, true);
  join_box_ = make_option(rects.join, setup_command::kJoin, text_key::kJoin, join);
  experience_link_ = make_link(rects.experience_link, setup_command::kExperience, text_key::kImprovementProgram);
  // OnCommand updates these marks only on a click, so they must start out equal to the boxes.
  marks_.desktop_checked = desktop;
  marks_.join_checked = join;
}

// Picks the folder in a fixed order: the override, then an earlier installation, then the default.
// The override counts only for an automatic install; otherwise it is ignored even when set.
void SetupDlg::DecideInstallPath() {
  if (options_.AutoInstall() != 0 && !options_.InstallPathOverride().empty()) {
    install_path_ = options_.InstallPathOverride();
    return;
  }
  // An empty result means no earlier location was found, and only then does store_source_
  // influence the path.
  const std::string old_location = FindOldInstallLocation();
  install_path_ = old_location.empty() ? GetDefaultInstallPath(store_source_) : AnsiToWide(old_location);
}
