#pragma once

#include "app/platform/Defaults.h"
#include "core/InputSourceOverrides.h"

namespace tappino {

// The input-source overrides as kept in the defaults under "inputSourceOverrides".
class StoredOverrides {
  public:
    static constexpr std::string_view defaultsKey = "inputSourceOverrides";

    StoredOverrides() = delete;
    // Absent or unreadable data gives empty overrides.
    static InputSourceOverrides load(const Defaults& defaults);
    static void save(const InputSourceOverrides& overrides, Defaults& defaults);
};

}  // namespace tappino
