#pragma once

#include <QWidget>

namespace tappino {

// A small busy bar and "取り込み中…". The tab shows it while the model imports:
//   indicator->setVisible(model.imports().isImporting());
class ImportingIndicator final : public QWidget {
    Q_OBJECT

  public:
    explicit ImportingIndicator(QWidget* parent = nullptr);
};

}  // namespace tappino
