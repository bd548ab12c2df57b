#pragma once

#include <string>

namespace tappino {

// The texts of the general settings that carry a value (UTF-8, localised through L()).

// "2.0 秒": one decimal, always with ".".
std::string burstIdleSecondsDisplayText(double seconds);
// "5 打".
std::string burstKeyCountDisplayText(int count);
// The note under the update toggle, naming the host the feed is fetched from.
std::string updateCheckCaption(const std::string& host);
// The red line after a refused change of the login item, with the system's description.
std::string loginItemErrorText(const std::string& description);

}  // namespace tappino
