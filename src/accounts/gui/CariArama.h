// "Cari Seç": the one chooser of customers. Searches as the user types, by
// the beginning of the title (Turkish, case-insensitive) or by the exact
// code; the chosen customer is the current row when the dialog closes,
// however it is closed (there is no cancel).
//
// Callers use one of the two patterns:
//   CariSecimi c = CariArama::sec(this);                 // always shows the dialog
//   CariSecimi c = CariArama::unvanIleSec(typed, this);  // shows it only for several matches
#pragma once

#include <QDialog>

class QLineEdit;

namespace savu {

class DataGrid;

struct CariSecimi {
    QString kod;
    QString unvan;
    QString doviz;
    bool bos() const { return kod.isEmpty() && unvan.isEmpty(); }
};

class CariArama : public QDialog {
    Q_OBJECT
public:
    explicit CariArama(QWidget* parent = nullptr);

    // Runs the search with the texts of the two boxes.
    void bul();
    CariSecimi secili() const;
    DataGrid* grid() const { return m_grid; }
    QLineEdit* kodKutusu() const { return m_code; }
    QLineEdit* unvanKutusu() const { return m_title; }

    // The shared instance "CariBul1".
    static CariArama* instance();
    static CariSecimi sec(QWidget* parent = nullptr);
    static CariSecimi unvanIleSec(const QString& unvan, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_code;
    QLineEdit* m_title;
    DataGrid* m_grid;
};

} // namespace savu
