#pragma once
// Window geometry is designed in twips: 1440 to the inch, 15 to a pixel at 96 dpi.
namespace corvalda {
constexpr int twips(double n) { return int(n / 15.0 + (n >= 0 ? 0.5 : -0.5)); }
constexpr double inTwips(int pixel) { return pixel * 15.0; }
}  // namespace corvalda
