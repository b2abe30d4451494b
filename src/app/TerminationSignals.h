// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillmoor {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the event loop. The handler itself only writes the
// signal's number into a pipe (the one thing safe to do there); the event loop reads it.
// A signal that was ignored when the program started is left ignored. One instance at a time; the
// previous handlers are restored when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillmoor
