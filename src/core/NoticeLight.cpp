/*
 * Maps each notice light to its raw string and back; the reverse lookup scans every case, so the
 * two directions stay consistent.
 */
#include "core/NoticeLight.h"

namespace tappino {

std::string_view noticeLightRawValue(NoticeLight light) {
    return light == NoticeLight::menuBar ? "menuBar" : "screenEdge";
}

std::optional<NoticeLight> noticeLightFromRawValue(std::string_view raw) {
    for (auto light : noticeLightAllCases()) {
        if (noticeLightRawValue(light) == raw)
            return light;
    }
    return std::nullopt;
}

}  // namespace tappino
