// "Hesap İşlemleri": the whole ledger in one list, and the place where rows
// are entered by hand, changed and deleted. "Ekle" offers one entry dialog
// per kind (and the multi-line entry and vehicle expenses once those windows
// exist); "Düzenle" or a double click opens the current row in the dialog of
// its kind; "Sil" deletes it; "Rapor" opens the account report.
//
// The list reads its rows a page at a time, so a ledger of a million rows
// opens at once; the totals under "Borç" and "Alacak" are summed by the
// database over every row the filter lets through.
//
// Windows this one opens by their registered names when they exist:
// "CokluHesap1" and "AracGider1" (a slot prepareNew() of theirs runs before
// they show: a fresh sheet dated today), "HesapRap1" (a slot fillLists()
// runs before it shows).
#pragma once

#include "accounts/HesapGirisi.h"
#include "accounts/HesapSuzgeci.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

namespace savu {

class DataGrid;
class HesapGirisFormu;

class HesapIslemListesi : public QWidget {
    Q_OBJECT
public:
    explicit HesapIslemListesi(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QMenu* ekleMenusu() const { return m_menu; }
    // The entry dialog of a kind (the registered one when there is one).
    HesapGirisFormu* form(GirisTuru tur);

    // A new row of the kind in its dialog, shown modally.
    void yeni(GirisTuru tur);
    // The current row in the dialog of its kind: customer rows modally, the
    // others beside the list. Rows of other kinds open nothing.
    void duzenle();
    // Deletes the current row after asking; card-spending rows are refused.
    void sil();
    // Only the rows a figure stands for (a plate, a customer, a period...),
    // its caption saying which; "Hesap İşlemleri" of the main window shows
    // every row again. Throws AppError when the rows cannot be read.
    void suzgecleGoster(const HesapSuzgeci& suzgec);
    bool suzuluyor() const { return m_suzuluyor; }

public slots:
    // The main window's "Hesap İşlemleri": the list read again.
    void listAll();
    // "Rapor"
    void RzToolButton4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void kaydedildi(qint64 id);
    void komutlariGuncelle();
    void filtreSatiriniBosalt();
    void pencereAc(const QString& name, const char* hazirlik);
    // False when the user keeps a dialog's open row.
    bool acikFormuBirak(HesapGirisFormu* f, qint64 acilacak);
    void formuAc(HesapGirisFormu* f, bool modal);
    // Opens the document a row was posted by; false for a free row.
    bool belgeyiAc(qint64 id);

    DataGrid* m_grid;
    QMenu* m_menu;
    QAction* m_cokluHesap;
    QAction* m_aracGider;
    QToolButton* m_rapor;
    QHash<int, QPointer<HesapGirisFormu>> m_formlar;
    bool m_suzuluyor = false;
};

} // namespace savu
