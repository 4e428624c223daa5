// savu: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("savu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Savu Nakliyat"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Savu Nakliyat"));
    w.show();
    return app.exec();
}
