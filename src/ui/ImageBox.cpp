/*
 * Keeps an image's original bytes together with a decoded pixmap. setBytes decodes them, and
 * showScaled shows either the pixmap fitted to the box or the empty text. loadFile checks a file
 * decodes before storing it, and resizing rescales.
 */
#include "ui/ImageBox.h"

#include <QFile>
#include <QFileDialog>

namespace savu {

ImageBox::ImageBox(const QString& emptyText, QWidget* parent)
    : QLabel(parent)
    , m_emptyText(emptyText)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(80, 80);
    setText(m_emptyText);
}

void ImageBox::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    // The old pixmap is cleared first, so bytes that do not decode show the empty text while still
    // being kept.
    m_pixmap = QPixmap();
    if (!bytes.isEmpty())
        m_pixmap.loadFromData(bytes);
    showScaled();
}

bool ImageBox::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    QPixmap p;
    // The trial decode uses a local pixmap, so a file that is not a picture leaves the box as it
    // was.
    if (!p.loadFromData(data))
        return false;
    setBytes(data);
    // Only a file load emits changed(); setBytes from code does not.
    emit changed();
    return true;
}

void ImageBox::showScaled()
{
    if (m_pixmap.isNull()) {
        setPixmap(QPixmap());
        setText(m_emptyText);
        return;
    }
    // Scaling always starts from the full-size pixmap, so repeated resizes do not blur it.
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImageBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!m_pixmap.isNull())
        showScaled();
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (m_readOnly)
        return;
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Resim Seç"), QString(), QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!file.isEmpty())
        loadFile(file);
}

} // namespace savu
