// "Stok Seç": finds stock cards by the beginning of their code (Enter in the
// code box) or of their name (Enter in the name box), Turkish
// case-insensitively. "Seç", Enter or a double click in the list closes the
// window with the row chosen (chosen()).
#pragma once

#include <QDialog>
#include <QVariantMap>

class QLineEdit;

namespace savu {

class DataGrid;

class StokArama : public QDialog {
    Q_OBJECT
public:
    explicit StokArama(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // The row current when the window was closed with "Seç".
    QVariantMap chosen() const { return m_chosen; }

public slots:
    void cxTextEdit1Search(); // by code
    void cxTextEdit2Search(); // by name
    void RzToolButton1Click(); // "Seç"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void search(const QString& column, const QString& prefix);

    QLineEdit* m_kod;
    QLineEdit* m_ad;
    DataGrid* m_grid;
    QVariantMap m_chosen;
};

} // namespace savu
