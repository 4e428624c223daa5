// "Değişiklik Geçmişi": the change history of the books (History), a page of
// entries at a time however many there are, newest first. From the menu it
// shows the whole company, filtered by period, user, table and document;
// from a list row or an open document ("Geçmiş", Ctrl+H, given by the window
// kit to every window) that record's own history. The chosen entry's row
// before and after stand side by side, the changed fields marked.
//
// "Geri Getir" writes a deleted document again. That needs the services of
// every document, which stand above this kit: the program installs the
// action at start (setGeriGetirme); without it the button stays hidden.
// "Doğrula" runs the tamper check with a progress bar.
#pragma once

#include "db/History.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace savu {

class Database;
class DataGrid;
class DateBox;

class GecmisPenceresi : public QWidget {
    Q_OBJECT
public:
    static inline const QString Ad = QStringLiteral("Gecmis1");

    struct GeriGetirmeEylemi {
        // Whether documents of this kind can come back at all.
        std::function<bool(const QString& belgeAdi)> turu;
        // Why this one cannot now; empty when it can.
        std::function<QString(Database&, const QString& belgeAdi, qint64 belgeId)> engel;
        // Writes it again; returns what the user reads. Throws AppError.
        std::function<QString(Database&, const QString& belgeAdi, qint64 belgeId)> getir;
    };
    static void setGeriGetirme(GeriGetirmeEylemi eylem);

    explicit GecmisPenceresi(QWidget* parent = nullptr);

    // Opens the registered window on the history `filter` selects (a row or
    // a document); false when the program has no history window.
    static bool ac(const History::Filter& filter);
    static bool available();

    // The tamper check of the whole company, with a progress bar, and its
    // findings told. True when nothing was found.
    static bool dogrula(QWidget* parent, Database& db);

    DataGrid* grid() const { return m_grid; }
    QTableWidget* ayrinti() const { return m_ayrinti; }
    History::Filter filter() const;

public slots:
    // The whole company's history, every filter cleared (the menu command).
    void butunFirma();
    void goster(const History::Filter& filter);
    void listele();
    void geriGetir();
    void dogrula();

private:
    Database& db() const;
    void secilenDegisti();
    void setBelge(const QString& belgeAdi);

    DateBox* m_bas;
    DateBox* m_son;
    QLineEdit* m_kullanici;
    QComboBox* m_tablo;
    QComboBox* m_belge;
    QLineEdit* m_no;
    QPushButton* m_listele;
    DataGrid* m_grid;
    QTableWidget* m_ayrinti;
    QLabel* m_baslik;
    QPushButton* m_geriGetir;
    QPushButton* m_dogrula;
};

} // namespace savu
