// The one error type for the program's own failures. It carries the Turkish
// sentence the user sees and, apart from it, the technical detail (an engine
// message, a statement) for whoever has to find the cause.
#pragma once

#include <QString>
#include <exception>

namespace savu {

class AppError : public std::exception {
public:
    explicit AppError(QString message, QString detail = {})
        : m_message(std::move(message)), m_detail(std::move(detail)), m_what(m_message.toUtf8()) {}

    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }
    // Message and detail on separate lines, for a box that shows both.
    QString fullText() const { return m_detail.isEmpty() ? m_message : m_message + "\n" + m_detail; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_detail;
    QByteArray m_what;
};

} // namespace savu
