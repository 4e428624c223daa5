// "İşlem Tanımları": the list of transaction-type names (TBLCTanim) that the
// entry dialogs offer, the account report filters by and, where "Seçim" is
// ticked, the vehicle-expense dialog lists as its lines. Edited directly in
// the grid; every change is written at once and the shared list follows, so
// the entry dialogs see a new name without reopening.
#pragma once

#include <QDialog>

namespace savu {

class DataGrid;
class DataNavigator;

class TCariIslemTan1 : public QDialog {
    Q_OBJECT
public:
    explicit TCariIslemTan1(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DataGrid* m_grid;
    DataNavigator* m_navigator;
};

} // namespace savu
