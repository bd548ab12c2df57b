#pragma once

#include "core/Uuid.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// A sound the user added: a short clip in the custom-sounds folder, addressed as "custom:<uuid>".
class CustomSound {
  public:
    struct GainRange {
        double lowerBound;
        double upperBound;
    };
    static constexpr GainRange gainRange{0.25, 2.0};
    static constexpr std::string_view idPrefix = "custom:";
    static constexpr int pitchMin = -12;
    static constexpr int pitchMax = 12;

    // Stores a gain that is not a number as 1.0 and clamps gain and pitch; id, file name and duration
    // are taken as given (callers pass a fresh id, its file name and a measured duration).
    static CustomSound make(std::string id, std::string name, std::string fileName, double gain,
                            double duration, int pitch);
    // "custom:" and the UUID's lower-case text.
    static std::string makeID(const Uuid& uuid);
    // Only the prefix is tested.
    static bool isCustomID(std::string_view id);
    // Every catalog id and the ids of the given custom sounds.
    static std::set<std::string> knownSoundIDs(const std::vector<CustomSound>& sounds);

    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& fileName() const { return m_fileName; }
    double gain() const { return m_gain; }
    double duration() const { return m_duration; }
    int pitch() const { return m_pitch; }

    void setName(std::string name) { m_name = std::move(name); }
    // The same rules as make.
    void setGain(double gain);
    void setPitch(int pitch);

    // Keys "id", "name", "fileName", "gain", "duration", "pitch"; no value when a number is not finite.
    std::optional<nlohmann::ordered_json> encode() const;
    // Strict: fails as a whole, with a description in `error` when one is given. A sound whose id,
    // file name or duration is not well formed fails with "invalid custom sound".
    static std::optional<CustomSound> decode(const nlohmann::json& json, std::string* error = nullptr);

    // All six fields; texts by canonical equivalence, doubles as numbers.
    friend bool operator==(const CustomSound& a, const CustomSound& b);

  private:
    CustomSound() = default;

    std::string m_id;
    std::string m_name;
    std::string m_fileName;
    double m_gain = 1.0;
    double m_duration = 0.0;
    int m_pitch = 0;
};

}  // namespace tappino
