// The drop shadow window under wine64: it is made layered and click-through
// around its owner, follows the owner's moves, hides while the owner is
// maximised or hidden, defers recomputing for a growing owner to the next
// WM_PAINT and goes with the owner. The shadow of a 622 x 405 window,
// composed over a light desktop the way the system blends it, is kept under
// <build>/artifacts/ui_dialogs/ (Xvfb has no compositor, so a screenshot of
// the screen would show the shadow unblended).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/dialogs/window_capture_win.h"
#include "ui/dialogs/wnd_shadow_win.h"

namespace {

// The macro has to expand to a wide string literal, because it initialises a wchar_t array.
constexpr wchar_t kArtifacts[] = NORVIK_DIALOGS_ARTIFACTS;

// Paints the whole client area white and leaves every other message to the default procedure.
LRESULT CALLBACK WhiteOwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    // BeginPaint validates the update region. Without it the system would keep producing WM_PAINT
    // and the loop in Pump would not run dry.
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Pumps what is queued for this thread (moves, sizes, paints).
void Pump() {
  // PeekMessageW does not block, so the loop ends once the queue is empty. The null window takes
  // messages for the owner and the shadow alike.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Each test keeps its CWndShadow as a local, so that object is destroyed before TearDown destroys
// the owner window.
class ShadowWindowTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. PreparedOnceWithLayeredWindows depends on the
  // shadow class being registered here.
  static void SetUpTestSuite() {
    RegisterShadowClass(GetModuleHandleW(nullptr));
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &WhiteOwnerProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    window_class.lpszClassName = L"NorvikShadowTestOwner";
    RegisterClassW(&window_class);
  }

  // WS_POPUP without a border or caption gives a window of exactly the requested size, so the
  // owner covers (200, 150) to (822, 555) and the expected shadow edges can be worked out from
  // that. Only one owner is remembered, so call this once per test.
  HWND MakeOwner(bool visible) {
    owner_ = CreateWindowExW(0, L"NorvikShadowTestOwner", L"owner", WS_POPUP | (visible ? WS_VISIBLE : 0), 200, 150,
                             622, 405, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
    return owner_;
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early, so the owner is destroyed here rather than at
    // the end of each test.
    if (owner_ != nullptr && IsWindow(owner_)) DestroyWindow(owner_);
    Pump();
  }

  HWND owner_ = nullptr;
};

void ExpectRect(const RECT& rect, int left, int top, int right, int bottom) {
  EXPECT_EQ(rect.left, left);
  EXPECT_EQ(rect.top, top);
  EXPECT_EQ(rect.right, right);
  EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(ShadowWindowTest, PreparedOnceWithLayeredWindows) {
  EXPECT_NE(GetShadowSupport().update_layered_window, nullptr);
  // A second registration in the same process reports false.
  EXPECT_FALSE(RegisterShadowClass(GetModuleHandleW(nullptr)));
}

TEST_F(ShadowWindowTest, SurroundsAndFollowsItsOwner) {
  HWND owner = MakeOwner(true);
  ASSERT_NE(owner, nullptr);
  CWndShadow shadow;
  shadow.AttachToWindow(owner, true);
  shadow.AttachToWindow(owner, true);  // callers repeat it; only the first acts
  HWND window = shadow.ShadowWindow();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
  const LONG_PTR ex_style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_NE(ex_style & WS_EX_LAYERED, 0);
  EXPECT_NE(ex_style & WS_EX_TRANSPARENT, 0);
  // Windows destroys an owned window along with its owner.
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(shadow.Status(), CWndShadow::kEnabled | CWndShadow::kVisible | CWndShadow::kOwnerVisible);
  // The shadow reaches 30 pixels beyond each edge: 200 - 30 = 170, 150 - 30 = 120, 822 + 30 = 852
  // and 555 + 30 = 585.
  ExpectRect(WindowRect(window), 170, 120, 852, 585);

  // SWP_NOSIZE makes the two zero sizes count for nothing, so this is a pure move by (100, 50) and
  // the shadow must shift by the same amount.
  SetWindowPos(owner, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  ExpectRect(WindowRect(window), 270, 170, 952, 635);
}

TEST_F(ShadowWindowTest, HiddenWhileTheOwnerIsMaximisedOrHidden) {
  HWND owner = MakeOwner(true);
  CWndShadow shadow;
  shadow.AttachToWindow(owner, true);
  HWND window = shadow.ShadowWindow();

  ShowWindow(owner, SW_MAXIMIZE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(window));
  ShowWindow(owner, SW_RESTORE);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window));
  ExpectRect(WindowRect(window), 170, 120, 852, 585);

  ShowWindow(owner, SW_HIDE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(window));
  // Both bits must be clear together; kEnabled is left out of the mask and is not checked here.
  EXPECT_EQ(shadow.Status() & (CWndShadow::kVisible | CWndShadow::kOwnerVisible), 0);
  ShowWindow(owner, SW_SHOWNA);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(ShadowWindowTest, AttachedToAHiddenOwnerAppearsWithIt) {
  HWND owner = MakeOwner(false);
  CWndShadow shadow;
  // The second argument agrees with the owner's visibility, as it does in the other tests.
  shadow.AttachToWindow(owner, false);
  HWND window = shadow.ShadowWindow();
  EXPECT_FALSE(IsWindowVisible(window));
  ShowWindow(owner, SW_SHOWNA);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window));
  ExpectRect(WindowRect(window), 170, 120, 852, 585);
}

TEST_F(ShadowWindowTest, GrowingWaitsForThePaintShrinkingDoesNot) {
  HWND owner = MakeOwner(true);
  CWndShadow shadow;
  shadow.AttachToWindow(owner, true);
  HWND window = shadow.ShadowWindow();
  // Clears any paint still pending from creation, so that the WM_PAINT awaited below comes from
  // the growth alone.
  Pump();

  // SetWindowPos delivers its size messages before it returns, so the shadow could already have
  // reacted. Pump must not be called before the next check, since it would dispatch the paint too.
  SetWindowPos(owner, nullptr, 0, 0, 700, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectRect(WindowRect(window), 170, 120, 852, 585);  // not yet
  // Sends WM_PAINT directly for the area the growth exposed. The right edge becomes 200 + 700 + 30
  // = 930 and the bottom 150 + 450 + 30 = 630.
  UpdateWindow(owner);
  ExpectRect(WindowRect(window), 170, 120, 930, 630);

  SetWindowPos(owner, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectRect(WindowRect(window), 170, 120, 830, 580);  // at once
}

TEST_F(ShadowWindowTest, GoesWithItsOwner) {
  HWND owner = MakeOwner(true);
  CWndShadow shadow;
  shadow.AttachToWindow(owner, true);
  HWND window = shadow.ShadowWindow();
  ASSERT_TRUE(IsWindow(window));
  DestroyWindow(owner);
  // Cleared because the handle is dead and the system may give its value to another window, which
  // TearDown would then destroy.
  owner_ = nullptr;
  Pump();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ShadowWindowTest, PictureForTheOwnerAndScreenshots) {
  HWND owner = MakeOwner(true);
  CWndShadow shadow;
  shadow.AttachToWindow(owner, true);
  Pump();
  UpdateWindow(owner);

  // The picture covers the owner and its margins: 622 + 2 * 30 = 682 by 405 + 2 * 30 = 465. The
  // buffer below has to match this size exactly.
  const int width = 682;
  const int height = 465;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  const RECT rect = WindowRect(owner);
  shadow.RenderShadow(pixels.data(), owner, rect);
  // Rows are stored bottom-up, so y counted from the top is found in row height - 1 - y. The alpha
  // is the top byte.
  auto alpha = [&](int x, int y) { return pixels[static_cast<size_t>(height - 1 - y) * width + x] >> 24; };
  // The owner begins at x = 30, so x = 29 is the shadow column touching it, x = 300 lies beneath
  // the owner and x = 0 is the outermost column.
  EXPECT_EQ(alpha(29, 200), 29u);
  EXPECT_EQ(alpha(300, 200), 0u);
  EXPECT_EQ(alpha(0, 200), 0u);

  // The result is ignored because the directory may exist from an earlier run; if it really cannot
  // be made, SaveBmp fails below.
  CreateDirectoryW(kArtifacts, nullptr);
  // The shadow over a light desktop, composed the way the system blends a
  // premultiplied layered window, with the owner's white face on top.
  Capture composed;
  composed.width = width;
  composed.height = height;
  composed.pixels.resize(pixels.size());
  const uint32_t desktop[] = {0xE3, 0xDD, 0xD8};  // B, G, R
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t source = pixels[static_cast<size_t>(height - 1 - y) * width + x];
      const uint32_t a = source >> 24;
      uint32_t out = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const uint32_t s = (source >> (8 * channel)) & 0xFF;
        // The source is already multiplied by its alpha, so only the desktop is scaled. A channel
        // of 0 with alpha 29 over 0xE3 gives 227 * 226 / 255 = 201. No channel spills into the
        // next, since a premultiplied value is at most its alpha.
        out |= (s + desktop[channel] * (255 - a) / 255) << (8 * channel);
      }
      // The owner's place inside the picture: 30 + 622 = 652 and 30 + 405 = 435, right and bottom
      // excluded.
      const bool under_owner = x >= 30 && x < 652 && y >= 30 && y < 435;
      composed.pixels[static_cast<size_t>(y) * width + x] = under_owner ? 0xFFFFFF : out;
    }
  }
  EXPECT_TRUE(SaveBmp(composed, std::wstring(kArtifacts) + L"\\shadow_composed.bmp"));
}

}  // namespace
