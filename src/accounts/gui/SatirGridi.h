// The grid of an entry sheet whose lines are typed like a voucher's: typing
// in a cell starts editing it, Enter takes the cell and moves to the next
// one in the line (editing or not), and past the line's last cell the window
// decides what comes next (a new line, the next line, the save button).
// Under the grid a footer row holds labels aligned with the columns, for
// the totals.
#pragma once

#include "ui/GridView.h"

#include <QHash>
#include <QList>

class QLabel;

namespace savu {

class SatirGridi : public GridView {
    Q_OBJECT
public:
    explicit SatirGridi(QWidget* parent = nullptr);

    // The columns Enter walks through, in order.
    void setGirisKolonlari(const QList<int>& kolonlar) { m_kolonlar = kolonlar; }
    // Takes what the open cell editor holds, if one is open (before a save).
    void duzenlemeyiBitir();
    // Makes a cell the current one, the grid focused.
    void hucreyeGit(int row, int column);

    // The footer row; the window puts it right under the grid.
    QWidget* altSatir();
    // The footer label under a column.
    QLabel* altEtiket(int column);

signals:
    // Enter in the last cell Enter walks to in the line.
    void satirSonu(int row);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    void ileri();
    void altSatiriYerlestir();

    QList<int> m_kolonlar;
    QWidget* m_alt = nullptr;
    QHash<int, QLabel*> m_altEtiketler;
};

} // namespace savu
