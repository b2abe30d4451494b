// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace quillmoor {

// A progress bar that shows a free text. The text is shown literally (a "%" in a file name is not a
// placeholder) and a value above the maximum is kept as given while the bar shows it full. The
// accessible name follows the text at most once a second, and at once when the text names another
// file (what comes before " (" changes), so that screen readers are not flooded.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // The value and text as given (they hide QProgressBar's, which show them bounded and formatted).
    int value() const { return m_value; }
    void setValue(int value);
    QString text() const override { return m_text; }
    void setText(const QString& text);

private:
    void announce();

    int m_value = 0;
    QElapsedTimer m_lastAnnounced;
    QTimer m_pendingAnnouncement;
    QString m_text;
};

} // namespace quillmoor
