/*
 * Moves text and raw blocks between the Windows clipboard and memory. Readers copy the bytes out
 * while the block is locked. Writers fill a global block before opening the clipboard, so a failed
 * allocation leaves its contents alone.
 */
#include "Clipbrd.h"

#include <windows.h>

#include <cstring>

#include "GlobalStream.h"
#include "System.h"

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  TScopeGuard close([] { CloseClipboard(); });
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return {};
  const auto* bytes = static_cast<const char*>(GlobalLock(data));
  if (!bytes) return {};
  // Guards run in reverse order, so the block is unlocked before the clipboard closes.
  TScopeGuard unlock([data] { GlobalUnlock(data); });
  const size_t size = GlobalSize(data);
  return std::string(bytes, strnlen(bytes, size));
}

bool SetClipboardText(const std::string& text) {
  // The extra byte carries the terminator: "abc" makes a block of 4.
  HGLOBAL block = GlobalStream::CopyToBlock(text.c_str(), text.size() + 1);
  if (!block) return false;
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  TScopeGuard close([] { CloseClipboard(); });
  EmptyClipboard();
  if (SetClipboardData(CF_TEXT, block)) return true;
  GlobalFree(block);
  return false;
}

std::vector<uint8_t> ClipboardBlock(unsigned format) {
  if (!OpenClipboard(nullptr)) return {};
  TScopeGuard close([] { CloseClipboard(); });
  HANDLE data = GetClipboardData(format);
  if (!data) return {};
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
  if (!bytes) return {};
  TScopeGuard unlock([data] { GlobalUnlock(data); });
  // GlobalSize can exceed the size first asked for, so trailing padding may follow the data.
  return std::vector<uint8_t>(bytes, bytes + GlobalSize(data));
}

bool AddClipboardBlock(unsigned format, const void* data, size_t size, void* window) {
  HGLOBAL block = GlobalStream::CopyToBlock(data, size);
  if (!block) return false;
  if (!OpenClipboard(static_cast<HWND>(window))) {
    GlobalFree(block);
    return false;
  }
  TScopeGuard close([] { CloseClipboard(); });
  if (SetClipboardData(format, block)) return true;
  // Only a refused block is still ours; after success the system owns it.
  GlobalFree(block);
  return false;
}
