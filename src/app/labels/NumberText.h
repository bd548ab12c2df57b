#pragma once

#include <string>

namespace tappino {

// A number with a fixed count of decimals, as printf's "%.1f" rounds it but always with "." whatever
// the locale: fixedText(2.0, 1) == "2.0", fixedText(1.005, 2) == "1.00" (the double lies below).
// Screens insert it into their format texts: L("%1 秒").arg(QString::fromStdString(fixedText(v, 1))).
std::string fixedText(double value, int decimals);

}  // namespace tappino
