#include "ui/Form1.h"

#include "engine/ConversionRun.h"
#include "filelist/FileListModel.h"
#include "ui/IDialogs.h"
#include "ui/ProgressBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace quillmoor {

namespace {

// The window as the conversion run sees it; every read goes to the controls as they stand.
class Form1ConversionHost : public IConversionHost {
public:
    explicit Form1ConversionHost(Form1& form) : m_form(form) {}

    int rowCount() const override { return m_form.fileList()->count(); }
    std::optional<QString> rowText(int i) const override
    {
        const FileListModel* list = m_form.fileList();
        if (i < 1 || i > list->count())
            return std::nullopt;
        return list->rowText(i);
    }
    bool option1() const override { return m_form.Option1->isChecked(); }
    bool option2() const override { return m_form.Option2->isChecked(); }
    QString text1() const override { return m_form.Text1->text(); }
    QString combo1Text() const override { return m_form.Combo1->currentText(); }
    IProgressDisplay& progressBar() override { return *m_form.ProgressBar1; }
    void setBusyPointer(bool busy) override
    {
        m_form.setPointer(busy ? Form1::Pointer::Busy : Form1::Pointer::Default);
    }
    void pumpEvents() override { m_form.pumpEvents(); }
    void showMessage(const QString& text) override
    {
        m_form.dialogs().showMessage(text, m_form.applicationTitle());
    }
    IErrorReporter& errorReporter() override { return m_form; }

private:
    Form1& m_form;
};

} // namespace

// While a run waits for the encoder the window keeps processing events, so any reaction can run in
// the middle of it: another Start Converting (turned away by m_isConverting), gathering more files,
// option changes (they apply to the following files), dragging rows, and closing the window.
void Form1::PushButton2_Click()
{
    Form1ConversionHost host(*this);
    ConversionRun run(host, m_isConverting);
    run.PushButton2_Click();
}

} // namespace quillmoor
