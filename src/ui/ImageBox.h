// A picture bound to an image column: keeps the file's bytes as they are and
// shows them scaled to the box. Double click picks a picture file.
#pragma once

#include <QByteArray>
#include <QLabel>

namespace savu {

class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(const QString& emptyText = QStringLiteral("<Resim>"), QWidget* parent = nullptr);

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    // Reads a picture file; false (and nothing changed) when it is not a picture.
    bool loadFile(const QString& path);
    bool hasPicture() const { return !m_bytes.isEmpty(); }
    void setReadOnly(bool on) { m_readOnly = on; }

signals:
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaled();

    QString m_emptyText;
    QByteArray m_bytes;
    QPixmap m_pixmap;
    bool m_readOnly = false;
};

} // namespace savu
