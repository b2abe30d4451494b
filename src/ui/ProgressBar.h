#pragma once

#include "engine/ProgressDisplay.h"

#include <QProgressBar>

namespace quillmoor {

// A progress bar that shows a free text. The text is shown literally (a "%" in a file name is not a
// placeholder), is also the bar's accessible name, and a value above the maximum is kept as given
// while the bar shows it full.
class ProgressBar : public QProgressBar, public IProgressDisplay {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int value() const override { return m_value; }
    void setValue(int value) override;
    QString text() const override { return m_text; }
    void setText(const QString& text) override;

private:
    int m_value = 0;
    QString m_text;
};

} // namespace quillmoor
