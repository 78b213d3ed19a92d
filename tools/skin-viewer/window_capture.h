// Reads a window's client pixels back through its device context and saves them as a PNG, so the
// same code serves every backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32.h"

namespace skin_viewer {

// Premultiplied BGRA, top row first. False when the window has no pixels.
bool CaptureClient(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);

bool SaveClientPng(HWND hwnd, const std::string& path);

}  // namespace skin_viewer
