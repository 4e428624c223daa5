// The user's manual: every window the program registers has a page, every
// link and picture of every page leads somewhere, and F1 opens the page of
// the window it is pressed in, also inside a modal entry dialog.
#include "support/Keys.h"
#include "ui/KilavuzPenceresi.h"
#include "ui/Manual.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using namespace savu;

// Checks the manual built beside the program named by SAVU_APP; initTestCase skips every test when
// that variable is empty.
class KilavuzTest : public QObject {
    Q_OBJECT

    // Built beside the program, where the program itself looks first.
    static QString builtManual()
    {
        // The manual folder is "kilavuz" inside the directory that holds the executable named by
        // SAVU_APP.
        return QFileInfo(qEnvironmentVariable("SAVU_APP")).dir().filePath(QStringLiteral("kilavuz"));
    }

    static QString read(const QString& file)
    {
        QFile f(file);
        // A missing or unreadable file reads as an empty string, so the id checks on it simply
        // find nothing.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    static KilavuzPenceresi* viewer()
    {
        // Null when the manual's window has not been created or is of another class.
        return qobject_cast<KilavuzPenceresi*>(WindowRegistry::instance().window(Manual::WindowName));
    }

    // A registered window with a field to press F1 in.
    template <class W> static W* registered(const QString& name)
    {
        W* w = nullptr;
        // The factory captures w by reference, so w is set only once the registry runs the
        // factory.
        WindowRegistry::instance().registerWindow(name, [&w] {
            w = new W;
            auto* layout = new QVBoxLayout(w);
            auto* field = new QLineEdit(w);
            // F1 is pressed in this field, which the tests find by its object name.
            field->setObjectName(QStringLiteral("Alan"));
            layout->addWidget(field);
            return w;
        });
        // Asking for the window runs the factory, so w is set before it is returned.
        WindowRegistry::instance().window(name);
        return w;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("SAVU_APP"))
            QSKIP("SAVU_APP is set by ctest");
        QVERIFY2(QFileInfo::exists(builtManual() + QStringLiteral("/index.html")),
            "the manual is built with the program (target kilavuz)");
        Messages::script();
    }

    void init()
    {
        WindowRegistry::instance().clear();
        Manual::setFolder(builtManual());
        Manual::install();
        Messages::clearShown();
    }

