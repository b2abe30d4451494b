// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReportDialog.h"

#include "ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace quillmoor {

namespace {

// Lines of the details in sight when they are first shown.
constexpr int DetailLinesShown = 16;

} // namespace

ReportDialog::ReportDialog(QWidget* parent, const QString& title, const QString& text, const QString& details,
                           bool warning, const QString& actionCaption)
    : QDialog(parent)
{
    setWindowTitle(title);
    setAccessibleName(title);
    setSizeGripEnabled(true);

    auto* grid = new QGridLayout(this);
    if (warning) {
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    m_message = new QLabel(text);
    m_message->setTextFormat(Qt::PlainText);
    // The report is meant to be kept: its text can be selected and copied.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setWordWrap(true);
    auto* messageArea = new QScrollArea(this);
    messageArea->setFrameShape(QFrame::NoFrame);
    messageArea->setWidgetResizable(true);
    messageArea->setWidget(m_message);
    messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageArea->setBackgroundRole(QPalette::Window);
    // The slack goes to the details; the message keeps the height it needs.
    messageArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Each line of the message on one line where the screen allows it, and as tall as the message,
    // up to a third of the screen: beyond that it scrolls.
    const QFontMetrics messageMetrics(m_message->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, messageMetrics.horizontalAdvance(line));
    const int scrollBar = messageArea->verticalScrollBar()->sizeHint().width();
    const int areaWidth =
        std::min(widest + scrollBar + messageMetrics.averageCharWidth(), room().width() * 2 / 3);
    messageArea->setMinimumWidth(areaWidth);
    const int messageHeight = m_message->heightForWidth(areaWidth - scrollBar);
    messageArea->setMinimumHeight(std::min(messageHeight, room().height() / 3));
    messageArea->setMaximumHeight(std::max(messageHeight, messageArea->minimumHeight()));
    // A message that fits whole needs no scroll bar, not even while the box is being laid out.
    if (messageHeight <= room().height() / 3)
        messageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label's height follows its width; it asks for no smallest size of its own.
    m_message->setMinimumSize(1, 1);
    grid->addWidget(messageArea, 0, 1);

    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("ReportDetails"));
    m_details->setReadOnly(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // One path a line: the details scroll sideways rather than break a path.
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setPlainText(details);
    m_details->setAccessibleName(tr("Details"));
    m_details->hide();
    grid->addWidget(m_details, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    int longest = 0;
    const QFontMetrics metrics(m_details->font());
    for (const QString& line : details.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int chrome = 2 * m_details->frameWidth() + m_details->verticalScrollBar()->sizeHint().width() +
                       2 * int(m_details->document()->documentMargin()) + grid->contentsMargins().left() +
                       grid->contentsMargins().right() + 2 * metrics.averageCharWidth();
    m_detailsWidth = std::min(longest + chrome, room().width());

    auto* buttons = new QDialogButtonBox(this);
    m_detailsButton = buttons->addButton(tr("Show &Details..."), QDialogButtonBox::ActionRole);
    if (!actionCaption.isEmpty()) {
        m_actionButton = buttons->addButton(actionCaption, QDialogButtonBox::ActionRole);
        m_actionButton->setAutoDefault(false);
        connect(m_actionButton, &QPushButton::clicked, this, [this] {
            m_actionChosen = true;
            accept();
        });
    }
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setDefault(true);
    m_detailsButton->setAutoDefault(false);
    m_detailsButton->setVisible(!details.isEmpty());
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { setDetailsShown(m_details->isHidden()); });

    setMaximumSize(room());
    m_okButton->setFocus();
}

QSize ReportDialog::room() const
{
    const QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
    if (!shownOn)
        shownOn = QGuiApplication::primaryScreen();
    if (!shownOn)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A title bar and thin borders, before the window manager has said what its frame takes.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return shownOn->availableGeometry().size() - QSize(8, title + 8);
}

void ReportDialog::setDetailsShown(bool shown)
{
    m_details->setVisible(shown);
    m_detailsButton->setText(shown ? tr("Hide &Details...") : tr("Show &Details..."));
    if (!shown) {
        resize(width(), minimumSizeHint().height());
        keepOnScreen();
        return;
    }
    const int lines = std::min(DetailLinesShown, m_details->blockCount());
    const int detailsHeight = lines * m_details->fontMetrics().lineSpacing() + 2 * m_details->frameWidth() +
                              2 * int(m_details->document()->documentMargin()) +
                              m_details->horizontalScrollBar()->sizeHint().height();
    const QSize wanted(std::max(width(), m_detailsWidth), height() + detailsHeight);
    resize(wanted.boundedTo(room()));
    keepOnScreen();
}

void ReportDialog::keepOnScreen()
{
    const QWindow* window = windowHandle();
    if (!window || !screen())
        return;
    const QRect inside =
        WindowPlacement::fitted(geometry(), window->frameMargins(), screen()->availableGeometry());
    if (inside != geometry())
        setGeometry(inside);
}

} // namespace quillmoor
