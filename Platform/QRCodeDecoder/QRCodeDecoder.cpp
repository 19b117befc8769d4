#include "Platform/QRCodeReader/QRCodeDecoding.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

extern "C" bool vxDecodeQRCode(const uint8_t* luminance, int width, int height, std::string* text) {
  try {
    const ZXing::ImageView view(luminance, width, height, ZXing::ImageFormat::Lum);
    const auto result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
    if (!result.isValid()) return false;
    *text = result.text();
    return true;
  } catch (const std::exception&) {
    return false;  // an image the library cannot read holds no code we can report
  }
}
