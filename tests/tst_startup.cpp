// The program's start-up as main() does it, before any window: Qt's own
// texts (standard buttons, the edit menu of a field, the file dialog's
// questions) speak Turkish.
#include "app/gui/Application.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace savu;

// Runs inside the Application that main() builds, so each slot sees the program's own start-up.
// shown() drops the '&' accelerator markers, so "&Tamam" is compared as "Tamam".
class TestStartUp : public QObject {
    Q_OBJECT

    static QString shown(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

private slots:
    void initTestCase()
    {
        auto* app = qobject_cast<Application*>(qApp);
        QVERIFY(app);
        // initTestCase runs once before every other slot, so the Turkish texts checked below
        // depend on this one setUp() call.
        app->setUp();
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Savu Kovra"));
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("Evet");
        QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("Hayır");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QStringLiteral("Tamam");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("İptal");
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // The int column is cast to each class's StandardButton, so one row checks the same button
        // in a QDialogButtonBox and in a QMessageBox.
        const auto which = QDialogButtonBox::StandardButton(button);
        QDialogButtonBox box { which };
        QCOMPARE(shown(box.button(which)->text()), text);
        QMessageBox message;
        message.setStandardButtons(QMessageBox::StandardButton(button));
        QCOMPARE(shown(message.button(QMessageBox::StandardButton(button))->text()), text);
    }

    void editMenuAndFileDialog()
    {
        QLineEdit edit(QStringLiteral("metin"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        // An action's text may carry its shortcut after a tab; section() keeps only the part
        // before it, so "Kopyala\tCtrl+C" gives "Kopyala".
        for (const QAction* a : menu->actions())
            items << shown(a->text()).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(items.contains(QStringLiteral("Kopyala")), qPrintable(items.join(", ")));
        QVERIFY(!items.contains(QStringLiteral("Copy")));

        // tr() looks the English source up in the QFileDialog context; with no translation loaded
        // it comes back in English and the check fails.
        const QString question
            = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QStringLiteral("a.BAK"));
        QVERIFY2(!question.contains(QStringLiteral("already exists")), qPrintable(question));
    }
};

// The program's own application object, as main() makes it.
int main(int argc, char** argv)
{
    // Built before the test object, so qApp is this Application when initTestCase casts it.
    Application app(argc, argv);
    TestStartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
