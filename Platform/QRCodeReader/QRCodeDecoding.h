#pragma once
// The QR code decoder: a module of its own (libPlatformQRCodeDecoder.so),
// loaded from the platform library's folder on the first frame scanned,
// so that an app that never scans maps neither it nor the barcode library
// it needs.
#include <cstdint>
#include <string>

inline constexpr const char* kQRCodeDecoderModule = "libPlatformQRCodeDecoder.so";

/// Reads a QR code in a grey image (one luminance byte per pixel, row by
/// row): true with the code's text, false when there is none.
extern "C" bool vxDecodeQRCode(const uint8_t* luminance, int width, int height, std::string* text);
