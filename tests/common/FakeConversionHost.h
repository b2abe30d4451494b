#pragma once

#include "engine/ConversionRun.h"

#include <QList>
#include <QStringList>
#include <functional>

// A window stand-in for the conversion run: plain values the test sets and changes, a bar and a
// pointer that record what they were given, and a hook that runs whenever the run lets events run.
class FakeConversionHost : public quillmoor::IConversionHost, public quillmoor::IErrorReporter {
public:
    class Bar : public quillmoor::IProgressDisplay {
    public:
        int value() const override { return m_value; }
        void setValue(int value) override
        {
            m_value = value;
            values.append(value);
        }
        QString text() const override { return m_text; }
        void setText(const QString& text) override
        {
            m_text = text;
            texts.append(text);
        }
        QList<int> values;
        QStringList texts;

    private:
        int m_value = 0;
        // The starting text is only returned by text(); it never appears in texts, which holds
        // only what setText was given.
        QString m_text = QStringLiteral("Progress Bar");
    };

    QStringList rows;
    bool isOption1 = true;
    bool isOption2 = false;
    QString folderText;
    QString bitRateText = QStringLiteral("128 kbps");
    Bar bar;
    bool busy = false;
    QList<bool> pointerChanges;
    int pumps = 0;
    QStringList messages;
    QStringList errorReports; // "tag|line|description"
    std::function<void()> onPump;

    int rowCount() const override { return int(rows.size()); }
    std::optional<QString> rowText(int i) const override
    {
        // Rows are numbered from 1: with two rows, rowText(2) returns rows[1], and rowText(0) or
        // rowText(3) returns nullopt.
        if (i < 1 || i > rows.size())
            return std::nullopt;
        return rows.at(i - 1);
    }
    bool option1() const override { return isOption1; }
    bool option2() const override { return isOption2; }
    QString text1() const override { return folderText; }
    QString combo1Text() const override { return bitRateText; }
    quillmoor::IProgressDisplay& progressBar() override { return bar; }
    void setBusyPointer(bool on) override
    {
        busy = on;
        pointerChanges.append(on);
    }
    void pumpEvents() override
    {
        ++pumps;
        // With no hook set, a pump is only counted.
        if (onPump)
            onPump();
    }
    void showMessage(const QString& text) override { messages.append(text); }
    quillmoor::IErrorReporter& errorReporter() override { return *this; }
    void ShowErrorReport(const QString& tag, int line, const QString& description) override
    {
        errorReports.append(tag + QLatin1Char('|') + QString::number(line) + QLatin1Char('|') + description);
    }
};
