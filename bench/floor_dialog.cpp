// The floor of the program's start: a bare Qt dialog titled "Giriş" with a
// line edit and two buttons, shown as soon as the application exists; what
// any Qt Widgets program pays to put a window on the screen here.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog d;
    d.setWindowTitle(QStringLiteral("Giriş"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLineEdit(&d));
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d));
    d.show();
    return app.exec();
}
