#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;

namespace tappino {

// A dashed, rounded drop target with a centred text; highlighted while a drag of file URLs hovers.
// The tab picks the files it takes from what was dropped:
//   auto* zone = new DropZone(L("ここにセットのファイル（.tappinoset）をドロップ"));
//   connect(zone, &DropZone::dropped, this, [this](const QList<QUrl>& urls) { handleDrop(urls); });
class DropZone final : public QWidget {
    Q_OBJECT

  public:
    explicit DropZone(const QString& text, QWidget* parent = nullptr);

    bool isTargeted() const { return m_targeted; }

  signals:
    void dropped(const QList<QUrl>& urls);
    void targetedChanged(bool targeted);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setTargeted(bool targeted);

    QLabel* m_label;
    bool m_targeted = false;
};

}  // namespace tappino