    void everyRegisteredWindowHasAPage()
    {
        QProcess savu;
        // The --pencere-adlari option makes the program print its registered window names one per
        // line; the test waits up to 60 seconds.
        savu.start(qEnvironmentVariable("SAVU_APP"), { QStringLiteral("--pencere-adlari") });
        QVERIFY(savu.waitForFinished(60000));
        QCOMPARE(savu.exitCode(), 0);
        const QStringList names
            = QString::fromUtf8(savu.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The program's frame, the entry forms, the manual itself at least.
        QVERIFY2(names.size() > 25, qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY(names.contains(QStringLiteral("Menuler1")));
        QVERIFY(names.contains(QStringLiteral("CariBorcForm1")));
        QVERIFY(names.contains(Manual::WindowName));
        QStringList missing;
        for (const QString& name : names) {
            const QString page = Manual::pageOf(name);
            // A page such as "x.html#y" splits into the file "x.html" and the part "y", and that
            // file must then contain id="y". A page without '#' leaves the part empty, so only the
            // file has to exist.
            const QString file = page.section(QLatin1Char('#'), 0, 0);
            const QString part = page.section(QLatin1Char('#'), 1);
            if (page.isEmpty() || !QFileInfo::exists(QDir(builtManual()).filePath(file)))
                missing << name + QStringLiteral(" → ") + (page.isEmpty() ? QStringLiteral("(sayfa yok)") : page);
            else if (!part.isEmpty()
                && !read(QDir(builtManual()).filePath(file)).contains(QStringLiteral("id=\"%1\"").arg(part)))
                missing << name + QStringLiteral(" → ") + page + QStringLiteral(" (bölüm yok)");
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }

    void everyLinkAndPictureResolves()
    {
        const QDir dir(builtManual());
        // Catches only double-quoted href and src values.
        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        QStringList broken;
        int pages = 0;
        int links = 0;
        for (const QString& name : dir.entryList({ QStringLiteral("*.html") }, QDir::Files)) {
            ++pages;
            const QString text = read(dir.filePath(name));
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(name));
            for (auto m = link.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                ++links;
                // Web and mail links are counted but not followed.
                if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))
                    || target.startsWith(QLatin1String("mailto:")))
                    continue;
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString part = target.section(QLatin1Char('#'), 1);
                // A bare "#part" has an empty file part and points into the same page.
                const QString path = file.isEmpty() ? dir.filePath(name) : dir.filePath(file);
                // An empty target counts as broken.
                if (target.isEmpty() || !QFileInfo(path).isFile()) {
                    broken << name + QStringLiteral(": ") + target;
                    continue;
                }
                if (!part.isEmpty() && !read(path).contains(QStringLiteral("id=\"%1\"").arg(part)))
                    broken << name + QStringLiteral(": ") + target + QStringLiteral(" (bölüm yok)");
            }
        }
        // Both floors fail if the folder is empty or the pattern stopped matching, which would
        // otherwise let the broken list pass while empty.
        QVERIFY(pages > 20);
        QVERIFY(links > pages);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
    }

    void f1OpensThePageOfTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("modal");
        QTest::newRow("a card window") << "CariKart" << false;
        QTest::newRow("a list") << "GuFisler1" << false;
        QTest::newRow("an entry dialog, modal") << "CariAlacakForm1" << true;
        // A name without a page must open the index page.
        QTest::newRow("a window the manual does not name: the contents") << "YokBoylePencere1" << false;
    }

    void f1OpensThePageOfTheWindow()
    {
        QFETCH(QString, window);
        QFETCH(bool, modal);
        const QString page = Manual::pageOf(window);
        // The viewer must show the page's file part, or the index page when the window has no
        // page.
        const QString expected = page.isEmpty() ? Manual::IndexPage : page.section(QLatin1Char('#'), 0, 0);

        QWidget* w = modal ? static_cast<QWidget*>(registered<QDialog>(window)) : registered<QWidget>(window);
        QWidget* field = w->findChild<QLineEdit*>(QStringLiteral("Alan"));
        bool seen = false;
        auto press = [&] {
            // Focus arrives through the event loop, so QTRY polls until the field has it.
            QTRY_VERIFY(field->hasFocus() || QApplication::focusWidget() == field);
            test::key(field, Qt::Key_F1);
            KilavuzPenceresi* k = viewer();
            QVERIFY(k);
            QVERIFY(k->isVisible());
            QCOMPARE(QFileInfo(k->browser()->source().toLocalFile()).fileName(), expected);
            QCOMPARE(k->browser()->source().fragment(), page.section(QLatin1Char('#'), 1));
            QVERIFY(!k->browser()->documentTitle().isEmpty());
            if (modal) {
                // Usable beside the dialog: Qt would block any window outside it.
                QCOMPARE(QApplication::activeModalWidget(), w);
                QVERIFY(k->parentWidget() == w);
            }
            seen = true;
        };
        if (modal) {
            // exec blocks inside the dialog's modal loop, so the press is queued to run within
            // that loop, and reject then ends it.
            QTimer::singleShot(0, [&] {
                press();
                static_cast<QDialog*>(w)->reject();
            });
            field->setFocus();
            static_cast<QDialog*>(w)->exec();
        } else {
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w));
            field->setFocus();
            press();
        }
        // Shows that the press lambda ran to the end; a failed check inside it returns early and
        // leaves this false.
        QVERIFY(seen);
        QVERIFY(Messages::shown().isEmpty());
    }

    void thePagesOfTheEntryFormsAreTheirOwnParts()
    {
        // Six entry forms on one page: each F1 lands on its own part.
        const QStringList forms
            = { "CariBorcForm1", "CariAlacakForm1", "PerBorcForm1", "PerAlacakForm1", "MuhTahForm1", "MuhTedForm1" };
        QSet<QString> pages;
        for (const QString& f : forms)
            pages.insert(Manual::pageOf(f));
        // The set has as many members as there are forms only if every form's page, part included,
        // is different.
        QCOMPARE(pages.size(), forms.size());
    }

    void escapeClosesTheManual()
    {
        QVERIFY(Manual::open(nullptr));
        KilavuzPenceresi* k = viewer();
        QVERIFY(k->isVisible());
        QCOMPARE(QFileInfo(k->browser()->source().toLocalFile()).fileName(), Manual::IndexPage);
        // The manual's style sheet, which Qt's browser does not fetch by itself.
        QVERIFY(k->browser()->document()->defaultStyleSheet().contains(QStringLiteral("h1")));
        test::key(k->browser(), Qt::Key_Escape);
        QVERIFY(!k->isVisible());
    }

    void withoutTheManualTheUserIsTold()
    {
        // No manual beside this test program nor in ../share/doc: a package
        // installed without its documentation.
        Manual::setFolder({});
        QVERIFY(Manual::folder().isEmpty());
        // With no folder, open returns false and tells the user instead of showing an empty
        // viewer.
        QVERIFY(!Manual::open(nullptr));
        QCOMPARE(Messages::shownTexts(), QStringList { QStringLiteral("Yardım dosyası bulunamadı") });
    }
};

QTEST_MAIN(KilavuzTest)
#include "tst_kilavuz.moc"
