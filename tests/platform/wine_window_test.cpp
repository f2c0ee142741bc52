/*
 * Checks two plain Win32 paths. One test sends a private message to a window through the queue and
 * then directly, with the window procedure reporting through file-level variables; the other draws
 * into a memory bitmap.
 */
#include <gtest/gtest.h>

#include <windows.h>

// A real window in the test prefix: proves the null graphics driver lets the
// Windows code create windows and dispatch messages without a display.
namespace {

constexpr UINT kPing = WM_APP + 1;
int pings = 0;
WPARAM lastParam = 0;

LRESULT CALLBACK pingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPing) {
    ++pings;
    lastParam = wp;
    return 42;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND createPingWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = pingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QuillonPingWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "ping", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

}  // namespace

TEST(WineWindow, PostedMessageReachesTheHandler) {
  HWND wnd = createPingWindow();
  ASSERT_NE(wnd, nullptr);
  pings = 0;
  ASSERT_TRUE(PostMessageA(wnd, kPing, 7, 0));

  // Posting only queues the message; the handler runs inside DispatchMessageA, so the queue is
  // drained before the counts are read.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

  EXPECT_EQ(pings, 1);
  EXPECT_EQ(lastParam, 7u);
  // Sending on the window's own thread calls the procedure at once, so its 42 comes back here and
  // the count goes from 1 to 2 without a loop.
  EXPECT_EQ(SendMessageA(wnd, kPing, 9, 0), 42);
  EXPECT_EQ(pings, 2);
  DestroyWindow(wnd);
}

TEST(WineWindow, MemoryDcDrawsPixels) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one compatible
  // with that would lose the colour.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  SetPixel(dc, 3, 4, RGB(10, 200, 30));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(10, 200, 30));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
