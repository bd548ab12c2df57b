#pragma once

#include <QString>

namespace tappino {

// A number with a fixed count of decimals, as printf's "%.1f" rounds it but always with "." whatever
// the locale: fixedText(2.0, 1) == "2.0", fixedText(1.005, 2) == "1.00" (the double lies below).
QString fixedText(double value, int decimals);
// "2.0 秒": seconds with one decimal, the one way every screen writes a duration.
QString secondsText(double seconds);

}  // namespace tappino
