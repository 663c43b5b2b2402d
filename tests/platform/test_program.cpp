// A small program built like the real one, run as a subprocess by
// application_test to see how it starts, reports and ends. It answers every
// message box at once and writes what happened to standard output:
//   box <caption>|<text>         a message box was shown (and answered)
//   shown <form>, hidden <form>, destroyed <form>
//   activated <form>             its OnActivate ran
// The first argument picks what it does:
//   run              start, show the second form too, then wait for a close
//                    request (a signal, say)
//   close            start, then close the main form from the loop, while a
//                    field that fails its check on losing the focus has it
//   report           start, show the default error reporting, then close
//   missing-layout   create the main form, then fail to create a form
//                    whose layout is missing
#include "message_box_answerer.h"
#include "test_forms.h"

#include "core/exception.h"
#include "platform/application.h"
#include "platform/start_up.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>

#include <cstdio>

using namespace tovanel;

namespace {

void Say(const QString &line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Reports every showing, hiding and destruction.
template <class TBase>
class TTraced : public TBase {
public:
    ~TTraced() override { Say("destroyed " + this->windowTitle()); }

protected:
    void showEvent(QShowEvent *event) override {
        TBase::showEvent(event);
        Say("shown " + this->windowTitle());
    }
    void hideEvent(QHideEvent *event) override {
        TBase::hideEvent(event);
        Say("hidden " + this->windowTitle());
    }
};

// A field with a check on losing the focus, like the date fields.
class TCheckedEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override {
        QLineEdit::focusOutEvent(event);
        throw core::Exception("Checked on losing the focus");
    }
};

TTraced<test::TTestForm> *Form1 = nullptr;
TTraced<test::TTestDialog> *Form2 = nullptr;
test::TMissingForm *Form3 = nullptr;

} // namespace

int main(int argc, char *argv[]) {
    platform::PrepareProcess();
    platform::TApplication application(argc, argv);
    const QString mode = application.arguments().value(1);
    TMessageBoxAnswerer answerer;
    answerer.OnAnswered = [](const TShownBox &box) { Say("box " + box.Caption + "|" + box.Text); };
    try {
        application.CreateForm(Form1);
        if (mode == "missing-layout")
            application.CreateForm(Form3);
        application.CreateForm(Form2);

        const auto sayActivated = [](platform::TForm *form) {
            QObject::connect(form, &platform::TForm::OnActivate, [form] { Say("activated " + form->windowTitle()); });
        };
        sayActivated(Form1);
        sayActivated(Form2);
        if (mode == "run")
            QTimer::singleShot(0, Form2, &platform::TForm::Show);
        if (mode == "close") {
            auto *edit = new TCheckedEdit(Form1);
            edit->setObjectName("Edit1");
            edit->setFocus();
            QTimer::singleShot(0, Form1, &QWidget::close);
        }
        if (mode == "report") {
            QTimer::singleShot(0, Form1, [&application] {
                application.ShowException(core::Exception("Something failed"));
                Form1->close();
            });
        }
        application.Run();
    } catch (const std::exception &e) {
        application.ShowStartupFailure(e);
        return 1;
    }
    return 0;
}
