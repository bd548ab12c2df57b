/*
 * Records the Qt log messages of one category by installing a process-wide handler. The static
 * current() pointer routes that plain function to the live capture, so only one capture works at a
 * time. The destructor puts back the previous handler and clears the pointer. Messages of other
 * categories are dropped, not passed on to the previous handler.
 */
#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace tappino {

// Collects the lines written to one log category while it exists.
class LogCapture {
  public:
    struct Line {
        QtMsgType type;
        std::string text;
    };

    explicit LogCapture(std::string category) : m_category(std::move(category)) {
        // Set before the handler is installed, so a message logged right after installation
        // already finds the capture.
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& line : m_lines)
            out.push_back(line.text);
        return out;
    }
    void clear() { m_lines.clear(); }

  private:
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        LogCapture* self = current();
        // Messages without a category are skipped, and the rest are matched against the category
        // by exact string comparison.
        if (self != nullptr && context.category != nullptr && self->m_category == context.category)
            self->m_lines.push_back({type, message.toStdString()});
    }

    std::string m_category;
    QtMessageHandler m_previous = nullptr;
    std::vector<Line> m_lines;
};

}  // namespace tappino
