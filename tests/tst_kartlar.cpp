/*
 * Drives the vehicle and staff card windows as a user would, by clicking toolbar buttons, typing
 * into editors and pressing keys, then reads the test company's database and the shared lists to
 * check what was written. Windows are opened by name through the window registry, which init
 * rebuilds before every slot. Message boxes are scripted: queued true or false answers reply to
 * questions in order, and every shown message is recorded so a test can assert on its exact text
 * or on its absence. Rows inserted straight into tables reach the driver lookup only after the
 * shared personnel list is refreshed.
 */
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/AracKartPenceresi.h"
#include "accounts/gui/PersonelKartPenceresi.h"
#include "reports/gui/ReportWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/ImageBox.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::TestCompany;
using savu::test::type;
using savu::test::typeInto;

class TestKartlar : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so each slot finds the registry emptied and the print actions
    // and account windows registered again.
    void init()
    {
        WindowRegistry::instance().clear();
        installPrintActions();
        registerAccountsWindows();
        // Puts message boxes into scripted mode; the tests later read the recorded texts through
        // shown and shownTexts.
        Messages::script();
    }

    void vehicleCardRoundTripsEveryField()
    {
        TestCompany c(true);
        // Two staff rows give the driver lookup two entries to move between.
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ahmet Çağlar" } });
        c.db().insert("TBLPersonel", { { "AdSoyad", "Şükrü Işık" } });
        SharedLists::instance().refreshPersonnel();
        // The cast checks that the registered name really builds a vehicle card window; a wrong
        // class yields null and fails the next check.
        auto* w = qobject_cast<AracKartPenceresi*>(WindowRegistry::instance().show("AracKart1"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Araç Kartı"));
        // Key clicks go to the active window, so the test waits for it before typing.
        QVERIFY(QTest::qWaitForWindowActive(w));

        click(w, "RzToolButton1"); // Yeni Ekle
        typeInto(w, "cxDBTextEdit1", "34 ŞİK 01");
        typeInto(w, "cxDBTextEdit2", "Mercedes");
        typeInto(w, "cxDBTextEdit3", "Actros");
        auto* surucu = child<LookupBox>(w, "cxDBLookupComboBox1");
        surucu->setFocus();
        // From an empty lookup the first Down picks the first name in sort order and the second
        // Down moves to the next one, which is the name expected below.
        QTest::keyClick(surucu, Qt::Key_Down);
        QTest::keyClick(surucu, Qt::Key_Down);
        QCOMPARE(surucu->currentText(), QString("Şükrü Işık"));
        child<QComboBox>(w, "cxDBComboBox1")->setCurrentIndex(1);
        // Dates are typed as ddMMyyyy digits without separators: 15012026 becomes 15 January 2026.
        typeInto(w, "cxDBDateEdit1", "15012026");
        typeInto(w, "cxDBDateEdit2", "14012027");
        typeInto(w, "cxDBCurrencyEdit2", "12.345,67");
        typeInto(w, "cxDBTextEdit4", "1.500,5");
        typeInto(w, "cxDBDateEdit3", "01062026");
        typeInto(w, "cxDBTextEdit5", "150000");
        click(w, "RzToolButton2"); // Kaydet
        // An empty record proves the save raised neither an error nor a question; the joined texts
        // become the failure message if it is not empty.
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(w->isVisible()); // the vehicle window stays open

        // The raw row is decoded through the schema so that money and date columns come back as
        // Money and QDateTime values.
        QSqlQuery q = c.db().exec("SELECT * FROM TBLArac");
        QVERIFY(q.next());
        const QVariantMap row = c.db().decodeRecord(Schema::table("TBLArac"), q.record());
        QCOMPARE(row["ArcPlaka"].toString(), QString("34 ŞİK 01"));
        QCOMPARE(row["ArcMarka"].toString(), QString("Mercedes"));
        QCOMPARE(row["ArcModel"].toString(), QString("Actros"));
        QCOMPARE(row["ArcSurucu"].toString(), QString("Şükrü Işık"));
        QCOMPARE(row["ArcTipi"].toString(), QString("Dorse"));
        QCOMPARE(row["ArcKaskoBasTar"].toDateTime().date(), QDate(2026, 1, 15));
        QCOMPARE(row["ArcKasKoBitTar"].toDateTime().date(), QDate(2027, 1, 14));
        QCOMPARE(row["ArcKaskoUcreti"].value<Money>().count(), qint64(123456700));
        QCOMPARE(row["ArcVergi"].value<Money>().count(), qint64(15005000));
        QCOMPARE(row["ArcMuayeneTar"].toDateTime().date(), QDate(2026, 6, 1));
        // The insurance date was never typed, so it must stay null rather than take some default
        // day.
        QVERIFY(row["ArcTrafikSig"].isNull());
        QCOMPARE(row["ArcYagKM"].toInt(), 150000);
        // The shared plate list has it at once.
        QCOMPARE(SharedLists::instance().vehicles()->rowOf("ArcPlaka", "34 şik 01"), 0);

        // A slip in a date is refused where it is typed, never saved as another day.
        auto* muayene = child<DateBox>(w, "cxDBDateEdit3");
        // 31 June does not exist; the box must refuse it rather than roll it over to 1 July.
        typeInto(w, "cxDBDateEdit3", "31062026");
        // Return makes the box check its text at once, before any save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Messages::shownTexts(), QStringList { "\"31062026\" diye bir tarih yok: Haziran 2026 30 gün çeker." });
        // Focus stays in the date box, so the user can correct the slip where it was made.
        QCOMPARE(QApplication::focusWidget(), muayene);
        // A well-formed date whose year lies outside 1900 to 2100 is refused with its own message.
        typeInto(w, "cxDBDateEdit3", "01.01.5005");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(
            Messages::shownTexts().last(), QString("\"01.01.5005\" tarihinin yılı 1900 ile 2100 arasında olmalı."));
        QCOMPARE(QApplication::focusWidget(), muayene);
        // Even with the bad text still in the box, the save is refused and names the field by its
        // caption.
        click(w, "RzToolButton2"); // Kaydet with the slip still in the box
        QCOMPARE(Messages::shownTexts().last(), QString("\"Muayene Tarihi\" alanına geçerli bir tarih girin."));
        // Vazgeç puts the last stored date back into the editor, and the database row keeps it as
        // well.
        click(w, "RzToolButton3"); // Vazgeç
        QCOMPARE(muayene->value(), QDate(2026, 6, 1));
        QCOMPARE(c.db().fetch("TBLArac", 1)["ArcMuayeneTar"].toDateTime().date(), QDate(2026, 6, 1));
        // Clears the record so that the later checks begin from no messages.
        Messages::clearShown();

        // Typing into an editor edits the card; the list shows the change.
        typeInto(w, "cxDBTextEdit2", "MAN");
        // While the card has unsaved edits the list grid is disabled, so the user cannot move to
        // another row.
        QVERIFY(!child<DataGrid>(w, "cxGrid1")->isEnabled());
        click(w, "RzToolButton2");
        QCOMPARE(c.db().scalar("SELECT ArcMarka FROM TBLArac").toString(), QString("MAN"));
        // After the save, the grid's current row shows the new value without any manual refresh.
        QCOMPARE(child<DataGrid>(w, "cxGrid1")->currentValue("ArcMarka").toString(), QString("MAN"));

        // A type that is not among the items is shown and kept.
        c.db().exec("UPDATE TBLArac SET ArcTipi = 'KAMYON'");
        // Hiding and showing the window again makes it read the row that was changed behind its
        // back, which the check below depends on.
        w->hide();
        w->show();
        // The combo shows a value that is none of its items instead of falling back to an item.
        QCOMPARE(child<QComboBox>(w, "cxDBComboBox1")->currentText(), QString("KAMYON"));
        typeInto(w, "cxDBTextEdit3", "TGX");
        click(w, "RzToolButton2");
        // Concatenating both columns checks in one scalar that the unlisted type survived a save
        // that changed only the model.
        QCOMPARE(c.db().scalar("SELECT ArcTipi || ArcModel FROM TBLArac").toString(), QString("KAMYONTGX"));

        // A driver's name longer than the column is refused with the field's name.
        c.db().insert("TBLPersonel", { { "AdSoyad", QString(60, QChar(u'Ş')) } });
        // Refreshing adds the 60-character name to the lookup's list.
        SharedLists::instance().refreshPersonnel();
        surucu->setFocus();
        QTest::keyClick(surucu, Qt::Key_End); // "Şükrü Işık" sorts after "ŞŞŞ..."
        // End goes to the last name and Up moves one back, onto the long name, as the length check
        // confirms.
        QTest::keyClick(surucu, Qt::Key_Up);
        QCOMPARE(surucu->currentText().size(), 60);
        // The save is refused with exactly one message that names the field and its 50-character
        // limit; the stored driver is unchanged.
        click(w, "RzToolButton2");
        QCOMPARE(Messages::shownTexts().size(), 1);
        QVERIFY(Messages::shownTexts().first().contains("\"Sürücü\" alanı en fazla 50 karakter"));
        QCOMPARE(c.db().scalar("SELECT ArcSurucu FROM TBLArac").toString(), QString("Şükrü Işık"));
        // Vazgeç also restores the stored driver in the lookup.
        click(w, "RzToolButton3"); // Vazgeç
        QCOMPARE(surucu->currentText(), QString("Şükrü Işık"));

        // The filter row filters the list.
        c.db().insert("TBLArac", { { "ArcPlaka", "06 ABC 06" } });
        // The row was inserted directly into the table, so the grid must be refreshed before it
        // shows two rows.
        child<DataGrid>(w, "cxGrid1")->refresh();
        QCOMPARE(child<DataGrid>(w, "cxGrid1")->rowCount(), 2);
        QLineEdit* f = child<DataGrid>(w, "cxGrid1")->filterEdit("ArcPlaka");
        QCOMPARE(f->placeholderText(), QString("Aramak istediğiniz bölüme giriniz.."));
        f->setFocus();
        // "34 ş" matches "34 ŞİK 01" without regard to case, which leaves one row.
        type(f, "34 ş");
        QCOMPARE(child<DataGrid>(w, "cxGrid1")->rowCount(), 1);
        // Clearing the filter brings both rows back for the delete step.
        f->clear();

        // Delete asks; the plate stays in the ledger rows that carry it.
        c.db().insert("TBLHesap", { { "Plaka", "34 ŞİK 01" } });
        child<DataGrid>(w, "cxGrid1")->setCurrentRow(0);
        // The first delete question is answered no and the second yes, in the order the clicks ask
        // them.
        Messages::script({ false, true });
        click(w, "RzToolButton4");
        // After the "no" answer nothing is deleted.
        QCOMPARE(c.count("TBLArac"), qint64(2));
        click(w, "RzToolButton4");
        QCOMPARE(
            Messages::shownTexts(), (QStringList { "Kart Silinecek Emin misiniz?", "Kart Silinecek Emin misiniz?" }));
        QCOMPARE(Messages::shown().first().caption, QString("Dikkat"));
        QCOMPARE(c.count("TBLArac"), qint64(1));
        // The ledger row that carries the deleted card's plate is left in place.
        QCOMPARE(c.count("TBLHesap", "Plaka = '34 ŞİK 01'"), qint64(1));
        w->close();
    }

    void personnelCardRoundTripsEveryFieldAndThePhoto()
    {
        TestCompany c(true);
        QTemporaryDir dir;
        // A small red PNG in a temporary folder serves as the photo file to load.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString photo = dir.filePath("foto.png");
        QVERIFY(img.save(photo));
        SharedLists::instance().refreshPersonnel();
        auto* w = qobject_cast<PersonelKartPenceresi*>(WindowRegistry::instance().show("PersonelKart1"));
        QCOMPARE(w->windowTitle(), QString("Personel Kart"));
        QVERIFY(QTest::qWaitForWindowActive(w));

        click(w, "RzToolButton1");
        typeInto(w, "cxDBTextEdit1", "12345678901");
        typeInto(w, "cxDBTextEdit2", "İsmail Güçlü");
        typeInto(w, "cxDBTextEdit3", "Atatürk Cad. No:5 Iğdır");
        typeInto(w, "cxDBTextEdit4", "0312 555 00 00");
        typeInto(w, "cxDBTextEdit5", "0532 555 00 00");
        typeInto(w, "cxDBDateEdit1", "03022020");
        typeInto(w, "cxDBTextEdit6", "SG-99");
        typeInto(w, "cxDBDateEdit3", "31121985");
        typeInto(w, "cxDBTextEdit7", "3");
        child<QComboBox>(w, "cxDBComboBox1")->setCurrentIndex(4); // "Doktora "
        typeInto(w, "cxDBTextEdit8", "E");
        typeInto(w, "cxDBCurrencyEdit2", "25.000");
        QVERIFY(w->picture()->loadFile(photo));
        click(w, "RzToolButton2");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(w->isVisible()); // the staff window stays where the user was
        QVERIFY(test::saveConfirmed(w));

        QSqlQuery q = c.db().exec("SELECT * FROM TBLPersonel");
        QVERIFY(q.next());
        const QVariantMap row = c.db().decodeRecord(Schema::table("TBLPersonel"), q.record());
        QCOMPARE(row["KimlikNo"].toString(), QString("12345678901"));
        QCOMPARE(row["AdSoyad"].toString(), QString("İsmail Güçlü"));
        QCOMPARE(row["Adres"].toString(), QString("Atatürk Cad. No:5 Iğdır"));
        QCOMPARE(row["GirisTar"].toDateTime().date(), QDate(2020, 2, 3));
        // The exit date was never typed, so it stays null.
        QVERIFY(row["CikisTar"].isNull());
        QCOMPARE(row["DogumTar"].toDateTime().date(), QDate(1985, 12, 31));
        QCOMPARE(row["CocukSayisi"].toInt(), 3);
        QCOMPARE(row["EgitimDurumu"].toString(), QString("Doktora"));
        QCOMPARE(row["Maas"].value<Money>(), Money::fromInt(25000));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The stored picture equals the file byte for byte, so the photo is kept as loaded rather
        // than re-encoded.
        QCOMPARE(row["Resim"].toByteArray(), f.readAll());
        // The vehicle card's driver list has the new person at once.
        QCOMPARE(SharedLists::instance().personnel()->rowOf("AdSoyad", "İsmail Güçlü"), 0);

        // Shown again, the card reads back every field.
        WindowRegistry::instance().show("PersonelKart1");
        // Showing the window again reads every field back from the saved row.
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit2")->text(), QString("İsmail Güçlü"));
        QCOMPARE(child<QComboBox>(w, "cxDBComboBox1")->currentText(), QString("Doktora "));
        QCOMPARE(child<QLineEdit>(w, "cxDBCurrencyEdit2")->text(), QString("25.000,00"));
        QCOMPARE(child<DateBox>(w, "cxDBDateEdit1")->value(), QDate(2020, 2, 3));
        QVERIFY(w->picture()->hasPicture());
        QVERIFY(!w->picture()->pixmap().isNull());

        // "Yazdır" previews the staff list.
        QString preview;
        // The zero-delay timer fires once the preview dialog's modal loop is running; it records
        // the dialog's class and closes it, which lets the click return.
        QTimer::singleShot(0, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                preview = d->metaObject()->className();
                d->close();
            }
        });
        click(w, "RzToolButton5");
        QCOMPARE(preview, QString("savu::ReportPreviewDialog"));

        // Vazgeç drops the change; Escape then closes without a question.
        typeInto(w, "cxDBTextEdit2", "Başka");
        // Vazgeç drops the typed name but leaves the window open.
        click(w, "RzToolButton3");
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(c.db().scalar("SELECT AdSoyad FROM TBLPersonel").toString(), QString("İsmail Güçlü"));

        WindowRegistry::instance().show("PersonelKart1");
        // A single yes answers the delete question.
        Messages::script({ true });
        click(w, "RzToolButton4");
        QCOMPARE(Messages::shownTexts(), QStringList { "Silmek istediğinize emin misiniz?" });
        QCOMPARE(c.count("TBLPersonel"), qint64(0));
        // The empty grid shows its placeholder text once the last card is gone.
        QCOMPARE(child<DataGrid>(w, "cxGrid1")->emptyText(), QString("<Veri Yok>"));
    }
    // The first card of an empty list is typed straight in; plates are kept
    // tidy and unique whatever their case and blanks; the toolbar has keys.
    void emptyListPlatesAndKeys()
    {
        TestCompany c(true);
        auto* w = qobject_cast<AracKartPenceresi*>(WindowRegistry::instance().show("AracKart1"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The tooltips name each button's keys; the later steps of this test press those keys.
        QCOMPARE(child<QToolButton>(w, "RzToolButton1")->toolTip(), QString("Yeni Ekle (Insert, Alt+Y)"));
        QCOMPARE(child<QToolButton>(w, "RzToolButton4")->toolTip(), QString("Sil (Delete, Alt+S)"));

        // No Yeni Ekle click is needed: on an empty list, typing goes straight into a new card.
        typeInto(w, "cxDBTextEdit1", "  34 ABC   123 ");
        // F2 saves. Surrounding blanks are trimmed and inner runs are cut to one, so "  34 ABC
        // 123 " is stored as "34 ABC 123".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QCOMPARE(c.db().scalar("SELECT ArcPlaka FROM TBLArac").toString(), QString("34 ABC 123"));

        // Nothing changed: said so, nothing written.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // Saving with no change only says so and writes nothing.
        QCOMPARE(Messages::shownTexts(), QStringList { "Kaydedilecek bir değişiklik yok." });
        Messages::clearShown();

        // A new card names no driver until one is picked.
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ahmet Çağlar" } });
        SharedLists::instance().refreshPersonnel();
        // Insert opens a new card, and its driver stays empty even though the list now holds a
        // person.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(child<LookupBox>(w, "cxDBLookupComboBox1")->currentText(), QString());
        // The plate differs from the stored one only in case and a trailing blank, so once tidied
        // it is the same plate and is refused; the count stays at 1.
        typeInto(w, "cxDBTextEdit1", "34 abc 123 ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(Messages::shownTexts().size(), 1);
        QVERIFY(Messages::shownTexts().first().contains("başka bir araç kartında kayıtlı"));
        QCOMPARE(c.count("TBLArac"), qint64(1));

        // Sil on the card being added asks first; Esc asks before it drops
        // the card and closes.
        Messages::clearShown();
        Messages::script({ false });
        // Ctrl+Delete triggers Sil; answering no keeps the card in Insert state with the typed
        // text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Messages::shownTexts(), QStringList { "Kart Silinecek Emin misiniz?" });
        QCOMPARE(w->state(), CardWindow::State::Insert);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit1")->text(), QString("34 abc 123 "));
        Messages::clearShown();
        Messages::script({ true });
        // Escape on the unsaved card asks first; a yes drops the card, goes back to Browse with
        // the stored plate and closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(Messages::shownTexts(), QStringList { WindowKeys::Question });
        QCOMPARE(w->state(), CardWindow::State::Browse);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit1")->text(), QString("34 ABC 123"));
        QVERIFY(!w->isVisible());

        // The staff window: a card typed into the empty list is saved and the
        // window stays; "Kaydet" with nothing typed says so.
        auto* p = qobject_cast<PersonelKartPenceresi*>(WindowRegistry::instance().show("PersonelKart1"));
        QVERIFY(QTest::qWaitForWindowActive(p));
        Messages::clearShown();
        // On the empty staff list, Kaydet with nothing typed only says there is nothing to save,
        // and the window stays open.
        click(p, "RzToolButton2");
        QCOMPARE(Messages::shownTexts(), QStringList { "Kaydedilecek bir değişiklik yok." });
        QVERIFY(p->isVisible());
        typeInto(p, "cxDBTextEdit2", "Veli Kaya");
        click(p, "RzToolButton2");
        // Typing into the empty list and saving writes exactly one row with that name.
        QCOMPARE(c.count("TBLPersonel", "AdSoyad = 'Veli Kaya'"), qint64(1));
        QVERIFY(p->isVisible());
    }
    // A new card names no driver until one is picked, whatever the card
    // shown before it had (a box showing a driver no longer on the list
    // picked the first person on the list).
    void newCardHasNoDriver()
    {
        TestCompany c(true);
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ahmet Çağlar" } });
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ömer Şimşek" } });
        // A driver who is no longer on the staff list is shown and kept.
        c.db().insert("TBLArac", { { "ArcPlaka", "28 FUV 4110" }, { "ArcSurucu", "Eski Şoför" } });
        SharedLists::instance().refreshPersonnel();
        auto* w = qobject_cast<AracKartPenceresi*>(WindowRegistry::instance().show("AracKart1"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* surucu = child<LookupBox>(w, "cxDBLookupComboBox1");
        // The lookup still carries the stored driver as its key although the name is missing from
        // its list.
        QCOMPARE(surucu->key(), QVariant("Eski Şoför"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(w->state(), CardWindow::State::Insert);
        // The new card takes neither the text nor the key of the card shown before it.
        QCOMPARE(surucu->currentText(), QString());
        QCOMPARE(surucu->key(), QVariant());
        w->close();
    }
};

// QTEST_MAIN creates a full QApplication, which the card windows need.
QTEST_MAIN(TestKartlar)
#include "tst_kartlar.moc"
