#include "ui/skin/skin_module_win.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

std::atomic<HINSTANCE> g_skin_module{nullptr};

// Handles of KeptSkinBitmap live until the process ends: controls of every
// dialog may hold them, and the system frees them with the process.
struct KeptBitmaps {
  std::mutex mutex;
  std::map<int, HBITMAP> by_id;
};

KeptBitmaps& Kept() {
  static KeptBitmaps* kept = new KeptBitmaps;  // never destroyed: handles outlive static teardown
  return *kept;
}

}  // namespace

void SetSkinModule(HINSTANCE instance) { g_skin_module.store(instance); }

HINSTANCE GetSkinModule() {
  HINSTANCE instance = g_skin_module.load();
  return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

ScopedBitmap LoadSkinBitmap(int id) {
  return ScopedBitmap(LoadBitmapW(GetSkinModule(), MAKEINTRESOURCEW(id)));
}

HBITMAP KeptSkinBitmap(int id) {
  KeptBitmaps& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  auto found = kept.by_id.find(id);
  if (found != kept.by_id.end()) return found->second;
  HBITMAP bitmap = LoadSkinBitmap(id).release();
  if (bitmap != nullptr) kept.by_id.emplace(id, bitmap);
  return bitmap;
}
