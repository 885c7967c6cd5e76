#pragma once

namespace tagsmith {

// Layout measures are kept in twips; the toolkit works in device-independent pixels.
inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel (15 is odd, so there is never a tie).
constexpr int TwipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

}  // namespace tagsmith
