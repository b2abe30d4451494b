#include "ui/ProgressBar.h"

#include <QAccessible>

namespace quillmoor {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setText(QStringLiteral("Progress Bar"));
    setValue(0);
}

void ProgressBar::setValue(int value)
{
    m_value = value;
    QProgressBar::setValue(qBound(minimum(), value, maximum()));
}

void ProgressBar::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    QString format = text;
    format.replace(QLatin1Char('%'), QLatin1String("%%"));
    setFormat(format);
    setAccessibleName(text);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillmoor
