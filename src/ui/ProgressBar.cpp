// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgressBar.h"

#include <QAccessible>

namespace quillmoor {

namespace {
constexpr qint64 MinAnnouncementGapMs = 1000;
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // The value range is 0..100.
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    m_pendingAnnouncement.setSingleShot(true);
    connect(&m_pendingAnnouncement, &QTimer::timeout, this, &ProgressBar::announce);
    setText(tr("Progress Bar"));
    setValue(0);
}

void ProgressBar::setValue(int value)
{
    m_value = value;
    // Only the shown value is bounded: setValue(150) keeps 150 for value() while the bar shows
    // full.
    QProgressBar::setValue(qBound(minimum(), value, maximum()));
}

void ProgressBar::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    QString format = text;
    // "%p", "%v" and "%m" are format placeholders, so each "%" is doubled to show literally.
    format.replace(QLatin1Char('%'), QLatin1String("%%"));
    setFormat(format);
    // "song.mp3 (40%)" has the subject "song.mp3".
    const QString subject = text.section(QStringLiteral(" ("), 0, 0);
    const bool sameSubject = accessibleName().section(QStringLiteral(" ("), 0, 0) == subject;
    if (!sameSubject || !m_lastAnnounced.isValid() || m_lastAnnounced.elapsed() >= MinAnnouncementGapMs) {
        announce();
        return;
    }
    if (!m_pendingAnnouncement.isActive())
        m_pendingAnnouncement.start(int(MinAnnouncementGapMs - m_lastAnnounced.elapsed()));
}

void ProgressBar::announce()
{
    m_pendingAnnouncement.stop();
    // The clock restarts even when the name is unchanged and nothing is announced.
    m_lastAnnounced.start();
    if (accessibleName() == m_text)
        return;
    setAccessibleName(m_text);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillmoor
