// "Belge No Düzenle": the whole ledger (TBLHesap) in date order, rows of one
// day in the order they were recorded, where only the document number
// ("BelgeNo") may be typed. A number is written to its row when the grid
// leaves the row, and also when the window is closed with a number still
// being typed; a number that cannot be written (too long) keeps the window
// open with it. The list pages its rows, so a ledger of a million rows opens
// at once; the filter row and the footer sums are the database's.
#pragma once

#include <QDialog>

class QLabel;

namespace savu {

class DataGrid;

class BelgeNoPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit BelgeNoPenceresi(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

public slots:
    // Reads the ledger again (each opening shows what was posted since).
    void listAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    DataGrid* m_grid;
    QLabel* m_position;
};

} // namespace savu
