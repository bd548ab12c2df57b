#pragma once

#include "ui/dialogs/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tappino::test {

// Records every dialog and answers from queues the test fills; an empty queue answers with the
// default (the first button, the initial text, no files, no path).
class ScriptedDialogs final : public Dialogs {
  public:
    int alert(const AlertRequest& request) override {
        alerts.push_back(request);
        if (!closed && onAlert)
            onAlert(request);
        if (closed)
            return cancelAnswer(request);
        return take(alertAnswers, 0);
    }
    std::optional<QString> promptText(const TextPromptRequest& request) override {
        prompts.push_back(request);
        if (closed)
            return std::nullopt;
        if (promptAnswers.empty())
            return request.initialText;
        return take(promptAnswers, std::optional<QString>());
    }
    QStringList openPanel(const OpenPanelRequest& request) override {
        openPanels.push_back(request);
        if (closed)
            return {};
        return take(openAnswers, QStringList());
    }
    std::optional<QString> savePanel(const SavePanelRequest& request) override {
        savePanels.push_back(request);
        if (closed)
            return std::nullopt;
        return take(saveAnswers, std::optional<QString>());
    }
    void activateApp() override { ++activations; }
    // Like the real dialogs: the alert open at the moment answers as cancelled, and so does every
    // later one. Alerts stay recorded, so a test sees what would have flashed up.
    void closeForQuit() override { closed = true; }

    // The button texts of alert i, for comparing with a fixture list.
    QStringList buttonTexts(std::size_t i) const {
        QStringList texts;
        for (const AlertRequest::Button& b : alerts.at(i).buttons)
            texts.append(b.text);
        return texts;
    }

    std::deque<int> alertAnswers;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<QStringList> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // Runs inside each alert, e.g. to quit or start another flow while the alert is up.
    std::function<void(const AlertRequest&)> onAlert;

    std::vector<AlertRequest> alerts;
    std::vector<TextPromptRequest> prompts;
    std::vector<OpenPanelRequest> openPanels;
    std::vector<SavePanelRequest> savePanels;
    int activations = 0;
    bool closed = false;

  private:
    template <typename T>
    static T take(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

}  // namespace tappino::test
