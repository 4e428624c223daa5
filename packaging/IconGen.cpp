// Draws the program's icon at the sizes a desktop menu asks for, so the
// package carries sharp pictures without a drawing program in the build.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        // A blue tile with a white lorry: cab on the right, box on the left.
        QPainterPath tile;
        tile.addRoundedRect(2, 2, 60, 60, 12, 12);
        p.fillPath(tile, QColor(0x2a, 0x5d, 0xa8));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(9, 20, 30, 20), 2, 2);
        QPainterPath cab;
        cab.moveTo(41, 26);
        cab.lineTo(49, 26);
        cab.lineTo(55, 33);
        cab.lineTo(55, 40);
        cab.lineTo(41, 40);
        cab.closeSubpath();
        p.drawPath(cab);
        p.setBrush(QColor(0xff, 0x80, 0x00));
        for (qreal x : { 17.0, 47.0 })
            p.drawEllipse(QPointF(x, 44), 5, 5);
        p.end();
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(dir) || !img.save(out.filePath(dir + QStringLiteral("/savu.png"))))
            return 1;
    }
    return 0;
}
