#pragma once

#include <QPushButton>

#include <functional>
#include <optional>
#include <string>

namespace tappino {

class AppModel;

// The "試聴" button: plays one sound once at a volume and the caller's base pitch (plus a custom
// sound's own pitch). Disabled while there is no sound. The tab says what it plays:
//   auto* preview = new PreviewButton(model, [&model] {
//       const auto& s = model.settings().current();
//       return PreviewButton::Sound{s.englishSound, s.englishVolume, s.englishPitch}; });
//   preview->refresh();   // at each refresh (BoundControls does it)
class PreviewButton final : public QPushButton {
    Q_OBJECT

  public:
    struct Sound {
        std::optional<std::string> sound;
        double volume = 0;
        int pitch = 0;
    };

    PreviewButton(AppModel& model, std::function<Sound()> source, QWidget* parent = nullptr);

    void refresh();
    void play();

  private:
    AppModel& m_model;
    std::function<Sound()> m_source;
};

}  // namespace tappino
