#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

namespace tappino {

// A stored name, editable in place. Return hands the text over every time, even unchanged; leaving
// the field hands it over only when it differs from the stored name. After each hand-over the field
// shows the name as stored (trimmed, or the old one when the edit was refused), from its start, with
// the whole name as its tooltip:
//   auto* field = new NameField;
//   field->onCommit = [&](const QString& text) { model.sounds().rename(id, text.toStdString()); };
//   field->showName(name);   // from refresh(): replaces the text only when the stored name changed
class NameField final : public QLineEdit {
    Q_OBJECT

  public:
    explicit NameField(QWidget* parent = nullptr);

    // `force` also replaces an edit in progress (the field now shows another record).
    void showName(const QString& name, bool force = false);
    const QString& storedName() const { return m_stored; }

    std::function<void(const QString&)> onCommit;

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void commit();
    void showStart();

    QString m_stored;
};

}  // namespace tappino
