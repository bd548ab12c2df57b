#pragma once

#include "core/DeciderSettings.h"
#include "core/Uuid.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <utility>

namespace tappino {

// A named, complete set of settings that the user applies in one step. The id and the built-in flag
// are fixed once the set is made.
class SoundSet {
  public:
    static SoundSet make(Uuid id, std::string name, DeciderSettings settings, bool isBuiltIn) {
        return SoundSet(id, std::move(name), std::move(settings), isBuiltIn);
    }

    const Uuid& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const DeciderSettings& settings() const { return m_settings; }
    void setSettings(DeciderSettings settings) { m_settings = std::move(settings); }
    bool isBuiltIn() const { return m_isBuiltIn; }

    // Ids, names (by canonical equivalence), settings (DeciderSettings::isEqual) and flags all equal.
    friend bool operator==(const SoundSet& a, const SoundSet& b);

    // Keys id (upper-case UUID text), name, settings, isBuiltIn; no value when the settings cannot be
    // written.
    std::optional<nlohmann::ordered_json> encode() const;
    // Needs all four keys with the right types.
    static std::optional<SoundSet> decode(const nlohmann::json& json);

  private:
    SoundSet(Uuid id, std::string name, DeciderSettings settings, bool isBuiltIn)
        : m_id(id), m_name(std::move(name)), m_settings(std::move(settings)), m_isBuiltIn(isBuiltIn) {}

    Uuid m_id;
    std::string m_name;
    DeciderSettings m_settings;
    bool m_isBuiltIn;
};

}  // namespace tappino
