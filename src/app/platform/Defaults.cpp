/*
 * Builds typed reads and writes on the virtual value and setValue. A read gives none unless the
 * QVariant holds the expected type, and a write converts to QByteArray, bool or QString and
 * returns setValue's result. reportSave records each write's outcome and passes it to the
 * observer, and setSaveObserver hands a new observer any problem already known.
 */
#include "app/platform/Defaults.h"

#include <QByteArray>
#include <QString>

namespace tappino {

std::optional<std::string> Defaults::data(std::string_view key) const {
    const QVariant v = value(key);
    // Text stored as a string is not data: it gives none here.
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray bytes = v.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<bool> Defaults::boolValue(std::string_view key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A text file keeps booleans as words.
    if (v.typeId() == QMetaType::QString) {
        // For example, " TRUE " reads as true, while "yes" or an empty word gives none.
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"1")
            return true;
        if (s == u"false" || s == u"0")
            return false;
    }
    return std::nullopt;
}

std::optional<std::string> Defaults::string(std::string_view key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString().toStdString();
}

bool Defaults::setData(std::string_view key, std::string_view bytes) {
    return setValue(key, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool Defaults::setBool(std::string_view key, bool value) {
    return setValue(key, QVariant(value));
}

bool Defaults::setString(std::string_view key, std::string_view value) {
    return setValue(key, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void Defaults::setSaveObserver(SaveObserver observer) {
    m_saveObserver = std::move(observer);
    if (m_saveObserver && m_saveProblem)
        m_saveObserver(m_saveProblem);
}

void Defaults::reportSave(const std::optional<SaveProblem>& problem) {
    // Stored even when empty, so a later observer is not replayed an old problem.
    m_saveProblem = problem;
    if (m_saveObserver)
        m_saveObserver(problem);
}

}  // namespace tappino
