// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace quillmoor {

// Error numbers that the program's messages and branches rely on.
namespace ErrorNumber {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
} // namespace ErrorNumber

// The one exception type the program throws: an error number and a description.
class QuillmoorError : public std::exception {
public:
    QuillmoorError(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // Maps a system errno to the program's numbers (53, 70, 76, ...), keeping the text.
    static QuillmoorError fromErrno(int err, const QString& context);

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace quillmoor
